// The application root: the screens it opens with, lifecycle states from Qt events, memory pressure and
// the background release, the theme cross-fade and its rebuilds, and a new stack per account.
#include "base/async.h"
#include "base/bytes.h"
#include "crypto/crypto_primitives.h"
#include "entry/entry_gate.h"
#include "entry/global_notice_frame.h"
#include "entry/local_password_page.h"
#include "home/global_notice_area.h"
#include "home/home_screen.h"
#include "verad/verad_motion.h"
#include "verad/verad_navigation.h"
#include "session/app_resource_policy.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "settings/frontend_settings_screen.h"
#include "settings/verad_settings_row.h"
#include "tests/entry/root_fixture.h"
#include "tests/support/run_sync.h"
#include "texts/local_text.h"
#include "verad/primary_action.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_theme_crossfade.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <vector>

namespace kavo::test {
namespace {

// Names the screen below the gate by its object name. Without a gate or a screen the result is a
// null string, so a comparison in a test fails cleanly instead of following a null pointer.
QString shownScreen(KavoPrivateChatApp& root)
{
    AppEntryGate* gate = root.gate();
    return gate && gate->screenWidget() ? gate->screenWidget()->objectName() : QString();
}

TEST_F(RootTest, AFreshStartShowsTheSignInScreenUnderTheGate)
{
    KavoPrivateChatApp& root = makeRoot();
    EXPECT_EQ(shownScreen(root), QStringLiteral("desktop-login-screen"));
    EXPECT_EQ(root.navigator()->depth(), 1);
    EXPECT_NE(root.overlayHost(), nullptr);
    // Searching from the gate must arrive at the very host the root hands out; another host in
    // between would make the two differ.
    EXPECT_EQ(root.overlayHost(), VeradOverlayHost::find(root.gate()));
    EXPECT_EQ(root.visibleCover(), nullptr);
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::resumed);
}

TEST_F(RootTest, AFailedInitShowsTheErrorWithARetryThatStartsAgain)
{
    // Has to be set before makeRoot(), because the start that reads the preferences runs in there.
    preferencesFailure = std::make_exception_ptr(StateError("Preferences file cannot be read"));
    KavoPrivateChatApp& root = makeRoot();
    ASSERT_EQ(shownScreen(root), QStringLiteral("startup-error-screen"));
    auto* retry = root.findChild<PrimaryAction*>(QStringLiteral("startup-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->accessibleName(), root.state().t().call(QStringLiteral("retry")));
    EXPECT_TRUE(retry->isEnabled());
    EXPECT_EQ(root.gate()->screenWidget()->findChild<QLabel*>(QStringLiteral("entry-title"))->text(),
              root.state().t().call(QStringLiteral("startupFailed")));

    preferencesFailure = nullptr;
    // The space key goes through the button's keyboard handling. The new start is asynchronous,
    // hence the wait for the screen afterwards.
    QTest::keyClick(retry, Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return shownScreen(root) == QStringLiteral("desktop-login-screen"); }));
}

TEST_F(RootTest, AFailedRestoreShowsOfflineAndANewerDatabaseSaysWhatHelps)
{
    // An installed mark, a token and a cached user make up a session that can be restored, so the
    // start gets as far as binding the account's database, where the scripted failure waits.
    markInstalled();
    secrets->write(QStringLiteral("token"), QStringLiteral("t1"));
    account->cachedUser = user(QStringLiteral("u1"));
    account->bindFailure = std::make_exception_ptr(
        StateError("Database /d/x.sqlite3 has version 25, newer than this program's 19; it is left untouched"));
    KavoPrivateChatApp& root = makeRoot();
    ASSERT_EQ(shownScreen(root), QStringLiteral("offline-screen"));
    const QString detail = root.gate()->screenWidget()->findChild<QLabel*>(QStringLiteral("entry-detail"))->text();
    // The raw message with its versions 25 and 19 does not reach the user; the screen shows the
    // translated advice in its place.
    EXPECT_EQ(detail, root.state().t().call(QStringLiteral("localDataTooNew")));

    // Once the database opens, the retry restores the session.
    account->bindFailure = nullptr;
    root.findChild<PrimaryAction*>(QStringLiteral("offline-retry"))->click();
    // Waits for both conditions, since being signed in does not by itself mean that the restore
    // has ended.
    ASSERT_TRUE(pumpUntil([&] { return root.state().signedIn() && !root.state().session().restoringSession; }));
    // The introduction has not been marked as completed in this test, so it comes before the home
    // screen.
    EXPECT_EQ(shownScreen(root), QStringLiteral("local-password-introduction"));
}

TEST_F(RootTest, AWindowOnScreenThatLosesTheFocusStaysInTheForeground)
{
    // The stored session and the preference must be written before makeRoot() starts the program.
    // With the introduction marked as completed, the session opens at home and not at the password
    // introduction.
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeRoot();
    ASSERT_EQ(shownScreen(root), QStringLiteral("home-screen"));
    int cleared = 0;
    root.state().clearableCaches().add(QStringLiteral("test pictures"), [&] { ++cleared; });
    std::vector<AppLifecycleState> heard;
    // Records every state announced from here on, so that a brief detour through another state
    // would show up even if the final one is right.
    root.state().addLifecycleListener([&](AppLifecycleState lifecycle) { heard.push_back(lifecycle); });

    // Another window takes the activation through the platform, and the focus leaves the program.
    root.activateWindow();
    QCoreApplication::processEvents();
    QWidget other;
    other.resize(200, 200);
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    // Confirms that the activation really moved; otherwise the rest would test a window that never
    // lost it.
    ASSERT_FALSE(root.isActiveWindow());
    // Emitted by hand because the other window belongs to the same program, so Qt would go on
    // regarding the application as active.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QCoreApplication::processEvents();

    EXPECT_EQ(root.lifecycle(), AppLifecycleState::resumed);
    EXPECT_TRUE(root.state().lock().foreground);
    EXPECT_FALSE(root.privacyShieldVisible());
    // The loop accepts silence as well as repeated resumed states, but nothing else.
    for (const AppLifecycleState lifecycle : heard) EXPECT_EQ(lifecycle, AppLifecycleState::resumed);
    // What the background releases stays while the window is on screen.
    clock.advance(AppResourcePolicy::kBackgroundGrace + std::chrono::seconds(1));
    // The clock now stands a second past the grace period, so a release timer started by the loss
    // of focus would have fired.
    EXPECT_EQ(cleared, 0);

    // Minimised, it is in the background.
    root.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::hidden);
    EXPECT_FALSE(root.state().lock().foreground);
}

TEST_F(RootTest, QtEventsMapToLifecycleStatesAndTheShield)
{
    KavoPrivateChatApp& root = makeRoot();
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::resumed); // on screen without the focus
    EXPECT_FALSE(root.privacyShieldVisible());
    EXPECT_TRUE(root.state().lock().foreground);

    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::resumed);
    root.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::hidden);
    EXPECT_TRUE(root.privacyShieldVisible());
    EXPECT_EQ(root.visibleCover()->objectName(), QStringLiteral("privacy-shield"));
    // isVisibleTo() asks whether the gate is hidden below the root, whatever the state of the
    // root's own window.
    EXPECT_FALSE(root.gate()->isVisibleTo(&root)); // the content is kept, but out of sight

    root.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::resumed);
    EXPECT_FALSE(root.privacyShieldVisible());
    EXPECT_TRUE(root.state().lock().foreground);

    root.hide(); // closed to the notification area
    // No turn of the event loop follows hide(), so the state has to be right by the time that call
    // returns.
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::hidden);
    emit qApp->applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_EQ(root.lifecycle(), AppLifecycleState::hidden); // out of sight counts first
}

TEST_F(RootTest, AStartInTheBackgroundRunsOnTheReturnToTheFront)
{
    signInStored();
    // Keeps makeRoot() from starting, which leaves time to minimise the window before the start is
    // run by hand below.
    startInit = false;
    KavoPrivateChatApp& root = makeRoot();
    root.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_EQ(root.lifecycle(), AppLifecycleState::hidden);
    runSync(root.state().init());
    // init() comes back without having started the session: in the background it leaves that step
    // open, and the loading screen stays up.
    EXPECT_FALSE(root.state().session().localSessionStarted);
    EXPECT_EQ(shownScreen(root), QStringLiteral("loading-screen"));

    root.showNormal();
    QCoreApplication::processEvents();
    // The test does not call init() again; coming back to the front is what resumes the start.
    ASSERT_TRUE(pumpUntil([&] { return root.state().session().localSessionStarted; }));
    EXPECT_TRUE(root.state().signedIn());
}

TEST_F(RootTest, MemoryPressureAndTheBackgroundEmptyTheRegisteredCaches)
{
    KavoPrivateChatApp& root = makeRoot();
    int cleared = 0;
    root.state().clearableCaches().add(QStringLiteral("test pictures"), [&] { ++cleared; });
    // Queued prefetches are work that would fill memory again, so the pressure has to empty this
    // queue along with the caches.
    root.state().resources().mediaPrefetchQueue.insert(QStringLiteral("m1"));
    root.didHaveMemoryPressure();
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(root.state().resources().mediaPrefetchQueue.isEmpty());
    // The root registers caches of its own next to the one added by the test.
    EXPECT_TRUE(root.state().clearableCaches().names().contains(QStringLiteral("decoded pictures")));

    root.hide();
    // The release comes exactly at the end of the grace period: one second before it the count is
    // still 1, and the next second brings it to 2. The first clearing was the memory pressure
    // above.
    clock.advance(AppResourcePolicy::kBackgroundGrace - std::chrono::seconds(1));
    EXPECT_EQ(cleared, 1);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(cleared, 2);
}

// The root's memory release empties the painted art its own screens keep, and no other root's.
TEST_F(RootTest, MemoryPressureEmptiesThePaintedArtOfItsOwnRootOnly)
{
    KavoPrivateChatApp& root = makeRoot();
    QWidget other;
    // The second window gets its own theme scope and thereby its own paint caches. The scope is a
    // child of the window, which deletes it.
    auto* otherScope = new VeradThemeScope(
        &other, std::make_shared<const VeradAppTheme>(veradThemeData(VeradTokens::light(), KavoThemeAccents{})), clock);
    const auto paintGlyphIn = [](QWidget& window) {
        auto* icon = new VeradGlyphIcon(VeradGlyph::lock, 24, 0xFF4F46E5, &window);
        // Rendering into an image forces the icon to paint without its window being shown, and
        // painting is what fills the cache of the scope it sits in.
        QImage image(icon->size(), QImage::Format_ARGB32_Premultiplied);
        icon->render(&image);
    };
    paintGlyphIn(root);
    paintGlyphIn(other);
    VeradPaintCaches* own = VeradThemeScope::cachesOf(&root);
    ASSERT_NE(own, nullptr);
    // Both caches must hold something beforehand, or the zero on one side and the unchanged count
    // on the other would prove nothing.
    ASSERT_GT(own->raster().entryCount(), 0);
    const int othersKept = otherScope->caches()->raster().entryCount();
    ASSERT_GT(othersKept, 0);

    root.didHaveMemoryPressure();
    EXPECT_EQ(own->raster().entryCount(), 0);
    EXPECT_EQ(own->wholeShadows().count(), 0);
    EXPECT_EQ(otherScope->caches()->raster().entryCount(), othersKept);
}

TEST_F(RootTest, EnergySavingFollowsTheResourceMonitorOnResume)
{
    KavoPrivateChatApp& root = makeRoot();
    // The policy starts without energy saving, as no reading has arrived yet.
    EXPECT_FALSE(root.state().resources().conserveEnergy);
    resources.answers.insert(QStringLiteral("read"), engine::MethodResult::success(QVariantMap{{QStringLiteral("lowPower"), true}}));
    // The read made at start is still waiting here; its time-out ends it, so the return to the front reads again.
    clock.advance(DeviceResourceMonitor::kReadTimeout);
    // Hiding and showing takes the root out of the resumed state and back into it, and that return
    // triggers the new reading.
    root.hide();
    root.show();
    EXPECT_TRUE(pumpUntil([&] { return root.state().resources().conserveEnergy; }));
}

TEST_F(RootTest, TheScreensLeaveAnimationsOutWhenTheSystemAsksOrTheDeviceSavesEnergy)
{
    // Set before makeRoot(), so the root already finds the system setting when it starts.
    motion->reduce = true;
    KavoPrivateChatApp& root = makeRoot();
    EXPECT_TRUE(root.reduceMotion());
    ASSERT_NE(root.navigator(), nullptr);
    EXPECT_TRUE(VeradMotion::reduceMotion(root.navigator())) << "every screen below the root reads it";
    // The system setting is read again when the program comes back to the front.
    motion->reduce = false;
    // The fake setting has changed, yet the old value still holds: the root keeps what it read and
    // does not ask the system on each query.
    EXPECT_TRUE(root.reduceMotion());
    // The root is already resumed, so it passes through paused first to make the second call a
    // real return to the front.
    root.didChangeAppLifecycleState(AppLifecycleState::paused);
    root.didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_FALSE(root.reduceMotion());
    EXPECT_FALSE(VeradMotion::reduceMotion(root.navigator()));
    // Energy saving leaves them out too.
    DeviceResourceSnapshot lowPower;
    lowPower.lowPower = true;
    // The system setting is off by now, so energy saving is the sole cause of the reduced motion
    // checked below.
    root.state().resourcePolicy().applyEnergyPolicy(lowPower);
    EXPECT_TRUE(root.state().resources().conserveEnergy);
    EXPECT_TRUE(VeradMotion::reduceMotion(root.navigator()));
}

TEST_F(RootTest, APrimarySessionsHomeGetsTheSocialControllerWithItsFourDestinations)
{
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeRoot();
    ASSERT_EQ(shownScreen(root), QStringLiteral("home-screen"));
    auto* home = root.findChild<HomeScreen*>();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->linkedComputer());
    ASSERT_NE(home->social(), nullptr);
    EXPECT_TRUE(home->social()->contentVisible());
    EXPECT_EQ(home->social()->unreadFor(QStringLiteral("channel")), 0);
    // Destinations count from zero, so index 3 is the fourth.
    EXPECT_NE(home->rail()->destination(3), nullptr);
}

TEST_F(RootTest, AThemeSwitchWhileSignedInCrossFadesAndRebuildsOnlyOnItsInputs)
{
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeRoot();
    ASSERT_EQ(shownScreen(root), QStringLiteral("home-screen"));
    // Later counts are relative to this one, because the start has already built themes.
    const int builds = root.themes().builds();
    AppState& state = root.state();

    state.appearance().visualThemeName = QStringLiteral("velvet");
    state.notifyFeatureChange(StateSlice::appearance);
    EXPECT_TRUE(root.crossfade().hasPicture());
    EXPECT_EQ(root.themes().builds(), builds + 1); // one build makes both themes
    // The picture of the old look lives for exactly the length of the fade; moving the clock by
    // that amount must drop it.
    clock.advance(KavoPrivateChatApp::kThemeFade);
    EXPECT_FALSE(root.crossfade().hasPicture());

    // The mode picks the other built theme: a fade, no build.
    state.appearance().appearanceMode = AppearanceMode::dark;
    state.notifyFeatureChange(StateSlice::appearance);
    EXPECT_TRUE(root.crossfade().hasPicture());
    EXPECT_TRUE(root.darkShown());
    EXPECT_EQ(root.themes().builds(), builds + 1);
    // Lets the second fade run out, so a picture found after the next notification could come from
    // that notification alone.
    clock.advance(KavoPrivateChatApp::kThemeFade);

    // Nothing of the appearance changed: neither.
    state.notifyFeatureChange(StateSlice::appearance);
    EXPECT_FALSE(root.crossfade().hasPicture());
    EXPECT_EQ(root.themes().builds(), builds + 1);
}

TEST_F(RootTest, TheSystemBrightnessCrossFadesOnlyWhileFollowedAndInFront)
{
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeRoot();
    ASSERT_FALSE(root.darkShown());

    // Changing the fake alone does nothing visible; the root asks for the brightness again when
    // the ThemeChange event arrives.
    dark->dark = true;
    QEvent themeChange(QEvent::ThemeChange);
    // sendEvent() delivers at once and does not take ownership, so the same event on the stack can
    // be sent a second time below.
    QCoreApplication::sendEvent(&root, &themeChange);
    EXPECT_TRUE(root.darkShown());
    EXPECT_TRUE(root.crossfade().hasPicture());
    // Ends the first fade; its picture would otherwise still be there when the background switch
    // is checked.
    clock.advance(KavoPrivateChatApp::kThemeFade);

    // In the background the switch happens without a fade.
    root.showMinimized();
    QCoreApplication::processEvents();
    dark->dark = false;
    QCoreApplication::sendEvent(&root, &themeChange);
    EXPECT_FALSE(root.darkShown());
    EXPECT_FALSE(root.crossfade().hasPicture());
}

TEST_F(RootTest, AnAppearanceChangeWhileLockedSwitchesWithoutAFade)
{
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeRoot();
    AppState& state = root.state();
    state.lock().appLockEnabled = true;
    state.lock().unlocked = false;
    state.appearance().visualThemeName = QStringLiteral("sky");
    // Lock and appearance are announced in one call, so the root learns of both together and
    // cannot begin a fade before it knows of the lock.
    state.notifyFeatureChange(StateSlice::lock | StateSlice::appearance);
    // A fade holds a picture of the earlier screen, and none may be kept while the lock screen
    // covers the content.
    EXPECT_FALSE(root.crossfade().hasPicture());
    EXPECT_EQ(root.visibleCover()->objectName(), QStringLiteral("app-lock-screen"));
}

TEST_F(RootTest, WithAnAppPasswordHidingLocksAndTheReturnShowsTheLockScreen)
{
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeRoot();
    ASSERT_EQ(shownScreen(root), QStringLiteral("home-screen"));
    // As after an unlock: a password is set and verified.
    root.state().lock().appLockEnabled = true;
    root.state().lock().unlocked = true;

    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(root.state().lock().unlocked) << "losing the focus does not lock";
    emit qApp->applicationStateChanged(Qt::ApplicationActive);

    root.hide();
    // Checked directly after hide(), so the lock has to fall within that call and not in a later
    // turn of the event loop.
    EXPECT_FALSE(root.state().lock().unlocked);
    root.show();
    QCoreApplication::processEvents();
    ASSERT_NE(root.visibleCover(), nullptr);
    EXPECT_EQ(root.visibleCover()->objectName(), QStringLiteral("app-lock-screen"));
    EXPECT_EQ(shownScreen(root), QStringLiteral("home-screen")) << "the signed-in screen stays under the cover";
}

// The lock screen over the root's own app lock, with a 1000-iteration hash of "open sesame" stored.
class RootLockTest : public RootTest {
protected:
    // Stores the password hash before the root exists, because the start reads it to decide
    // whether the app opens locked. Tests that also need a session must store it before calling
    // this helper.
    KavoPrivateChatApp& makeLockedRoot()
    {
        markInstalled();
        const QByteArray salt(16, '\x05');
        // The stored text has four parts separated by colons: the scheme, the iteration count, the
        // salt and the 32-byte key, the last two in Base64. The 1000 in the text must match the
        // 1000 passed to the derivation, or the right password would be refused.
        secrets->write(QStringLiteral("app_lock_password_hash"),
                       QStringLiteral("pbkdf2-sha256:1000:") + toBase64(salt) + QLatin1Char(':')
                           + toBase64(crypto::pbkdf2HmacSha256(QByteArrayLiteral("open sesame"), salt, 1000, 32)));
        KavoPrivateChatApp& root = makeRoot();
        // The window is made active so that its fields can take the focus and the typed keys.
        root.activateWindow();
        return root;
    }
    // Types the password on the lock screen, submits it with Enter and waits for the answer.
    void unlockWith(KavoPrivateChatApp& root, const QString& password)
    {
        auto* field = root.findChild<QLineEdit*>(QStringLiteral("local-password-input"));
        // A failed ASSERT leaves this helper and not the calling test, which then goes on to its
        // own checks.
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, password);
        QTest::keyClick(field, Qt::Key_Return);
        // The field is looked up again in each round because a successful unlock deletes it
        // together with the lock screen. The answer is in once the field is gone, or once it is
        // writable and empty again. Right after typing it still holds the guess, so the wait
        // cannot end too early.
        EXPECT_TRUE(pumpUntil([&] {
            auto* now = root.findChild<QLineEdit*>(QStringLiteral("local-password-input"));
            return !now || (!now->isReadOnly() && now->text().isEmpty());
        }));
    }
    // Builds English texts independently of the root, so these expectations hold as long as the
    // root runs in English too.
    static QString en(const char* key) { return LocalText(AppLanguage::en).call(QString::fromLatin1(key)); }
};

TEST_F(RootLockTest, AWrongPasswordSaysSoOnTheLockScreenAndTheRightOneTakesTheCoverAway)
{
    KavoPrivateChatApp& root = makeLockedRoot();
    ASSERT_NE(root.visibleCover(), nullptr);
    unlockWith(root, QStringLiteral("guess"));
    // The first wrong guess leaves the lock screen up with its message, and the field stays usable
    // for the next try.
    EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("app-lock-message"))->text(), en("appPasswordWrong"));
    unlockWith(root, QStringLiteral("open sesame"));
    EXPECT_EQ(root.visibleCover(), nullptr);
    // The lock screen is deleted and not merely hidden, so no password field remains anywhere
    // below the root.
    EXPECT_EQ(root.findChild<QLineEdit*>(QStringLiteral("local-password-input")), nullptr);
}

TEST_F(RootLockTest, TheThirdWrongPasswordErasesTheDataAndTheSignInScreenSaysWhy)
{
    KavoPrivateChatApp& root = makeLockedRoot();
    // For the first two guesses the helper returns when the field has been emptied. The third can
    // also end its wait by the field disappearing with the lock screen.
    for (const char* guess : {"one", "two", "three"}) unlockWith(root, QString::fromLatin1(guess));
    // Erasing can go on after the field has gone, so the cover gets a wait of its own before the
    // state is checked.
    EXPECT_TRUE(pumpUntil([&] { return root.visibleCover() == nullptr; }));
    EXPECT_FALSE(root.state().lock().appLockEnabled);
    EXPECT_EQ(shownScreen(root), QStringLiteral("desktop-login-screen"));
    EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("desktop-login-status"))->text(),
              en("appDataWipedAfterFailedUnlocks"));
}

TEST_F(RootLockTest, TheThirdWrongTurnOffClosesTheDialogAndThePageWithTheSessionAndTheSignInScreenSaysWhy)
{
    // The session and the preference come first because makeLockedRoot() ends by starting the
    // root.
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeLockedRoot();
    unlockWith(root, QStringLiteral("open sesame"));
    ASSERT_TRUE(pumpUntil([&] { return shownScreen(root) == QStringLiteral("home-screen"); }));

    // The privacy page, its app password row and the turn-off row, as a user taps them.
    const ScreenContext context{root.state(), clock, *root.navigator(), {}};
    // Not awaited, since the test has to go on tapping inside the page while it is open.
    fireAndForget(openV2Settings(root.gate(), context, V2SettingsSection::privacy), "the privacy page");
    // Finishes the running page transition in every round and looks for the row afresh, as it may
    // not exist until its page has been built.
    const auto tapWhenShown = [&](const char* key) {
        VeradSettingsRow* row = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            root.navigator()->finishTransition();
            row = root.findChild<VeradSettingsRow*>(QString::fromLatin1(key));
            return row && row->isVisible();
        })) << key;
        // A time-out is recorded by EXPECT_TRUE but does not stop the lambda, so the row can still
        // be null here.
        if (row) row->tap();
    };
    tapWhenShown("local-password-option-card");
    tapWhenShown("turn-off-local-password");
    for (const char* guess : {"one", "two", "three"}) {
        QLineEdit* field = nullptr;
        // The field is searched for again for each guess, and a read-only one means that the
        // previous guess is still being verified.
        ASSERT_TRUE(pumpUntil([&] {
            field = root.findChild<QLineEdit*>(QStringLiteral("turn-off-local-password-input"));
            return field && !field->isReadOnly();
        })) << guess;
        field->setText(QString::fromLatin1(guess));
        QTest::keyClick(field, Qt::Key_Return);
        // After the third wrong guess the dialog closes and takes the field with it, so the
        // pointer must not be touched again. The first two guesses wait until the field is
        // writable.
        if (std::string_view(guess) != "three") {
            EXPECT_TRUE(pumpUntil([&] { return !field->isReadOnly(); })) << guess;
        }
    }

    EXPECT_TRUE(pumpUntil([&] { return shownScreen(root) == QStringLiteral("desktop-login-screen"); }));
    EXPECT_EQ(root.overlayHost()->count(), 0) << "the dialog closed";
    // Both the dialog and the password page beneath it belong to the erased session, so neither
    // may survive over the sign-in screen.
    EXPECT_EQ(root.findChild<LocalPasswordPage*>(), nullptr);
    EXPECT_FALSE(root.state().lock().appLockEnabled);
    EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("desktop-login-status"))->text(), en("appDataWipedAfterFailedUnlocks"));
}

TEST_F(RootTest, AnotherAccountGetsAFreshStackWithoutAFade)
{
    signInStored();
    writePreferences([](Preferences& p) { p.setBool(QStringLiteral("local_password_intro_completed"), true); });
    KavoPrivateChatApp& root = makeRoot();
    // A QPointer turns null when its object is destroyed, which is how the test sees below that
    // the old navigator is really gone.
    QPointer<VeradNavigator> first = root.navigator();
    first->define(QStringLiteral("/chat"), [](const QVariant&) { return new QWidget; });
    fireAndForget(first->pushNamed(QStringLiteral("/chat")), "the chat route");
    first->finishTransition();
    // With a second page on the stack, the depth of 1 checked later can come only from a fresh
    // stack and not from one left as it was.
    ASSERT_EQ(first->depth(), 2);

    UserAccount other;
    other.id = QStringLiteral("u2");
    root.state().session().user = other;
    // An appearance change normally fades while signed in. Sent together with the new account it
    // must not, since the fade would show a picture of the previous account's screen.
    root.state().appearance().interfaceFontScale = 1.2;
    root.state().notifyFeatureChange(StateSlice::session | StateSlice::appearance);
    EXPECT_TRUE(first.isNull()); // a new navigator may well take the old one's address
    EXPECT_EQ(root.navigator()->depth(), 1);
    EXPECT_FALSE(root.crossfade().hasPicture());
}

TEST_F(RootTest, TheNoticeAreaShowsAboveTheSignInScreenWhileTheNetworkIsDown)
{
    KavoPrivateChatApp& root = makeRoot();
    auto* frame = root.findChild<GlobalNoticeFrame*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->noticeArea()->isVisible());
    root.state().session().networkUnavailable = true;
    // The flag is written straight into the slice, so the notice area does not react before this
    // notification.
    root.state().notifyFeatureChange(StateSlice::session);
    EXPECT_TRUE(frame->noticeArea()->isVisible());
    // Nobody is signed in on this computer: there is no local history to promise.
    EXPECT_EQ(frame->noticeArea()->findChild<QLabel*>(QStringLiteral("network-status-text"))->text(),
              root.state().t().call(QStringLiteral("serverUnavailable")));
    EXPECT_EQ(shownScreen(root), QStringLiteral("desktop-login-screen"));

    root.state().keyNotices().contactKeyChanged = true;
    // Takes the network notice away in the same step, so the changed key is the one reason left
    // for the area to stay visible.
    root.state().session().networkUnavailable = false;
    // Sets the text and announces both slices together, so the frame sees the new key notice and
    // the restored network at once.
    root.state().setStatus(QStringLiteral("Key changed"), StateSlice::keyNotices | StateSlice::session);
    auto* dismiss = frame->findChild<QAbstractButton*>(QStringLiteral("contact-key-changed-notice-close"));
    ASSERT_TRUE(dismiss->isVisible());
    dismiss->click();
    // One click clears the flag and the status text, and with nothing left to report the area
    // hides again.
    EXPECT_FALSE(root.state().keyNotices().contactKeyChanged);
    EXPECT_TRUE(root.state().status().isEmpty());
    EXPECT_FALSE(frame->noticeArea()->isVisible());
}

} // namespace
} // namespace kavo::test
