// The guard around outside pickers: its refusals, the pick without an app password or without a native
// side, and the native media hand-off scripted on the channel, on the virtual clock.
#include "media/external_media_access.h"
#include "session/app_lock.h"
#include "session/media_handoff.h"
#include "tests/media/scripted_channel.h"
#include "tests/session/session_fakes.h"
#include "tests/support/gate.h"
#include "tests/support/run_sync.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::media;
using namespace kavo::test;
using namespace std::chrono_literals;

namespace {

using Pick = std::function<QCoro::Task<QString>()>;

// Leaving out ready or generation omits the key from the reply, which is not the same as sending
// false: status(true, std::nullopt) is just {valid: true}.
QVariantMap status(bool valid, std::optional<bool> ready, QVariant generation = QVariant())
{
    QVariantMap reply{{QStringLiteral("valid"), valid}};
    if (ready) reply.insert(QStringLiteral("ready"), *ready);
    if (generation.isValid()) reply.insert(QStringLiteral("generation"), generation);
    return reply;
}

// A guarded pick the test drives: it runs until the pick's gate opens, then keeps the outcome.
struct GuardedPick {
    // While closed it holds the picker open, so a test can lock, sign in or advance the clock in
    // the middle of a pick.
    Gate gate;
    bool picked = false;
    bool ended = false;
    QString result;
    std::string failure;
    bool failPick = false;

    Pick pick()
    {
        // The lambda keeps a pointer to this object, so a GuardedPick must stay where it is until
        // its run has ended.
        return [this]() -> QCoro::Task<QString> {
            picked = true;
            co_await gate.wait();
            // Checked after the gate, so the failure arrives while the hand-off is running and not
            // before it began.
            if (failPick) throw FormatError("Picker broke");
            co_return QStringLiteral("/home/me/photo.jpg");
        };
    }
    QCoro::Task<void> run(AppState& state)
    {
        // Keeps either the result or the failure text. Since ended is set on both paths, a false
        // value means the guard is still waiting.
        try {
            auto guarded = withExternalMediaAccess<QString>(state, pick());
            result = co_await std::move(guarded);
        } catch (const KavoError& error) {
            failure = error.describe();
        }
        ended = true;
    }
};

class ExternalMediaAccessTest : public SessionTest {
protected:
    AppState& guarded(bool password = true)
    {
        AppState& state = start();
        signIn();
        state.lock().appLockEnabled = password;
        // With a password set, the guard refuses a locked app, so the tests start unlocked and
        // lock it themselves where they need to.
        state.lock().unlocked = true;
        // The account's services run already: a return to the front starts nothing.
        state.session().localSessionStarted = true;
        mediaHandoffSlots(state).channel = channel;
        return state;
    }
    // Null when no hand-off is running, so it also serves as the check that one has ended.
    std::shared_ptr<MediaHandoff> active() { return mediaHandoffSlots(*state_).active; }

    // Runs on the fixture's clock, so the call times it records can be compared with the clock's
    // own.
    std::shared_ptr<ScriptedChannel> channel = std::make_shared<ScriptedChannel>(&clock);
};

TEST_F(ExternalMediaAccessTest, RefusesWhileLockedOrInTheBackground)
{
    AppState& state = guarded();
    const Pick never = []() -> QCoro::Task<QString> { co_return QStringLiteral("/x"); };
    // The first row shows that the background refuses even without a password; the second and
    // fourth differ only in the password, and show that the unlocked flag counts only when one is
    // set.
    const struct {
        bool foreground;
        bool password;
        bool unlocked;
        const char* failure;
    } cases[] = {
        {false, false, true, "StateError: App must be unlocked before selecting media"},
        {true, true, false, "StateError: App must be unlocked before selecting media"},
        {false, true, true, "StateError: App must be unlocked before selecting media"},
        {true, false, false, "no failure"},
    };
    for (const auto& c : cases) {
        state.lock().foreground = c.foreground;
        state.lock().appLockEnabled = c.password;
        state.lock().unlocked = c.unlocked;
        EXPECT_EQ(failureOf(withExternalMediaAccess<QString>(state, never)), c.failure);
    }
    EXPECT_TRUE(channel->calls.empty());
}

TEST_F(ExternalMediaAccessTest, WithoutAnAppPasswordPicksRunSideBySideWithoutTheChannel)
{
    AppState& state = guarded(false);
    GuardedPick first;
    GuardedPick second;
    // The coroutine runs at once up to its first wait, so picked can be checked right after the
    // call.
    auto a = first.run(state);
    auto b = second.run(state);
    EXPECT_TRUE(first.picked);
    EXPECT_TRUE(second.picked);
    // Opened in reverse order: the second pick ends without waiting for the first.
    second.gate.open();
    first.gate.open();
    EXPECT_EQ(first.result, QStringLiteral("/home/me/photo.jpg"));
    EXPECT_EQ(second.result, QStringLiteral("/home/me/photo.jpg"));
    EXPECT_TRUE(channel->calls.empty());
}

TEST_F(ExternalMediaAccessTest, WithoutANativeSideThePickRunsAfterTheBeginFails)
{
    AppState& state = guarded();
    GuardedPick pick;
    // No answer is scripted for the begin call, so it fails, and the picker opens without a
    // hand-off.
    auto run = pick.run(state);
    EXPECT_TRUE(pick.picked);
    EXPECT_FALSE(state.lock().mediaHandoffRunning);
    pick.gate.open();
    EXPECT_TRUE(pick.ended);
    EXPECT_EQ(pick.result, QStringLiteral("/home/me/photo.jpg"));
    // A hand-off that never began is neither checked nor ended.
    EXPECT_EQ(channel->methods(), QStringList{QStringLiteral("beginMediaHandoff")});

    // A result that comes back into another session is refused.
    GuardedPick other;
    auto again = other.run(state);
    // Changes the session while the picker is open. The pick itself succeeds, yet its path must
    // not reach the new session.
    signIn(QStringLiteral("tok-2"));
    other.gate.open();
    EXPECT_EQ(other.failure, "StateError: App access changed before selecting media");
}

TEST_F(ExternalMediaAccessTest, AHandOffEndsAfterAValidCheck)
{
    AppState& state = guarded();
    channel->answer(QStringLiteral("beginMediaHandoff"), true);
    // The generation 7 in this reply is what nativeLockGeneration must hold once the hand-off has
    // ended.
    channel->answer(QStringLiteral("mediaHandoffStatus"), status(true, true, 7));
    channel->answer(QStringLiteral("endMediaHandoff"), QVariant());
    GuardedPick pick;
    auto run = pick.run(state);
    ASSERT_TRUE(active());
    EXPECT_TRUE(state.lock().mediaHandoffRunning);
    const QString id = active()->id;
    EXPECT_EQ(id, QString::number(clock.now().micros()));

    // A second picker meanwhile is refused.
    const Pick never = []() -> QCoro::Task<QString> { co_return QString(); };
    EXPECT_EQ(failureOf(withExternalMediaAccess<QString>(state, never)), "StateError: Media picker already active");

    // Leaving the front marks the hand-off instead of locking; the return checks it (not completed yet).
    const std::uint64_t lockGeneration = state.lockGeneration().current();
    state.updateLifecycleState(AppLifecycleState::paused);
    EXPECT_TRUE(active()->pending);
    EXPECT_EQ(active()->attempts, 1);
    EXPECT_FALSE(state.lock().unlocked);
    EXPECT_TRUE(state.lockGeneration().is(lockGeneration));
    state.updateLifecycleState(AppLifecycleState::resumed);
    EXPECT_TRUE(state.lock().unlocked);
    ASSERT_TRUE(active());
    EXPECT_FALSE(active()->pending);
    // The picker is still open at this check, so the native side is told that the hand-off is not
    // completed, and the hand-off stays active.
    EXPECT_EQ(channel->calls.back().arguments.toMap(),
              (QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("completed"), false}}));

    pick.gate.open();
    EXPECT_TRUE(pick.ended);
    EXPECT_EQ(pick.result, QStringLiteral("/home/me/photo.jpg"));
    // The last call ends the hand-off, so the one before it is the final check, sent after the
    // pick returned.
    EXPECT_EQ(channel->calls[channel->calls.size() - 2].arguments.toMap().value(QStringLiteral("completed")), true);
    EXPECT_EQ(channel->methods().last(), QStringLiteral("endMediaHandoff"));
    EXPECT_FALSE(active());
    EXPECT_FALSE(state.lock().mediaHandoffRunning);
    EXPECT_EQ(mediaHandoffSlots(state).nativeLockGeneration, 7);
    EXPECT_TRUE(state.lockGeneration().is(lockGeneration));
}

TEST_F(ExternalMediaAccessTest, NotReadyEveryTimeLocksALittleOverThreeSecondsAfterTheSeriesBegan)
{
    AppState& state = guarded();
    channel->answer(QStringLiteral("beginMediaHandoff"), true);
    // Valid but not ready asks for another check, unlike a reply that is not valid, which locks at
    // once.
    channel->answer(QStringLiteral("mediaHandoffStatus"), status(true, false));
    GuardedPick pick;
    auto run = pick.run(state);
    ASSERT_TRUE(active());
    const std::int64_t began = clock.monotonicMicros();
    const std::uint64_t lockGeneration = state.lockGeneration().current();
    pick.gate.open();
    EXPECT_FALSE(pick.ended);
    // The two steps bracket the limit: nothing is locked at 2,990 ms, and the lock has come by
    // 3,090 ms.
    clock.advance(2'990ms);
    EXPECT_TRUE(state.lockGeneration().is(lockGeneration));
    clock.advance(100ms);
    EXPECT_FALSE(state.lockGeneration().is(lockGeneration));
    EXPECT_FALSE(state.lock().unlocked);
    // The picker's result still returns; its caller finds the app locked.
    EXPECT_TRUE(pick.ended);
    EXPECT_EQ(pick.result, QStringLiteral("/home/me/photo.jpg"));
    const int polls = channel->count(QStringLiteral("mediaHandoffStatus"));
    // Whole-number division gives 93, so 93 to 95 polls are accepted.
    EXPECT_GE(polls, 3000 / 32);
    EXPECT_LE(polls, 3000 / 32 + 2);
    // Call 0 is the begin, so calls 1 and 2 are the first two polls, 32 ms apart.
    EXPECT_EQ(channel->calls[2].atMicros - channel->calls[1].atMicros, 32'000);
    EXPECT_GT(channel->calls.back().atMicros - began, 2'950'000);
}

TEST_F(ExternalMediaAccessTest, AStatusReplyAfterTheLockIsDropped)
{
    AppState& state = guarded();
    channel->answer(QStringLiteral("beginMediaHandoff"), true);
    Gate reply;
    channel->scripts[QStringLiteral("mediaHandoffStatus")] = [&reply](QVariant) -> QCoro::Task<QVariant> {
        co_await reply.wait();
        co_return status(true, true);
    };
    GuardedPick pick;
    auto run = pick.run(state);
    pick.gate.open();
    // Makes sure the status call is in flight before the lock; otherwise the test would not cover
    // a late reply.
    ASSERT_EQ(reply.waiters(), 1u);
    appLock->lockApp();
    EXPECT_FALSE(active());
    // The reply is valid and ready and would unlock a running hand-off, but the lock has already
    // dropped this one.
    reply.open();
    EXPECT_FALSE(state.lock().unlocked);
    // The picker's result returns once its check ended; its caller finds the app locked.
    EXPECT_TRUE(pick.ended);
    EXPECT_EQ(pick.result, QStringLiteral("/home/me/photo.jpg"));
    EXPECT_EQ(channel->count(QStringLiteral("endMediaHandoff")), 0);
}

TEST_F(ExternalMediaAccessTest, AFailingPickIsCheckedAndPassesItsFailureOn)
{
    AppState& state = guarded();
    channel->answer(QStringLiteral("beginMediaHandoff"), true);
    channel->answer(QStringLiteral("mediaHandoffStatus"), status(true, std::nullopt));
    channel->answer(QStringLiteral("endMediaHandoff"), QVariant());
    GuardedPick pick;
    pick.failPick = true;
    auto run = pick.run(state);
    pick.gate.open();
    EXPECT_EQ(pick.failure, "FormatError: Picker broke");
    // A failing pick gets the same check and end as a successful one before its failure is passed
    // on. The single status call also shows that a reply without ready is not polled again.
    EXPECT_EQ(channel->methods(), (QStringList{QStringLiteral("beginMediaHandoff"), QStringLiteral("mediaHandoffStatus"),
                                               QStringLiteral("endMediaHandoff")}));
    EXPECT_TRUE(state.lock().unlocked);
    EXPECT_FALSE(active());
}

TEST_F(ExternalMediaAccessTest, BadStatusRepliesLock)
{
    const struct {
        const char* what;
        std::function<void(ScriptedChannel&)> script;
    } cases[] = {
        {"not valid", [](ScriptedChannel& c) { c.answer(QStringLiteral("mediaHandoffStatus"), status(false, true)); }},
        {"a failed call",
         [](ScriptedChannel& c) {
             c.scripts[QStringLiteral("mediaHandoffStatus")] = [](QVariant) -> QCoro::Task<QVariant> {
                 throw PlatformChannelError("native failure");
                 // Never reached, but it makes the lambda a coroutine, so the exception travels in
                 // the task and surfaces where the call is awaited.
                 co_return QVariant();
             };
         }},
    };
    for (const auto& c : cases) {
        AppState& state = guarded();
            // The channel is shared by all rounds, so the calls of the round before are cleared.
            channel->calls.clear();
        channel->answer(QStringLiteral("beginMediaHandoff"), true);
        c.script(*channel);
        GuardedPick pick;
        auto run = pick.run(state);
        const std::uint64_t lockGeneration = state.lockGeneration().current();
        pick.gate.open();
        // The clock is not advanced here, so the lock comes from the first bad reply, without a
        // retry.
        EXPECT_TRUE(pick.ended) << c.what;
        EXPECT_FALSE(state.lockGeneration().is(lockGeneration)) << c.what;
        EXPECT_FALSE(state.lock().unlocked) << c.what;
        EXPECT_EQ(pick.result, QStringLiteral("/home/me/photo.jpg")) << c.what;
    }
}

TEST_F(ExternalMediaAccessTest, ABeginWithoutAnswerIsRefusedAndALateAcceptanceEnded)
{
    AppState& state = guarded();
    Gate answer;
    channel->scripts[QStringLiteral("beginMediaHandoff")] = [&answer](QVariant) -> QCoro::Task<QVariant> {
        co_await answer.wait();
        co_return true;
    };
    channel->answer(QStringLiteral("endMediaHandoff"), QVariant());
    GuardedPick pick;
    auto run = pick.run(state);
    EXPECT_TRUE(ExternalMediaAccess::active(state));
    // The begin gets three seconds to answer. After that the pick is refused and the picker never
    // opens, unlike a begin that fails outright, where it does.
    clock.advance(3s);
    EXPECT_EQ(pick.failure, "StateError: Native media validation unavailable");
    EXPECT_FALSE(pick.picked);
    EXPECT_FALSE(ExternalMediaAccess::active(state));
    // The native side now takes the hand-off as begun although the pick was refused, so it has to
    // be told to end it.
    answer.open();
    EXPECT_EQ(channel->methods().last(), QStringLiteral("endMediaHandoff"));

    // A change while the begin runs ends the begun hand-off and refuses.
    Gate second;
    channel->scripts[QStringLiteral("beginMediaHandoff")] = [&second](QVariant) -> QCoro::Task<QVariant> {
        co_await second.wait();
        co_return true;
    };
    GuardedPick changed;
    auto again = changed.run(state);
    // Signs in again while the begin is waiting, so the acceptance arrives in a session that did
    // not ask for it.
    signIn(QStringLiteral("tok-2"));
    second.open();
    EXPECT_EQ(changed.failure, "StateError: App access changed before selecting media");
    EXPECT_FALSE(changed.picked);
    // One end for the late acceptance above and one for this hand-off, as the channel counts over
    // the whole test.
    EXPECT_EQ(channel->count(QStringLiteral("endMediaHandoff")), 2);
}

} // namespace
