// The card the online riichi table lays over itself between hands and at the end of a match: a win (the
// winner, the hand with its calls and winning tile, the indicators, yaku with han and the limit badge, the
// selector between several winners, the honba and stick bonuses) or a draw (the shown hands, tenpai and
// noten, the noten line), the payments of the four seats, or the final standings with the hand history;
// and next, rematch, close and back. It scores nothing: every number is the server's.
#pragma once

#include "games/cards/cards_result_parts.h"
#include "games/riichi/riichi_countdown.h"
#include "games/riichi/riichi_model.h"
#include "games/shell/game_online_views.h"
#include "verad/verad_glyphs.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::riichi {

class RiichiLive;
class RiichiTilePainter;

// "±0", "+1300", "-1300".
[[nodiscard]] QString riichiSigned(std::int64_t value);
// One decimal with a leading "+" above zero: "+12.5", "0.0", "-8.0".
[[nodiscard]] QString riichiSignedPt(double value);

struct RiichiResultActions {
    std::function<void()> onNext;
    std::function<void()> onRematch;
    std::function<void()> onExit;
    std::function<void()> onClose;           // closes the sheet
    std::function<void(int)> onChooseWin;    // shows another winner of the hand
    std::function<void()> onToggleLastHand;  // standings or the last hand
};

// What the sheet keeps while it is open.
struct RiichiResultChoice {
    int winIndex = 0;
    bool showLastHand = false;
};

class RiichiResultSheet final : public cards::CardsResultSheetOf<RiichiView> {
public:
    RiichiResultSheet(const RiichiView& view, std::optional<RiichiCountdown> countdown, int mySeat,
                      std::function<GameSeatInfo(int)> seatInfo, RiichiResultChoice choice, RiichiResultActions actions,
                      RiichiTicker& ticker, RiichiTilePainter* tiles, QWidget* parent, double screenWidth = 0);

    // screenWidth: the width of the screen the sheet is laid over (0: the parent's window).
    // The win shown, held to the wins there are; none for a draw or the standings.
    [[nodiscard]] std::optional<int> shownWin() const { return shownWin_; }
    [[nodiscard]] bool showsStandings() const { return standings_; }
    // The header's title and subtitle (empty without one).
    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] const QString& subtitle() const { return subtitle_; }

private:
    [[nodiscard]] QString name(int seat) const;
    [[nodiscard]] bool spectator() const { return mySeat_ < 0 || mySeat_ > 3; }
    void header(QLayout* into, const QString& title, const QString& subtitle, VeradGlyph glyph, bool warm);
    [[nodiscard]] QWidget* section(const QString& title, QWidget* content);
    [[nodiscard]] QWidget* round();
    [[nodiscard]] QWidget* winBody(const RiichiWin& win, bool first);
    [[nodiscard]] QWidget* drawBody();
    [[nodiscard]] QWidget* payments();
    [[nodiscard]] QWidget* standings();
    void buttons(QLayout* into);

    std::optional<RiichiCountdown> countdown_;
    int mySeat_;
    std::function<GameSeatInfo(int)> seatInfo_;
    RiichiResultChoice choice_;
    RiichiResultActions actions_;
    RiichiTicker& ticker_;
    RiichiTilePainter* tiles_;
    double screenWidth_; // what the tile widths follow
    std::optional<int> shownWin_;
    bool standings_ = false;
    QString title_;
    QString subtitle_;
};

// Opens the result sheet over the context's window; it rebuilds itself from every value of live, closes
// when live asks it to, and completes when it closes. mySeat is -1 for a spectator.
QCoro::Task<void> showRiichiResult(QWidget* context, RiichiLive* live, int mySeat, std::function<void()> onExit,
                                   std::function<void()> onNext, std::function<void()> onRematch,
                                   std::function<GameSeatInfo(int)> seatInfo, RiichiTicker& ticker);

} // namespace kavo::riichi
