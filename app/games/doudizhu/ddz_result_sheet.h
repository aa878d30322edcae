// The result sheet of a finished hand (who won and why, the spring, the multipliers, the score table with
// the cards left, the rematch state and the buttons), following the room live; and the multiplier sheet
// that breaks the multiplier into its factors.
#pragma once

#include "games/cards/cards_live_view.h"
#include "games/cards/cards_result_sheet.h"
#include "games/doudizhu/doudizhu_model.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::doudizhu {

// The latest state of the room, which the result sheet rebuilds itself from.
using DdzLiveView = cards::CardsLiveViewOf<DdzView>;

// What one build of the result sheet shows, before it becomes views.
struct DdzResultChip {
    QString label;
    QString value;
    bool hot = false;
    bool strong = false;
};

struct DdzResultRow {
    int seat = 0;
    QString label; // with " (You)" for the own seat
    bool own = false;
    std::optional<bool> landlord; // none while no landlord is known
    bool doubled = false;
    bool forfeited = false;
    QString multiplier;
    QString hand;
    QRgb handColor = 0; // 0: the secondary ink
    std::optional<QString> total;
    std::vector<int> cards;
};

struct DdzResultModel {
    bool spectator = false;
    bool won = false;
    std::optional<bool> landlordHat; // the title's hat: true landlord, false farmer, none without one
    QString title;
    bool titleAmber = false;
    std::optional<QString> side;   // a player's side line
    std::optional<QString> reason;
    std::optional<QString> springTag;
    QRgb springColor = 0;
    std::optional<QString> springText;
    std::vector<DdzResultChip> chips;
    bool totals = false;
    std::vector<DdzResultRow> rows;
    std::optional<QString> rematchStatus;
    std::optional<QString> forfeitNote;
    bool watchButton = false;
    bool rematchButton = false;
    QString rematchLabel;
    bool rematchEnabled = false;

    [[nodiscard]] static DdzResultModel of(const QWidget* context, const DdzView& view, int mySeat,
                                           const std::function<GameSeatInfo(int)>& seatInfo);
};

class DdzResultSheet final : public cards::CardsResultSheetOf<DdzResultModel> {
public:
    DdzResultSheet(const DdzView& view, int mySeat, std::function<GameSeatInfo(int)> seatInfo,
                   std::function<void()> onRematch, std::function<void()> onClose, std::function<void()> onLeave,
                   QWidget* parent);
};

// One line of the multiplier sheet.
struct DdzMultiplierLine {
    QString label;
    QString value;
    bool strong = false;
    bool divider = false;
};
[[nodiscard]] std::vector<DdzMultiplierLine> ddzMultiplierLines(const QWidget* context, const DdzView& view, int mySeat);

// Opens the result sheet over the context's window; it rebuilds itself from every new value of live.
QCoro::Task<void> showDdzResult(QWidget* context, int mySeat, std::function<void()> onLeave,
                                std::function<void()> onRematch, std::function<GameSeatInfo(int)> seatInfo,
                                DdzLiveView* live);
// Opens the multiplier breakdown of the view (which carries a multiplier).
QCoro::Task<void> showDdzMultiplier(QWidget* context, int mySeat, DdzView view);

} // namespace kavo::doudizhu
