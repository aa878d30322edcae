// The inbox synchronisation loop: the foreground timer with its back-off, the single sync runner with
// folded reruns, the foreground activity, the refresh on becoming active and push-triggered syncs.
#include "messaging/inbox_sync.h"

#include "messaging/message_read_state.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "texts/local_text.h"

#include <algorithm>

namespace kavo {
namespace {

using std::chrono::seconds;

// Delay between two ticks of the foreground timer when nothing slows it down; the back-off doubles
// from this value too, even while energy is being saved.
constexpr seconds kBaseDelay{2};
constexpr seconds kEnergySavingDelay{6};
constexpr seconds kMaxBackoff{30};
// Bounds the shift in foregroundSyncDelay: four doublings give 2 s * 16 = 32 s, already above
// kMaxBackoff, so further failures change nothing and a long failure streak cannot overflow the
// shift.
constexpr int kMaxBackoffDoublings = 4;
constexpr seconds kTickContactsAge{30};
constexpr seconds kActiveContactsAge{10};

} // namespace

InboxSync::InboxSync(AppState& state, InboxReceive::Services services)
    : state_(state),
      receive_(state, loop_,
               [&] {
                   // The lambda works on the parameter by reference but returns a copy of it, so
                   // the initialisers below can still read ports, session and readState from
                   // services. loop_ is declared before receive_ and therefore exists when
                   // receive_ is handed a reference to it.
                   services.resetSyncBackoff = [this] { resetSyncBackoff(); };
                   return services;
               }()),
      ports_(services.ports),
      session_(services.session),
      readState_(services.readState),
      timer_(state.clock())
{
    // The destructor does not unregister the listener, so the callback may come after this object
    // is gone; the watch is what it must ask before it touches any member.
    const LifeGuard::Watch watch = life_.watch();
    state_.addLifecycleListener([this, watch](AppLifecycleState lifecycle) {
        if (!watch.alive()) return;
        // Worked out before wasForeground_ is overwritten. As that flag starts out true, a first
        // resumed event does not count as a return to the front; only resumed after some other
        // state does.
        const bool cameToFront = lifecycle == AppLifecycleState::resumed && !wasForeground_;
        wasForeground_ = lifecycle == AppLifecycleState::resumed;
        updateSyncTimer();
        if (cameToFront)
            state_.afterVisibleFrame([this, watch] {
                // The frame callback runs later than the listener, so the listener's own check no
                // longer covers it.
                if (watch.alive()) refreshActiveMessaging();
            });
    });
}

InboxSync::~InboxSync() = default;

bool InboxSync::linkedSession() const
{
    // A session counts as linked when its token yields linked-device claims; without a token or
    // without such claims it takes the primary path.
    return LinkedDeviceClaims::of(state_.session().token).has_value();
}

bool InboxSync::signedIn() const
{
    return state_.signedIn();
}

bool InboxSync::unlocked() const
{
    return !state_.locked();
}

bool InboxSync::contactsRefreshDue(std::chrono::seconds age) const
{
    const std::optional<Timestamp>& last = state_.contacts().refreshedAt;
    // Contacts that were never refreshed are due at once. The limit itself counts as due: with an
    // age of 30 s, 30,000,000 microseconds since the last refresh is enough.
    return !last || state_.clock().now().microsSince(*last) >= std::chrono::microseconds(age).count();
}

bool InboxSync::contactsRefreshDueAtTick() const
{
    // No event tells the asker that a request was answered: while she waits, each tick looks.
    if (ports_.refresh && ports_.refresh->contactAnswerAwaited()) return true;
    return contactsRefreshDue(kTickContactsAge);
}

std::chrono::microseconds InboxSync::foregroundSyncDelay() const
{
    // Call signals are polled by the same timer, so an active call overrides both energy saving
    // and the failure back-off.
    if (ports_.calls && ports_.calls->callSignalingActive()) return kBaseDelay;
    const seconds base = state_.resources().conserveEnergy ? kEnergySavingDelay : kBaseDelay;
    if (loop_.syncFailureCount <= 0) return base;
    // Failures 1, 2 and 3 give 4, 8 and 16 s; from the fourth on, 32 s is cut to 30 s. The larger
    // of this and the base wins, so with energy saving one failure still waits 6 s, not 4 s.
    const seconds backoff = std::min(kBaseDelay * (1 << std::min(loop_.syncFailureCount, kMaxBackoffDoublings)), kMaxBackoff);
    return std::max(base, backoff);
}

void InboxSync::updateSyncTimer()
{
    if (ports_.calls) ports_.calls->updateCallSignalTimer();
    if (ports_.linked) ports_.linked->ensureDesktopLoop();
    // An active or pending system call keeps the timer running in the background, where it would
    // otherwise stop.
    const bool callNeedsSignals = ports_.calls && (ports_.calls->callActive() || ports_.calls->systemCallPending());
    const bool mayRun = !state_.disposed() && state_.session().localSessionStarted && signedIn()
                        && (state_.lock().foreground || callNeedsSignals);
    if (!mayRun) {
        timer_.stop();
        return;
    }
    // A timer already armed keeps its old delay. Whoever wants a new delay to count at once must
    // stop the timer first, as resetSyncBackoff does.
    if (!timer_.isActive()) timer_.start(foregroundSyncDelay(), [this] { foregroundSyncTick(); });
}

void InboxSync::foregroundSyncTick()
{
    // updateSyncTimer arms only an inactive timer, so without this stop the next tick might not be
    // armed.
    timer_.stop();
    // The next tick is armed before any work starts.
    updateSyncTimer();
    if (!foregroundActivityRunning_) {
        foregroundActivityRunning_ = true;
        fireAndForget(runForegroundActivity(), "inbox foreground activity");
        return;
    }
    // Reached when the previous activity is still running, for instance in a slow receive: calls
    // still get their signals at each tick, while the rest waits for that activity to end.
    if (signedIn() && ports_.calls && (state_.lock().foreground || ports_.calls->callSignalingActive()))
        fireAndForget(ports_.calls->syncCallSignalsSafely(), "call signal poll");
}

QCoro::Task<void> InboxSync::runForegroundActivity()
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        QCoro::Task<void> activity = syncForegroundActivity();
        co_await std::move(activity);
    } catch (const std::exception&) {
        // Counted and shown by the receive run; the next tick tries again. Any failure ends the activity,
        // or no tick would start one again.
    }
    // The activity may have outlived this object, so the flag may be written only after this
    // check. Clearing it lets the next tick start a new activity.
    if (!watch.alive()) co_return;
    foregroundActivityRunning_ = false;
    updateSyncTimer();
}

QCoro::Task<void> InboxSync::syncForegroundActivity()
{
    if (!signedIn()) co_return;
    const LifeGuard::Watch watch = life_.watch();
    // A linked session never reaches the receive run below; it keeps the relay loop alive and
    // refreshes contacts and its own profile when they are due.
    if (linkedSession()) {
        if (ports_.linked) ports_.linked->ensureDesktopLoop();
        if (unlocked() && contactsRefreshDueAtTick() && ports_.refresh) {
            ports_.refresh->refreshContacts();
            ports_.refresh->refreshLinkedDeviceProfile();
        }
        co_return;
    }
    if (ports_.calls && (state_.lock().foreground || ports_.calls->callActive() || ports_.calls->systemCallPending())) {
        QCoro::Task<void> polling = ports_.calls->syncCallSignalsSafely();
        co_await std::move(polling);
        if (!watch.alive()) co_return;
    }
    // Read again after the call poll, since the app may have gone to the background or been locked
    // during the wait. Call signals above are polled even then; contacts, groups and messages are
    // not.
    if (!state_.lock().foreground || !unlocked()) co_return;
    if (contactsRefreshForced_ || contactsRefreshDueAtTick()) {
        contactsRefreshForced_ = false;
        if (ports_.refresh) ports_.refresh->refreshContacts();
        if (ports_.groups) ports_.groups->refreshGroups();
    } else if (ports_.groups && ports_.groups->invitationAnswerAwaited()) {
        // Nor does any event tell the inviter that an invitation was accepted.
        ports_.groups->refreshGroups();
    }
    if (ports_.refresh) ports_.refresh->refreshPushRegistration(false);
    if (ports_.calls) ports_.calls->refreshGroupVideo();
    // Awaited so that the prefetch starts after new messages are stored. If another run is in
    // flight, the call folds into it and returns at once, and the prefetch starts while that run
    // goes on.
    QCoro::Task<void> syncing = syncMessages(true);
    co_await std::move(syncing);
    if (!watch.alive()) co_return;
    if (ports_.media) ports_.media->startMediaPrefetch();
}

QCoro::Task<void> InboxSync::syncMessages(bool silent)
{
    if (!state_.session().token) co_return;
    if (linkedSession()) {
        QCoro::Task<void> relay = syncLinkedDevices();
        co_await std::move(relay);
        co_return;
    }
    // Stands before the check for a running sync, so a request that is not silent ends the
    // back-off even when it only folds into a run.
    if (!silent) resetSyncBackoff();
    if (syncRunning_) {
        syncRerunRequested_ = true;
        co_return;
    }
    // Set before runSyncLoop is called, because a loop that ends without waiting clears the flag
    // before the next line returns.
    syncRunning_ = true;
    syncCompletion_ = SharedTask<void>(runSyncLoop(silent));
    // A handle of its own: a later run may replace syncCompletion_ while this caller is still
    // waiting for the earlier one.
    const SharedTask<void> running = syncCompletion_;
    QCoro::Task<void> waiting = running.join();
    co_await std::move(waiting);
}

QCoro::Task<void> InboxSync::runSyncLoop(bool silent)
{
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    try {
        bool quiet = silent;
        do {
            // Cleared before the pass, not after it, so a request that arrives during the pass is
            // still seen by the loop condition. Several requests during one pass lead to a single
            // further pass.
            syncRerunRequested_ = false;
            QCoro::Task<void> once = receive_.syncMessagesOnce(quiet);
            co_await std::move(once);
            if (!watch.alive()) co_return;
            quiet = true; // a rerun is always silent
        } while (syncRerunRequested_ && state_.session().token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    // Lowered before the failure is passed on; otherwise every later syncMessages would fold into
    // a run that no longer exists.
    syncRunning_ = false;
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> InboxSync::syncLinkedDevices()
{
    if (!ports_.linked) co_return;
    const LifeGuard::Watch watch = life_.watch();
    // A handler cannot contain co_await, so the failure is carried out of it and the session is
    // cleared afterwards.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> relay = ports_.linked->syncDevices();
        co_await std::move(relay);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a session error is acted on; every other relay failure waits for the loop's next pass.
    if (!failure || !watch.alive() || !session_ || !session_->isSessionError(failure)) co_return;
    QCoro::Task<void> clearing = session_->clearSession(state_.t().error(failure));
    co_await std::move(clearing);
}

QCoro::Task<void> InboxSync::syncCompletion() const
{
    const SharedTask<void> running = syncCompletion_;
    if (!running.isValid() || running.isDone()) co_return;
    try {
        QCoro::Task<void> waiting = running.join();
        co_await std::move(waiting);
    } catch (...) {
        // The runner's caller gets its failure; waiters only wait for its end.
    }
}

void InboxSync::resetSyncBackoff()
{
    // Without earlier failures the armed timer is left alone, so frequent resets do not keep
    // pushing the next tick away. After a back-off, a wait of up to 30 s is replaced by one at the
    // base delay.
    const bool backedOff = loop_.syncFailureCount > 0;
    loop_.syncFailureCount = 0;
    if (!backedOff) return;
    timer_.stop();
    updateSyncTimer();
}

void InboxSync::refreshActiveMessaging()
{
    resetSyncBackoff();
    updateSyncTimer();
    if (!signedIn() || !unlocked()) return;
    if (ports_.badge) ports_.badge->refreshLocalUnreadHints();
    if (linkedSession()) {
        if (contactsRefreshDue(kActiveContactsAge) && ports_.refresh) {
            ports_.refresh->refreshContacts();
            ports_.refresh->refreshLinkedDeviceProfile();
        }
        return;
    }
    if (ports_.refresh) ports_.refresh->registerDocumentCapability();
    if (ports_.calls) {
        ports_.calls->syncSystemCalls();
        const LifeGuard::Watch watch = life_.watch();
        state_.afterVisibleFrame([this, watch] {
            if (watch.alive() && ports_.calls) ports_.calls->refreshGroupVideo();
        });
    }
    // The next foreground activity refreshes contacts and groups whatever their age.
    contactsRefreshForced_ = true;
    if (ports_.refresh) ports_.refresh->refreshPushRegistration(true);
    fireAndForget(refreshActiveMessagingTail(), "inbox refresh on becoming active");
}

QCoro::Task<void> InboxSync::refreshActiveMessagingTail()
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        // A pending system call gets its signals first, so that the second syncSystemCalls works
        // on what was just fetched.
        if (ports_.calls && ports_.calls->systemCallPending() && unlocked() && state_.lock().foreground) {
            try {
                QCoro::Task<void> polling = ports_.calls->syncSignals();
                co_await std::move(polling);
            } catch (const KavoError&) {
                // The call screen shows call failures; the reconciliation below still runs.
            }
            if (!watch.alive()) co_return;
            ports_.calls->syncSystemCalls();
        }
        if (readState_) {
            QCoro::Task<QStringList> purging = readState_->purgeExpiredReadDeleteMessages();
            co_await std::move(purging);
            if (!watch.alive()) co_return;
        }
        QCoro::Task<void> activity = syncForegroundActivity();
        co_await std::move(activity);
    } catch (const std::exception&) {
        // Dropped like every foreground activity failure; the next tick tries again.
    }
}

QCoro::Task<void> InboxSync::syncMessagesAfterPush()
{
    // Callers that join wait for the whole run, including the extra pass they asked for, and
    // receive its failure if it has one.
    if (pushSyncRun_.isValid() && !pushSyncRun_.isDone()) {
        pushSyncRerunRequested_ = true;
    } else {
        pushSyncRun_ = SharedTask<void>(runPushSync(state_.session().token.value_or(QString())));
    }
    const SharedTask<void> running = pushSyncRun_;
    QCoro::Task<void> waiting = running.join();
    co_await std::move(waiting);
}

QCoro::Task<void> InboxSync::runPushSync(QString token)
{
    const LifeGuard::Watch watch = life_.watch();
    // The run belongs to the token it started with. After a sign-out or a change of account it
    // neither updates the badge nor makes another pass.
    const auto sameToken = [&] { return state_.session().token.value_or(QString()) == token; };
    do {
        pushSyncRerunRequested_ = false;
        std::exception_ptr failure;
        try {
            QCoro::Task<void> syncing = syncMessages(true);
            co_await std::move(syncing);
            if (!watch.alive()) co_return;
            // syncMessages returns at once when it folds into a running sync, so the end of that
            // runner is awaited too; the hints would otherwise be reloaded before the announced
            // messages are stored.
            QCoro::Task<void> runner = syncCompletion();
            co_await std::move(runner);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!watch.alive() || state_.disposed()) co_return;
        if (sameToken()) {
            QCoro::Task<void> after = afterPushPass();
            co_await std::move(after);
            if (!watch.alive()) co_return;
        }
        // Thrown only after the badge step, which runs after a failed pass as well. It ends the
        // loop, even if another pass was requested.
        if (failure) std::rethrow_exception(failure);
    } while (pushSyncRerunRequested_ && !state_.disposed() && sameToken() && state_.lock().foreground && unlocked());
}

QCoro::Task<void> InboxSync::afterPushPass()
{
    if (!ports_.badge) co_return;
    const LifeGuard::Watch watch = life_.watch();
    try {
        QCoro::Task<bool> reloading = ports_.badge->reloadMessageHints(true);
        co_await std::move(reloading);
    } catch (const KavoError&) {
        // The badge step below still reconciles what the platform shows.
    }
    // The reload can land after the inbox went with the session's services.
    if (!watch.alive()) co_return;
    fireAndForget(ports_.badge->syncMessageNotificationBadge({}, true), "badge after push");
}

void InboxSync::stop(bool wipe)
{
    timer_.stop();
    if (!wipe) return;
    // Lets a later syncMessages start its own run instead of folding into one from before the
    // wipe. With the rerun request gone as well, a loop still in flight ends after its current
    // pass.
    syncRunning_ = false;
    syncRerunRequested_ = false;
}

} // namespace kavo
