// The entry gate's rules as a table over AppState, and the lifecycle mapping as a table.
#include "entry/app_lifecycle_mapping.h"
#include "entry/entry_screen.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Checks two decisions as tables: which entry screen an AppState leads to, and which lifecycle
// state a window's condition maps to. The screen tests ask entryScreenFor before init, after a
// failed init, and after a good init with session, onboarding or lock fields then changed by hand.
// Those last rows start from signIn, so the changed fields alone explain the result. The lifecycle
// rows need no AppState and pass their four inputs straight to lifecycleFor.
class EntryScreenTest : public AppStateTest {};

TEST_F(EntryScreenTest, BeforeInitFinishesTheGateShowsLoading)
{
    EXPECT_EQ(entryScreenFor(makeState()), EntryScreen::loading);
}

TEST_F(EntryScreenTest, AFailedInitShowsTheStartupErrorAndNeverSignIn)
{
    // The failure is planted before the state is made and init runs. What failureOf returns is
    // dropped, because only the resulting screen matters here.
    preferencesFailure = std::make_exception_ptr(StateError("Preferences file cannot be read"));
    AppState& state = makeState();
    (void)failureOf(state.init());
    EXPECT_EQ(entryScreenFor(state), EntryScreen::startupError);
}

TEST_F(EntryScreenTest, TheRulesPickTheFirstScreenThatApplies)
{
    struct Case {
        const char* name;
        std::function<void(AppState&)> arrange;
        EntryScreen expected;
    };
    // Home needs all three parts: a token alone gives offline, and a token and user with the
    // introduction still pending give passwordIntroduction unless the app lock is enabled.
    const auto signIn = [](AppState& s) {
        s.session().token = QStringLiteral("t");
        UserAccount u;
        u.id = QStringLiteral("u1");
        s.session().user = u;
        s.onboarding().localPasswordIntroCompleted = true;
    };
    // Several rows differ only in whether someone is signed in: a closed lock gives lockCover with
    // nobody signed in but home with a user, and a restore that is running or has failed changes
    // the screen only without one.
    const Case cases[] = {
        {"nobody signed in, nothing pending", [](AppState&) {}, EntryScreen::signIn},
        {"locked and nobody signed in",
         [](AppState& s) { s.lock().appLockEnabled = true; s.lock().unlocked = false; }, EntryScreen::lockCover},
        {"locked with a media hand-off running",
         [](AppState& s) { s.lock().appLockEnabled = true; s.lock().unlocked = false; s.lock().mediaHandoffRunning = true; },
         EntryScreen::signIn},
        {"locked while signed in keeps the screen under the cover",
         [&](AppState& s) { signIn(s); s.lock().appLockEnabled = true; s.lock().unlocked = false; }, EntryScreen::home},
        {"restoring and nobody signed in", [](AppState& s) { s.session().restoringSession = true; }, EntryScreen::loading},
        {"restoring while signed in", [&](AppState& s) { signIn(s); s.session().restoringSession = true; }, EntryScreen::home},
        {"signed in, introduction pending",
         [&](AppState& s) { signIn(s); s.onboarding().localPasswordIntroCompleted = false; },
         EntryScreen::passwordIntroduction},
        {"introduction pending but an app password set",
         [&](AppState& s) { signIn(s); s.onboarding().localPasswordIntroCompleted = false; s.lock().appLockEnabled = true; s.lock().unlocked = true; },
         EntryScreen::home},
        {"signed in", [&](AppState& s) { signIn(s); }, EntryScreen::home},
        {"restore failed, nobody signed in", [](AppState& s) { s.session().sessionRestoreFailed = true; }, EntryScreen::offline},
        {"restore failed but signed in", [&](AppState& s) { signIn(s); s.session().sessionRestoreFailed = true; }, EntryScreen::home},
        {"a token without a user", [](AppState& s) { s.session().token = QStringLiteral("t"); }, EntryScreen::offline},
    };
    markInstalled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = makeState();
        runSync(state.init());
        // An ASSERT, since a row that began on another screen would prove nothing about its own
        // change; it ends the whole test, so later rows do not run.
        ASSERT_EQ(entryScreenFor(state), EntryScreen::signIn);
        c.arrange(state);
        EXPECT_EQ(entryScreenFor(state), c.expected);
    }
}

TEST(LifecycleMapping, WindowAndApplicationStatesMapToLifecycleStates)
{
    struct Case {
        Qt::ApplicationState application;
        bool shown, minimized, closing;
        AppLifecycleState expected;
    };
    // Closing outranks the other inputs: the last row is both not shown and minimised, and still
    // gives detached rather than hidden.
    const Case cases[] = {
        {Qt::ApplicationActive, true, false, false, AppLifecycleState::resumed},
        {Qt::ApplicationInactive, true, false, false, AppLifecycleState::resumed}, // on screen, lost the focus
        {Qt::ApplicationActive, true, true, false, AppLifecycleState::hidden},      // minimised
        {Qt::ApplicationInactive, false, false, false, AppLifecycleState::hidden},  // hidden to the tray
        {Qt::ApplicationHidden, true, false, false, AppLifecycleState::hidden},
        {Qt::ApplicationSuspended, true, false, false, AppLifecycleState::paused},
        {Qt::ApplicationActive, true, false, true, AppLifecycleState::detached},
        {Qt::ApplicationActive, false, true, true, AppLifecycleState::detached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.application) << c.shown << c.minimized << c.closing);
        EXPECT_EQ(lifecycleFor({c.application, c.shown, c.minimized, c.closing}), c.expected);
    }
}

} // namespace
} // namespace kavo::test
