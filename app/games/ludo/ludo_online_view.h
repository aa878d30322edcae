// Ludo's online view: the room's per-seat view on the one ludo table, kept across snapshots, or a small
// page when the room says the game cannot be shown.
#pragma once

#include "base/clock.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_online_views.h"

#include <QWidget>

namespace kavo {
class GameFeedback;
} // namespace kavo

namespace kavo::ludo {

class LudoSettings;
class LudoTableView;

class LudoOnlineView final : public GameOnlineView {
    Q_OBJECT
public:
    struct Services {
        Clock* clock = nullptr;           // empty: the system clock
        GameFeedback* feedback = nullptr; // may be empty: no cues
        LudoSettings* settings = nullptr; // quick move; may be empty
        GameCoachTip::StoreOpener store;  // keeps the table's dismissed tip; empty: no tip
    };

    LudoOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);
    ~LudoOnlineView() override;

    void setContract(const GameOnlineContract& contract) override;

    // The table, or none while the unavailable page is shown.
    [[nodiscard]] LudoTableView* table() const { return table_; }
    [[nodiscard]] QWidget* unavailable() const { return unavailable_; }

private:
    void present(const GameOnlineContract& contract);

    Services services_;
    LudoTableView* table_ = nullptr;
    QWidget* unavailable_ = nullptr;
};

// The view under "LudoOnlineView", the name of the room page's ludo row.
void registerLudoOnlineView(GameOnlineViews& views, LudoOnlineView::Services services);

} // namespace kavo::ludo
