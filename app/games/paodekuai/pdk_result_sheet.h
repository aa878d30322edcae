// The result sheet of a finished paodekuai hand: who won and why, the spring, one row per seat with the
// server's numbers (and, when the same settlement rules give the same scores, the breakdown into card,
// bomb and forfeit points), the rematch state and the buttons; it follows the room live.
#pragma once

#include "games/cards/cards_live_view.h"
#include "games/cards/cards_result_sheet.h"
#include "games/paodekuai/paodekuai_model.h"
#include "games/paodekuai/paodekuai_settle.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::paodekuai {

// The latest state of the room, which the result sheet rebuilds itself from.
using PdkLiveView = cards::CardsLiveViewOf<PdkView>;

// A small label of a row: hot (rose) before good (green) before neutral.
struct PdkResultChip {
    QString text;
    bool good = false;
    bool hot = false;
    friend bool operator==(const PdkResultChip&, const PdkResultChip&) = default;
};

struct PdkResultRow {
    int seat = 0;
    QString name; // with " (You)" on the own row
    bool own = false;
    bool winner = false;
    bool forfeited = false;
    QString score; // "—" without server scores
    QRgb scoreColor = 0; // 0: the secondary ink
    QString total;
    std::vector<PdkResultChip> chips;
    std::vector<int> cards;
};

// What one build of the sheet shows, before it becomes views.
struct PdkResultModel {
    bool spectator = false;
    bool won = false;
    bool shutMe = false;
    QString title;
    bool titleAmber = false;
    std::optional<QString> reason;
    bool spring = false;
    bool matches = false;
    std::vector<PdkResultRow> rows;
    std::optional<QString> rematchLine;
    std::optional<QString> forfeitNote;
    bool watchButton = false;
    bool rematchButton = false;
    QString rematchLabel;
    bool rematchEnabled = false;

    [[nodiscard]] static PdkResultModel of(const QWidget* context, const PdkView& view, int mySeat,
                                           const std::function<GameSeatInfo(int)>& seatInfo);
    // One seat's chips: winner or cards left, then with matching numbers the card points, the shut-out,
    // the free single card, and with matching numbers the bomb and forfeit points.
    [[nodiscard]] static std::vector<PdkResultChip> chipsOf(const QWidget* context, const PdkView& view, int seat,
                                                            const PdkSeatSettlement& settlement, bool matches);
};

class PdkResultSheet final : public cards::CardsResultSheetOf<PdkResultModel> {
public:
    PdkResultSheet(const PdkView& view, int mySeat, std::function<GameSeatInfo(int)> seatInfo, std::function<void()> onRematch,
                   std::function<void()> onClose, std::function<void()> onLeave, QWidget* parent);
};

// Opens the result sheet over the context's window; it rebuilds itself from every new value of live.
QCoro::Task<void> showPdkResult(QWidget* context, int mySeat, std::function<void()> onLeave, std::function<void()> onRematch,
                                std::function<GameSeatInfo(int)> seatInfo, PdkLiveView* live);

} // namespace kavo::paodekuai
