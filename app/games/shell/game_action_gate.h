// What every online table does between the room page and its screen, whatever its number of seats: one
// action in flight at a time (busy while the room page answers; a thrown callback counts as refused), and
// the result sheet scheduled once per finished game (a delay after the snapshot that ends it; cleared
// while a game plays, so a rematch that ends shows it again). The owner keeps it as a member and asks it
// again after a wait only through the gate's own guard.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {

class GameActionGate final {
public:
    using Send = std::function<QCoro::Task<bool>(Json action)>;

    // Told whenever busy turns on or off (the owner redraws).
    explicit GameActionGate(std::function<void()> busyChanged);
    ~GameActionGate();
    GameActionGate(const GameActionGate&) = delete;
    GameActionGate& operator=(const GameActionGate&) = delete;

    // Sends through the given callback (a copy: the owner may be handed a new one while the action runs).
    // False at once while another action is in flight or without a callback.
    QCoro::Task<bool> act(Send send, Json action);
    [[nodiscard]] bool busy() const { return busy_; }

private:
    std::function<void()> busyChanged_;
    bool busy_ = false;
    LifeGuard life_;
};

class GameResultOnce final {
public:
    // show runs from the timer; it checks for itself that the game is still over.
    GameResultOnce(Clock& clock, std::chrono::milliseconds delay, std::function<void()> show);

    // Told after every change of the game: an end schedules the sheet unless it was scheduled for this
    // end already; a game in play clears the mark. A delay given for this end replaces the usual one.
    void observe(bool over, std::optional<std::chrono::milliseconds> delay = std::nullopt);
    // Marks the current end as seen (a view opened on a finished game shows no sheet).
    void markShown() { shown_ = true; }
    // A new game: nothing scheduled, nothing seen.
    void reset();
    [[nodiscard]] bool scheduled() const { return shown_; }
    [[nodiscard]] std::chrono::milliseconds delay() const { return delay_; }

private:
    ClockTimer timer_;
    std::chrono::milliseconds delay_;
    std::function<void()> show_;
    bool shown_ = false;
};

} // namespace kavo
