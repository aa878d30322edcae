// What the online card and tile tables' states share: the room's snapshot, taken in again only when its
// revision, its signature or the own seat changed; the turn clock; the steps of a change spread out in
// time; the toast; the cues; one action in flight at a time; and the seats' labels and faces (a computer's
// face, the room's seat with its picture or initials, a seat the room told nothing about).
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "games/shell/game_turn_clock.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace kavo::cards {

class CardsOnlineState {
public:
    static constexpr std::int64_t kToastMillis = 2400;

    CardsOnlineState(const CardsOnlineState&) = delete;
    CardsOnlineState& operator=(const CardsOnlineState&) = delete;

    [[nodiscard]] const GameOnlineContract& contract() const { return contract_; }
    [[nodiscard]] bool spectator() const { return contract_.mySeat < 0 || contract_.mySeat >= seats_; }
    // The own seat; a spectator sees the table from the first seat.
    [[nodiscard]] int me() const { return spectator() ? 0 : contract_.mySeat; }
    [[nodiscard]] bool busy() const { return gate_.busy(); }
    [[nodiscard]] const std::optional<QString>& toast() const { return toast_; }
    [[nodiscard]] std::size_t laterCount() const { return later_.size(); }
    [[nodiscard]] bool clockRunning() const { return turnClock_.stepping(); }
    [[nodiscard]] int lowTimeSecond() const { return turnClock_.lowTimeSecond(); }
    [[nodiscard]] int reloadTries() const { return turnClock_.reloadTries(); }
    void showToast(const QString& text);
    [[nodiscard]] bool resultOpen() const { return resultOpen_; }
    // The result sheet went, whatever closed it.
    void resultClosed() { resultOpen_ = false; }

protected:
    // signature: the first position's; seats: how many the table has; feedback may be null (no cues).
    CardsOnlineState(const GameOnlineContract& contract, std::string signature, int seats, Clock& clock, GameFeedback* feedback);
    virtual ~CardsOnlineState();

    // Something the screen shows changed.
    virtual void redraw() = 0;
    // Whether a countdown runs, and one step of the turn clock while it does.
    [[nodiscard]] virtual bool counting() const = 0;
    virtual void step() = 0;
    // A snapshot whose live flag alone changed; redraws unless the table does more.
    virtual void liveChanged() { redraw(); }

    // Takes the room page's snapshot in. True when the table reads it again (its revision, signature or own
    // seat changed); otherwise the contract is kept and a change of the live flag is told.
    bool takeSnapshot(const GameOnlineContract& contract, std::string signature);
    // Runs the callback after millis on the table's clock (zero or less: on the clock's next turn); the callbacks die with the table.
    void later(std::int64_t millis, std::function<void()> callback);
    void cue(GameCue cue, double volume = 1.0) const;
    // Sends through the room page's callback of the moment, one action at a time.
    QCoro::Task<bool> act(Json action);
    // Sends as act does; a refusal (or a thrown callback) that finds the table alive runs `refused`, where the
    // table takes its marks back and tells the player.
    QCoro::Task<void> actOrElse(Json action, std::function<void()> refused);
    // A button's plain action (trust, rematch): unless one is in flight, the select cue and the action sent;
    // a refusal shows the toast.
    void press(Json action, const QString& refusedToast);
    // After a refused action's mark is taken back: redraws, plays the illegal cue and shows the toast.
    void tookBack(const QString& toast);
    // The steps of the 200 ms clock: started or stopped as a countdown runs or not.
    void syncTimer() { turnClock_.sync(); }
    // Asks the room for its state again while the deadline is overdue (left milliseconds to it).
    void reloadIfOverdue(std::int64_t left, const std::optional<std::int64_t>& deadline, const GameInstant& now);
    // Whether the low-time cue plays now: left lies in the last within milliseconds, in a second not cued yet.
    [[nodiscard]] bool lowTimeDue(std::int64_t left, std::int64_t within = 5000) { return turnClock_.lowTimeDue(left, within); }

    // A seat's label and face: a computer's (when computer), the room's seat with a face (its initials when it
    // brought no picture), or unknown's for a seat the room told nothing about.
    [[nodiscard]] GameSeatInfo seatOf(int seat, bool computer, const QString& computerLabel,
                                      std::function<QWidget*(QWidget* parent)> computerFace, const QString& unknown) const;

    void setResultOpen(bool open) { resultOpen_ = open; }
    // Shows the result sheet show opens, marked open (and redrawn) until it goes.
    void runResultSheet(std::function<QCoro::Task<void>()> show);

    // First thing of a table's destructor: no callback or coroutine touches the table from here on.
    void endLife();

    [[nodiscard]] Clock& clock() const { return clock_; }
    [[nodiscard]] const LifeGuard& life() const { return life_; }
    [[nodiscard]] const std::string& signature() const { return signature_; }

private:
    GameOnlineContract contract_;
    std::string signature_;
    const int seats_;
    Clock& clock_;
    GameFeedback* feedback_;
    GameTurnClock turnClock_;
    ClockTimer toastTimer_;
    std::optional<QString> toast_;
    std::list<std::unique_ptr<ClockTimer>> later_;
    bool resultOpen_ = false;
    GameActionGate gate_;
    LifeGuard life_;
};

} // namespace kavo::cards
