// Everything runs on the interface thread: the hand-off lives in the state's two slots, replies are matched
// to it by identity and to the latest check by its attempts counter, so a late reply never unlocks or locks.
#include "media/external_media_access.h"

#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/clock.h"
#include "base/errors.h"
#include "platform/notifications_channel.h"

#include <QVariantMap>

namespace kavo::media {
namespace {

// An empty slot gives the channel that stands for a missing native side, so callers invoke the
// result without a test.
std::shared_ptr<NotificationsChannel> channelOf(AppState& state)
{
    std::shared_ptr<NotificationsChannel> channel = mediaHandoffSlots(state).channel;
    return channel ? channel : missingNotificationsChannel();
}

QVariant idArguments(const MediaHandoff& handoff)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("id"), handoff.id);
    return arguments;
}

[[noreturn]] void accessChanged()
{
    throw StateError("App access changed before selecting media");
}

// Compares the object, not its id, and tests the state first, so a true answer also means the
// state is still alive.
bool isActive(const QPointer<AppState>& state, const std::shared_ptr<MediaHandoff>& handoff)
{
    return state && mediaHandoffSlots(*state).active == handoff;
}

// Both must match: a generation that has moved on is another session even when the token is equal.
bool sameSession(const AppState& state, const std::optional<QString>& token, std::uint64_t generation)
{
    return !state.disposed() && state.session().token == token && state.sessionGeneration().is(generation);
}

// Ends the hand-off with the native side; never fails.
QCoro::Task<void> endNativeMediaHandoff(std::shared_ptr<NotificationsChannel> channel, Clock& clock, QVariant arguments)
{
    try {
        // The call is shared so that it can be waited for with a time limit and then joined for
        // its outcome.
        const SharedTask<QVariant> call(channel->invoke(QStringLiteral("endMediaHandoff"), std::move(arguments)));
        auto waiting = endsWithin(clock, call, ExternalMediaAccess::endWait);
        if (co_await std::move(waiting)) {
            auto ending = call.join();
            (void)co_await std::move(ending);
        }
    } catch (...) {
        // The native side forgets a hand-off it was not told about.
    }
}

// A begin that answered after its wait: a late acceptance is ended at once.
QCoro::Task<void> endIfLateAccepted(SharedTask<QVariant> call, std::shared_ptr<NotificationsChannel> channel,
                                    Clock& clock, QVariant arguments)
{
    // Stays false when the call fails or answers anything but a true boolean.
    bool accepted = false;
    try {
        auto answering = call.join();
        const QVariant reply = co_await std::move(answering);
        accepted = reply.typeId() == QMetaType::Bool && reply.toBool();
    } catch (...) {
        // A late failure leaves nothing to end.
    }
    if (accepted) {
        auto ending = endNativeMediaHandoff(std::move(channel), clock, std::move(arguments));
        co_await std::move(ending);
    }
}

// True when the native side took the hand-off. StateError "Native media validation unavailable" when it did
// not answer in time; its own failures pass on.
QCoro::Task<bool> beginNativeMediaHandoff(AppState& state, std::shared_ptr<MediaHandoff> handoff)
{
    const std::shared_ptr<NotificationsChannel> channel = channelOf(state);
    Clock& clock = state.clock();
    const QVariant arguments = idArguments(*handoff);
    const SharedTask<QVariant> call(channel->invoke(QStringLiteral("beginMediaHandoff"), arguments));
    auto waiting = endsWithin(clock, call, ExternalMediaAccess::beginWait);
    if (!co_await std::move(waiting)) {
        // The native side may still accept after the wait, say at 4 seconds when beginWait is 3.
        // The pick has failed by then, so nobody else would end that hand-off.
        fireAndForget(endIfLateAccepted(call, channel, clock, arguments), "the late media hand-off end");
        throw StateError("Native media validation unavailable");
    }
    auto answering = call.join();
    const QVariant reply = co_await std::move(answering);
    co_return reply.typeId() == QMetaType::Bool && reply.toBool();
}

void lockIfStill(const QPointer<AppState>& state, const std::shared_ptr<MediaHandoff>& handoff)
{
    // A check of a hand-off that has since been replaced or ended must not lock the app.
    if (isActive(state, handoff)) lockAppForMediaHandoff(*state);
}

} // namespace

ExternalMediaAccess::ExternalMediaAccess(AppState& state) : state_(&state)
{
    if (state.disposed() || !state.lock().foreground || state.locked())
        throw StateError("App must be unlocked before selecting media");
    // Taken at construction, so begin() and finish() both compare with the session in which the
    // pick was asked for.
    token_ = state.session().token;
    sessionGeneration_ = state.sessionGeneration().current();
}

bool ExternalMediaAccess::active(AppState& state)
{
    const MediaHandoffSlots& handoffs = mediaHandoffSlots(state);
    // The pending slot counts too, since the native begin can take seconds before a hand-off
    // becomes active.
    return handoffs.active || handoffs.pending;
}

QCoro::Task<void> ExternalMediaAccess::begin()
{
    AppState& state = *state_;
    // Without an app password handoff_ stays empty, and finish() only compares the session.
    if (!state.lock().appLockEnabled) co_return;
    if (active(state)) throw StateError("Media picker already active");
    // Noted before the wait, so that a lock followed by an unlock in the meantime is still
    // noticed.
    const std::uint64_t lockGeneration = state.lockGeneration().current();
    auto handoff = std::make_shared<MediaHandoff>();
    handoff->id = QString::number(state.clock().now().micros());
    handoff->token = token_;
    handoff->generation = sessionGeneration_;
    // Set before the first suspension; a second begin() arriving during the wait is then refused
    // by the test above.
    mediaHandoffSlots(state).pending = handoff;
    // The state may be destroyed during the wait, which would leave the reference dangling. It is
    // used again only after this pointer has been tested.
    const QPointer<AppState> alive = state_;

    bool begun = false;
    try {
        auto beginning = beginNativeMediaHandoff(state, handoff);
        begun = co_await std::move(beginning);
    } catch (const MissingPluginError&) {
        // No native side, or one that failed, means no hand-off, and the pick goes on without one.
        // A begin that timed out is a StateError and takes the last branch instead.
        begun = false;
    } catch (const PlatformChannelError&) {
        begun = false;
    } catch (...) {
        // The slot is emptied only while it still holds this hand-off.
        if (alive && mediaHandoffSlots(*alive).pending == handoff) mediaHandoffSlots(*alive).pending.reset();
        throw;
    }
    if (!alive) accessChanged();
    MediaHandoffSlots& handoffs = mediaHandoffSlots(state);
    const auto unchanged = [&] {
        return !state.disposed() && state.lock().foreground && !state.locked() && state.lockGeneration().is(lockGeneration)
               && sameSession(state, token_, sessionGeneration_);
    };
    if (begun && unchanged()) {
        // The function is stored in the hand-off itself, so a shared pointer here would be a cycle
        // that keeps it alive for good.
        std::weak_ptr<MediaHandoff> weak = handoff;
        handoff->validate = [alive, weak] {
            if (std::shared_ptr<MediaHandoff> current = weak.lock(); current && alive)
                fireAndForget(validateMediaHandoff(alive, current), "the media hand-off check");
        };
        // Made active before the pending slot is emptied, so active() has no gap in which another
        // pick could start.
        setActiveMediaHandoff(state, handoff);
        handoff_ = handoff;
    }
    if (handoffs.pending == handoff) handoffs.pending.reset();
    // A change during the begin refuses the pick whether or not there is a hand-off. One that the
    // native side took is ended first, or it would stay open there.
    if (!unchanged()) {
        if (begun) {
            auto ending = endNativeMediaHandoff(channelOf(state), state.clock(), idArguments(*handoff));
            co_await std::move(ending);
        }
        accessChanged();
    }
}

QCoro::Task<void> ExternalMediaAccess::finish()
{
    if (handoff_) {
        const std::shared_ptr<MediaHandoff> handoff = handoff_;
        // Set before the check, because the check sends this flag and ends the hand-off only when
        // it is set.
        handoff->completed = true;
        // In the background no check is made here, and the wait below lasts until a later check
        // completes the hand-off or a lock releases it.
        if (isActive(state_, handoff) && state_->lock().foreground) {
            auto checking = validateMediaHandoff(state_, handoff);
            co_await std::move(checking);
        }
        // The check can return with the hand-off still active, for instance when a newer check has
        // overtaken it.
        if (isActive(state_, handoff)) co_await handoff->whenDone();
    }
    // The callers check again too; a result never lands in another session.
    if (!state_ || !sameSession(*state_, token_, sessionGeneration_)) accessChanged();
}

QCoro::Task<void> validateMediaHandoff(QPointer<AppState> state, std::shared_ptr<MediaHandoff> handoff)
{
    for (;;) {
        if (!state) co_return;
        // Each turn takes a new number. If check 4 is waiting when check 5 starts, attempts is 5,
        // and the reply or failure of check 4 changes nothing.
        const std::int64_t attempt = ++handoff->attempts;
        const auto latest = [&] { return handoff->attempts == attempt; };
        try {
            Clock& clock = state->clock();
            // Kept in the hand-off, so repeated turns and overlapping checks share one time limit
            // instead of each starting afresh.
            if (!handoff->firstCheckMicros) handoff->firstCheckMicros = clock.monotonicMicros();
            const auto elapsed = [&] { return std::chrono::microseconds(clock.monotonicMicros() - *handoff->firstCheckMicros); };
            const std::chrono::microseconds left = ExternalMediaAccess::statusSeries - elapsed();
            // The call gets only what is left: 2.9 seconds into a series of 3, it has 100
            // milliseconds. With nothing left the app is locked without asking.
            if (left <= std::chrono::microseconds::zero()) {
                lockIfStill(state, handoff);
                co_return;
            }
            QVariantMap arguments;
            arguments.insert(QStringLiteral("id"), handoff->id);
            arguments.insert(QStringLiteral("completed"), handoff->completed);
            const SharedTask<QVariant> call(channelOf(*state)->invoke(QStringLiteral("mediaHandoffStatus"), arguments));
            auto waiting = endsWithin(clock, call, left);
            const bool answered = co_await std::move(waiting);
            if (!answered) throw TimeoutError("Media hand-off status timed out");
            auto answering = call.join();
            const QVariant reply = co_await std::move(answering);
            // Must come before any use of *state below, as isActive also tells whether the state
            // survived the wait.
            if (!isActive(state, handoff) || !latest()) co_return;
            const QVariantMap status = reply.toMap();
            const QVariant validFlag = status.value(QStringLiteral("valid"));
            // A missing flag or one of another type counts as not valid, and so does a changed
            // session; each of these locks the app.
            const bool valid = validFlag.typeId() == QMetaType::Bool && validFlag.toBool()
                               && sameSession(*state, handoff->token, handoff->generation);
            if (!valid) {
                lockAppForMediaHandoff(*state);
                co_return;
            }
            // The next return to the front checks again.
            if (!state->lock().foreground) co_return;
            const QVariant ready = status.value(QStringLiteral("ready"));
            // Only an explicit false means wait. A reply without "ready" goes on to the unlock.
            if (ready.typeId() == QMetaType::Bool && !ready.toBool()) {
                handoff->pending = true;
                if (elapsed() > ExternalMediaAccess::statusSeries) {
                    lockAppForMediaHandoff(*state);
                    co_return;
                }
                co_await clock.delay(ExternalMediaAccess::statusPoll);
                // The delay is another suspension, so everything is tested again before the next
                // turn.
                if (isActive(state, handoff) && latest() && state->lock().foreground) continue;
                co_return;
            }
            // The series ended well, so the next check of this hand-off has the full time again.
            handoff->firstCheckMicros.reset();
            MediaHandoffSlots& handoffs = mediaHandoffSlots(*state);
            const QVariant generation = status.value(QStringLiteral("generation"));
            bool integer = false;
            const qlonglong native = generation.toLongLong(&integer);
            // toLongLong also converts text, hence the type test: the number 7 is kept, the string
            // "7" gives none.
            handoffs.nativeLockGeneration = integer && generation.typeId() != QMetaType::QString
                                             ? std::optional<std::int64_t>(native)
                                             : std::nullopt;
            state->lock().unlocked = true;
            handoff->pending = false;
            if (handoff->completed) {
                // Not awaited, so the picked result isn't held up by the native answer.
                fireAndForget(endNativeMediaHandoff(channelOf(*state), clock, idArguments(*handoff)),
                              "the media hand-off end");
                // The slot is emptied before complete() releases finish(), so a pick that follows
                // doesn't find this one still active.
                if (handoffs.active == handoff) setActiveMediaHandoff(*state, nullptr);
                handoff->complete();
            }
            if (state && !state->disposed()) state->notifyFeatureChange(StateSlice::lock);
            co_return;
        } catch (...) {
            // A timeout or a native failure locks the app, but only when it comes from the latest
            // check.
            if (latest()) lockIfStill(state, handoff);
            co_return;
        }
    }
}

} // namespace kavo::media
