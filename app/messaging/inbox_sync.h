// The inbox synchronisation loop: when the account's inbox is brought up to date and who does it. One
// one-shot foreground timer re-armed at every tick with back-off after failures, the refresh on becoming
// active, push-triggered syncs, and on a linked computer only the upkeep of the relay's receive loop.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/life_guard.h"
#include "messaging/inbox_receive.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kavo {

class AppState;

class InboxSync final {
public:
    // The receive's services; resetSyncBackoff is the loop's own. Registers a lifecycle listener: every
    // change re-evaluates the timer, and a return to the front refreshes after the next drawn frame.
    InboxSync(AppState& state, InboxReceive::Services services);
    ~InboxSync();
    InboxSync(const InboxSync&) = delete;
    InboxSync& operator=(const InboxSync&) = delete;

    // Brings the inbox up to date now. A call while a run is in flight folds into one silent rerun and
    // returns at once. Silent keeps the status line and the back-off.
    QCoro::Task<void> syncMessages(bool silent = false);
    // Arms the foreground timer when it should run and none exists, or drops it when it must not run.
    void updateSyncTimer();
    [[nodiscard]] std::chrono::microseconds foregroundSyncDelay() const;
    void resetSyncBackoff();
    // The app became active: back-off reset, local hints, calls, push and a foreground refresh.
    void refreshActiveMessaging();
    // A push or notification announced messages; a call during a run joins it and asks for one more pass.
    QCoro::Task<void> syncMessagesAfterPush();
    // Completes when the running sync runner has ended (at once when none runs); never fails.
    QCoro::Task<void> syncCompletion() const;
    // Dispose and the wipe after failed unlocks: the timer goes at once; the wipe also forgets the runner.
    void stop(bool wipe = false);

    [[nodiscard]] InboxLoopState& loop() { return loop_; }
    [[nodiscard]] InboxReceive& receive() { return receive_; }
    [[nodiscard]] bool timerArmed() const { return timer_.isActive(); }
    [[nodiscard]] bool syncRunning() const { return syncRunning_; }

private:
    [[nodiscard]] bool linkedSession() const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] bool unlocked() const;
    [[nodiscard]] bool contactsRefreshDue(std::chrono::seconds age) const;
    // At a tick: every 30 s, or at each tick while the answer to a contact request is awaited.
    [[nodiscard]] bool contactsRefreshDueAtTick() const;
    void foregroundSyncTick();
    QCoro::Task<void> syncForegroundActivity();
    QCoro::Task<void> runForegroundActivity();
    QCoro::Task<void> refreshActiveMessagingTail();
    QCoro::Task<void> runSyncLoop(bool silent);
    QCoro::Task<void> syncLinkedDevices();
    QCoro::Task<void> runPushSync(QString token);
    QCoro::Task<void> afterPushPass();

    AppState& state_;
    InboxLoopState loop_;
    InboxReceive receive_;
    InboxPorts ports_;
    SessionLifecycle* session_;
    MessageReadState* readState_;
    ClockTimer timer_;
    bool wasForeground_ = true;
    // Becoming active asks the next foreground activity to refresh contacts and groups whatever their age.
    bool contactsRefreshForced_ = false;
    bool foregroundActivityRunning_ = false;
    bool syncRunning_ = false;
    bool syncRerunRequested_ = false;
    SharedTask<void> syncCompletion_;
    SharedTask<void> pushSyncRun_;
    bool pushSyncRerunRequested_ = false;
    LifeGuard life_;
};

} // namespace kavo
