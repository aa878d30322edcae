// AppState's change notification: each operation names the slices it changed, and a listener hears
// only the slices it listens to.
#include "session/account_onboarding.h"
#include "session/app_resource_policy.h"
#include "session/app_state.h"
#include "session/appearance_settings.h"
#include "session/read_once_preferences.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/run_sync.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavo::test {
namespace {

// The slices of every notification while the operation runs, together; an empty mask fails the test.
StateSlices slicesOf(AppState& state, const std::function<void()>& operation)
{
    // The spy is connected before the operation and goes away on return, so only notifications
    // emitted in between are seen.
    QSignalSpy spy(&state, &AppState::changed);
    operation();
    StateSlices all;
    for (const QList<QVariant>& emitted : spy) {
        const auto slices = emitted.at(0).value<StateSlices>();
        EXPECT_NE(slices, StateSlices()) << "a notification that names nothing";
        // Joining the masks makes the result independent of how many notifications the operation
        // splits its changes into. With no notification at all the result stays empty.
        all |= slices;
    }
    return all;
}

TEST_F(AppStateTest, EachOperationNotifiesTheSlicesItChanged)
{
    struct Case {
        const char* name;
        std::function<void(AppState&)> operation;
        StateSlices expected;
    };
    // The masks are compared for equality, so a slice too many fails a case just as a missing one
    // does.
    const Case cases[] = {
        {"the status line", [](AppState& s) { s.setStatus(QStringLiteral("saved")); }, StateSlice::status},
        {"the status line with the contacts",
         [](AppState& s) { s.setStatus(QStringLiteral("saved"), StateSlice::contacts); },
         StateSlice::status | StateSlice::contacts},
        {"the language", [](AppState& s) { s.saveConfig(s.config().copyWith(AppLanguage::fr)); },
         StateSlice::config | StateSlice::translations},
        {"the chat font", [](AppState& s) { AppearanceSettings(s, nullptr).setChatFontScale(1.2); },
         StateSlice::appearance},
        {"the appearance mode", [](AppState& s) { AppearanceSettings(s, nullptr).setAppearanceMode(AppearanceMode::dark); },
         StateSlice::appearance},
        {"the password introduction", [](AppState& s) { AccountOnboarding::completeLocalPasswordIntroduction(s); },
         StateSlice::onboarding},
        {"read-once off", [](AppState& s) { setReadOnceEnabled(s); }, StateSlice::onboarding},
        {"energy saving", [](AppState& s) { s.resourcePolicy().applyEnergyPolicy({false, 0, false, 10}); },
         StateSlice::resources},
        {"the move to the background", [](AppState& s) { s.updateLifecycleState(AppLifecycleState::paused); }, StateSlice::lock},
        {"a start in the background finished in front",
         [](AppState& s) {
             s.updateLifecycleState(AppLifecycleState::paused);
             // Clearing the flag while paused imitates a start that happened in the background.
             // The pause accounts for the lock slice, as in the case before; the resume then has
             // the local session to start, which adds session and contacts.
             s.session().localSessionStarted = false;
             s.updateLifecycleState(AppLifecycleState::resumed);
         },
         StateSlice::lock | StateSlice::session | StateSlice::contacts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a state of its own, so a value set by one operation cannot turn a later
        // one into no change.
        AppState& state = initialisedState();
        // Token and user are filled in before slicesOf starts listening, so signing in adds
        // nothing to the measured slices.
        state.session().token = QStringLiteral("tok");
        state.session().user = user(QStringLiteral("A"));
        EXPECT_EQ(slicesOf(state, [&] { c.operation(state); }), c.expected);
    }
}

TEST_F(AppStateTest, InitNotifiesWhatItRead)
{
    markInstalled();
    AppState& state = makeState();
    // The state is made outside and init runs inside the measured operation, so the spy is already
    // connected when init emits its first notification.
    const StateSlices slices = slicesOf(state, [&] { runSync(state.init()); });
    // A lower bound only: these slices must be among those notified, and further ones are allowed.
    for (const StateSlice slice : {StateSlice::startup, StateSlice::lock, StateSlice::config, StateSlice::appearance,
                                   StateSlice::onboarding, StateSlice::session})
        EXPECT_TRUE(slices.testFlag(slice)) << int(slice);
}

TEST_F(AppStateTest, AListenerHearsOnlyItsSlicesAndNothingAfterItsReceiverWent)
{
    AppState& state = initialisedState();
    // Held by pointer so that the test can destroy the receiver while the state lives on.
    auto receiver = std::make_unique<QObject>();
    int appearance = 0;
    int lockOrStatus = 0;
    state.whenChanged(StateSlice::appearance, receiver.get(), [&] { ++appearance; });
    state.whenChanged(StateSlice::lock | StateSlice::status, receiver.get(), [&] { ++lockOrStatus; });

    // Neither listener's mask overlaps these two slices, so both counters must stay at zero.
    state.notifyFeatureChange(StateSlice::contacts | StateSlice::hints);
    EXPECT_EQ(appearance, 0);
    EXPECT_EQ(lockOrStatus, 0);
    state.setStatus(QStringLiteral("saved"));
    EXPECT_EQ(appearance, 0);
    // One shared slice is enough: a notification of status alone reaches the listener for lock or
    // status.
    EXPECT_EQ(lockOrStatus, 1);
    AppearanceSettings(state, nullptr).setChatFontScale(1.2);
    EXPECT_EQ(appearance, 1);
    EXPECT_EQ(lockOrStatus, 1);
    state.notifyFeatureChange(allStateSlices);
    EXPECT_EQ(appearance, 2);
    // Both lock and status are in this notification, yet the listener runs once, not once for each
    // matching slice.
    EXPECT_EQ(lockOrStatus, 2);

    // Destroying the receiver is the only unsubscribing done here. A listener still connected
    // would raise its counter to 3 at the next notification, and these callbacks hold references
    // to local counters.
    receiver.reset();
    state.notifyFeatureChange(allStateSlices);
    EXPECT_EQ(appearance, 2);
    EXPECT_EQ(lockOrStatus, 2);
}

} // namespace
} // namespace kavo::test
