// The settings pages: the privacy and read timer rows, the language choices, the sign-out inside a
// detail's navigator, the account deletion, the help addresses, and the linked computer's tab with its
// diagnostics and sign-out.
#include "base/errors.h"
#include "platform/clipboard.h"
#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "session/read_once_preferences.h"
#include "settings/frontend_settings_screen.h"
#include "settings/linked_device_pages.h"
#include "settings/settings_actions.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_switch_row.h"
#include "tests/session/app_state_fakes.h"
#include "tests/settings/settings_pages_fixture.h"
#include "texts/local_text.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace kavo::test {
namespace {

// Returns the page without a parent. The caller passes it straight to pushPage, and no test here
// deletes it.
FrontendSettingsScreen* section(const ScreenContext& context, V2SettingsSection s)
{
    return new FrontendSettingsScreen(context, s);
}

// Rows are looked up by object name, with the seconds as part of the name: the one-minute row is
// burn-seconds-60. No settle() runs between a tap and its checks, so ticks, footer and state have
// to follow the choice at once.
TEST_F(SettingsPagesTest, TheReadTimerRowsLabelsAndFootersFollowTheChoice)
{
    AppState& state = signedIn();
    show<FrontendSettingsScreen>(state, [](const ScreenContext& c) { return section(c, V2SettingsSection::timer); });
    // The type is given because find looks for a VeradSettingsRow by default, and the footer is
    // asked for as a plain widget. It exists even while the timer is off, so the test checks its
    // visibility and not its presence.
    const QWidget* expiry = find<QWidget>(QStringLiteral("unread-expiry-rule"));
    ASSERT_NE(expiry, nullptr);
    // Off: "Off" ticked, no duration ticked, no expiry footer.
    EXPECT_TRUE(find(QStringLiteral("burn-disabled"))->options().checked.value());
    for (const int seconds : readOnceDurationChoices())
        EXPECT_FALSE(find(QStringLiteral("burn-seconds-%1").arg(seconds))->options().checked.value()) << seconds;
    EXPECT_FALSE(expiry->isVisibleTo(window_.get()));

    struct Case {
        int seconds;
        const char* label;
    };
    // The cases run on one page without a reset, so from the second on each tap replaces an
    // earlier duration. The labels change unit with the size: 3 stays in seconds, 1800 / 60 gives
    // 30 min, 14400 / 3600 gives 4 hr, and 86400 reads 24 hr, not a day.
    for (const Case& c : {Case{3, "3s"}, Case{60, "1 min"}, Case{1800, "30 min"}, Case{14400, "4 hr"}, Case{86400, "24 hr"}}) {
        VeradSettingsRow* row = find(QStringLiteral("burn-seconds-%1").arg(c.seconds));
        EXPECT_EQ(row->options().title, QString::fromUtf8(c.label));
        row->tap();
        // Read through the pointer fetched before the tap: the row has to be updated in place, as
        // a page that rebuilt its rows on each choice would leave this pointer dangling.
        EXPECT_TRUE(row->options().checked.value()) << c.seconds;
        EXPECT_FALSE(find(QStringLiteral("burn-disabled"))->options().checked.value());
        EXPECT_TRUE(expiry->isVisibleTo(window_.get()));
        EXPECT_EQ(state.onboarding().readOnceSeconds, c.seconds);
    }
    find(QStringLiteral("burn-disabled"))->tap();
    EXPECT_FALSE(state.onboarding().readOnceEnabled);
    EXPECT_FALSE(expiry->isVisibleTo(window_.get()));
    EXPECT_TRUE(find(QStringLiteral("burn-disabled"))->options().checked.value());
}

// Two directions are covered. A change made to the state outside the page has to reach the row's
// detail text, and a tap on the switch has to reach the action with the wanted value.
TEST_F(SettingsPagesTest, ThePrivacyRowsReadTheStateAndTheNameSwitchAsksTheAction)
{
    AppState& state = signedIn();
    QList<bool> names;
    // Set before the page is shown. It only notes the value, so the tap does not change the names
    // setting through this action.
    actions_->setAccountNamesVisible = [&names](bool v) { names << v; };
    show<FrontendSettingsScreen>(state, [](const ScreenContext& c) { return section(c, V2SettingsSection::privacy); });
    EXPECT_EQ(find(QStringLiteral("burn-after-read-option-card"))->options().detail, QStringLiteral("Off"));
    EXPECT_EQ(find(QStringLiteral("local-password-option-card"))->options().detail, QStringLiteral("Not set"));
    setReadOnceDurationSeconds(state, 60);
    EXPECT_EQ(find(QStringLiteral("burn-after-read-option-card"))->options().detail, QStringLiteral("1 min"));
    find<VeradSettingsSwitchRow>(QStringLiteral("account-name-option-card"))->tap();
    // Comparing the whole list also checks the number of calls: one tap, one call. The value is
    // false because the switch starts on and the tap asks for the opposite.
    EXPECT_EQ(names, QList<bool>{false});
    EXPECT_NE(find<QWidget>(QStringLiteral("local-media-storage-disclosure")), nullptr);
}

TEST_F(SettingsPagesTest, LanguageRowsKeepTheirOwnTitlesAndTheTickFollowsTheSave)
{
    AppState& state = signedIn();
    // Russian is saved before the page is built, so the first checks see a tick that comes from
    // the stored config and titles that are not translated into the app's language.
    state.saveConfig(state.config().copyWith(AppLanguage::ru));
    show<FrontendSettingsScreen>(state, [](const ScreenContext& c) { return section(c, V2SettingsSection::language); });
    EXPECT_EQ(find(QStringLiteral("language-ja"))->options().title, QStringLiteral("日本語"));
    EXPECT_EQ(find(QStringLiteral("language-en"))->options().title, QStringLiteral("English"));
    EXPECT_TRUE(find(QStringLiteral("language-ru"))->options().checked.value());
    find(QStringLiteral("language-de"))->tap();
    EXPECT_EQ(state.config().language(), AppLanguage::de);
    EXPECT_TRUE(find(QStringLiteral("language-de"))->options().checked.value());
    EXPECT_FALSE(find(QStringLiteral("language-ru"))->options().checked.value());
    // The app now runs in German, yet the Russian row still carries its Russian title, which lets
    // a user who picked a wrong language find the way back.
    EXPECT_EQ(find(QStringLiteral("language-ru"))->options().title, QStringLiteral("Русский"));
}

// Two navigators are stacked: the window's holds the first route and the holder page, the nested
// one holds its root and the account page. Sign-out has to take the nested one from 2 to 1 and
// leave the outer one at 2.
TEST_F(SettingsPagesTest, SignOutInsideANestedNavigatorPopsThatNavigatorToItsFirstRoute)
{
    AppState& state = signedIn();
    VeradNavigator* nested = nullptr;
    // The nested navigator is created inside the factory because it needs the holder as its
    // parent; the reference capture carries it out to the test.
    show<QWidget>(state, [&nested](const ScreenContext&) {
        auto* holder = new QWidget;
        nested = new VeradNavigator(holder);
        nested->setGeometry(0, 0, 800, 900);
        return holder;
    });
    // The account page gets a context that names the nested navigator. With the fixture's own
    // context it would act on the outer one, and the depths below would come out differently.
    const ScreenContext inside{state, clock, *nested, {}};
    fireAndForget(nested->pushPage(new QWidget, QStringLiteral("root")), "the root");
    fireAndForget(nested->pushPage(section(inside, V2SettingsSection::account), QStringLiteral("account")), "account");
    settle();
    // settle() ends transitions of the fixture's navigator only, so the nested push has to be
    // ended by hand before the row is tapped.
    nested->finishTransition();
    find(QStringLiteral("settings-logout"))->tap();
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("logout")});
    EXPECT_EQ(nested->depth(), 1);
    EXPECT_EQ(navigator_->depth(), 2);
}

TEST_F(SettingsPagesTest, ADeletionThatFailsShowsTheFailureAndKeepsThePage)
{
    AppState& state = signedIn();
    // The call is recorded before the throw, so the attempt shows even though it fails. The
    // unreachable co_return makes the lambda a coroutine: the error then travels in the task,
    // where a plain function would throw at the call itself.
    actions_->deleteAccount = [this]() -> QCoro::Task<void> {
        calls << QStringLiteral("delete");
        throw StateError("Account deletion refused");
        co_return;
    };
    show<FrontendSettingsScreen>(state, [](const ScreenContext& c) { return section(c, V2SettingsSection::account); });
    // Cancelled: nothing is called.
    find(QStringLiteral("settings-delete-account"))->tap();
    settle();
    VeradOverlayHost* host = VeradOverlayHost::find(window_.get());
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->count(), 1);
    // Going back counts as the answer no: the confirmation closes and the action is not called.
    // The second round answers the same question with Return.
    host->back();
    settle();
    EXPECT_TRUE(calls.isEmpty());
    find(QStringLiteral("settings-delete-account"))->tap();
    settle();
    QTest::keyClick(host->top(), Qt::Key_Return);
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("delete")});
    // The failure is reported through the state's status text, and the outer depth of 2 shows that
    // the account page was not popped.
    EXPECT_FALSE(state.status().isEmpty());
    EXPECT_EQ(navigator_->depth(), 2);
}

TEST_F(SettingsPagesTest, TheHelpPageOpensTheSupportAddressAndOnlyAWebHelpCentre)
{
    AppState& state = signedIn();
    // The recorder takes the place of the state's launcher before the page is built, so taps only
    // note addresses. The test keeps a shared pointer to read them back.
    auto launcher = std::make_shared<RecordingUrlLauncher>();
    state.devices().urlLauncher = launcher;
    show<AppHelpPage>(state, [](const ScreenContext& c) { return new AppHelpPage(c); });
    find(QStringLiteral("help-contact-support"))->tap();
    find(QStringLiteral("help-center"))->tap();
    // An ASSERT, because the next lines index entries 0 and 1 and must not run on a shorter list.
    ASSERT_EQ(launcher->opened().size(), 2);
    EXPECT_EQ(launcher->opened()[0].toString(), QStringLiteral("mailto:") + supportEmailAddress());
    EXPECT_EQ(launcher->opened()[1].toString(), state.config().origin() + QStringLiteral("/public/support.html"));

    struct Case {
        const char* origin;
        bool opens;
    };
    // The static helper is asked directly, without a page. The origins that give an address have
    // an http or https scheme; the file, javascript, smb and empty ones give no value, so there is
    // nothing to launch.
    for (const Case& c : {Case{"https://kavos.example", true}, Case{"http://127.0.0.1:8787", true},
                          Case{"file:///etc", false}, Case{"javascript:alert(1)", false}, Case{"", false},
                          Case{"smb://host/share", false}})
        EXPECT_EQ(AppHelpPage::helpCenterUrl(QString::fromLatin1(c.origin)).has_value(), c.opens) << c.origin;
}

TEST_F(SettingsPagesTest, TheLinkedTabShowsTheAccountAndTheLanguageInItsOwnWords)
{
    AppState& state = signedIn();
    state.saveConfig(state.config().copyWith(AppLanguage::ru));
    show<LinkedDeviceSettingsTab>(state, [](const ScreenContext& c) { return new LinkedDeviceSettingsTab(c); });
    EXPECT_EQ(find(QStringLiteral("settings-language"))->options().value, LocalText(AppLanguage::ru).call(QStringLiteral("languageRussian")));
    EXPECT_EQ(find(QStringLiteral("desktop-settings-account"))->options().title, QStringLiteral("Mei Lin"));
    EXPECT_EQ(find(QStringLiteral("desktop-settings-account"))->options().detail, QStringLiteral("@mei.lin"));
    EXPECT_NE(find<QWidget>(QStringLiteral("desktop-settings-phone-only")), nullptr);
    // The computer row names the system the program runs on.
#if defined(Q_OS_WIN)
    EXPECT_EQ(find(QStringLiteral("desktop-settings-device"))->options().title, QStringLiteral("Windows"));
#elif defined(Q_OS_LINUX)
    EXPECT_EQ(find(QStringLiteral("desktop-settings-device"))->options().title, QStringLiteral("Linux"));
#endif
    // Without a user the tab shows nothing.
    state.session().user.reset();
    // The user was cleared directly on the session, so the change is announced by hand. The
    // sign-out row must be gone when this returns: findChild would still find a row that was only
    // queued for deletion under the window.
    state.notifyFeatureChange(StateSlice::session);
    EXPECT_EQ(find(QStringLiteral("desktop-sign-out")), nullptr);
}

TEST_F(SettingsPagesTest, TheDiagnosticsOfAnEmptyLogCannotBeCopiedAndALongOneOpensAtItsEnd)
{
    AppState& state = signedIn();
    auto clipboard = std::make_shared<RecordingClipboard>();
    state.devices().clipboard = clipboard;
    QString log;
    // Captures the log by reference, so each opening of the dialog reads what the test has put
    // there by then: first nothing, later 400 lines.
    actions_->diagnosticsText = [&log] { return log; };
    auto* tab = show<LinkedDeviceSettingsTab>(state, [](const ScreenContext& c) { return new LinkedDeviceSettingsTab(c); });
    VeradOverlayHost* host = VeradOverlayHost::of(window_.get());

    tab->showDiagnostics();
    settle();
    ASSERT_EQ(host->count(), 1);
    EXPECT_NE(find<QWidget>(QStringLiteral("desktop-diagnostics-empty")), nullptr);
    EXPECT_FALSE(host->top()->findChild<QPushButton*>(QStringLiteral("desktop-diagnostics-copy"))->isEnabled());
    host->back();
    settle();

    QStringList lines;
    for (int i = 0; i < 400; ++i) lines << QStringLiteral("12:00:%1 send ok").arg(i);
    log = lines.join(QLatin1Char('\n'));
    tab->showDiagnostics();
    settle();
    VeradOverlay* dialog = host->top();
    QTextEdit* text = linkedDiagnosticsLog(dialog);
    ASSERT_NE(text, nullptr);
    // Needed for the next check to mean something: with text that fits, maximum and value would
    // both be 0 and the dialog would seem to be at its end.
    EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(text->verticalScrollBar()->value(), text->verticalScrollBar()->maximum());
    // What was recorded after the opening does not change the dialog.
    log += QStringLiteral("\nlater");
    auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("desktop-diagnostics-copy"));
    QTest::mouseClick(copy, Qt::LeftButton);
    settle();
    // One entry, without the line added after the opening: the button copies the text the dialog
    // was opened with and does not ask for the log again.
    EXPECT_EQ(clipboard->texts(), QStringList{lines.join(QLatin1Char('\n'))});
    // The copied notice above the dialog, which stays open.
    EXPECT_EQ(host->top()->objectName(), QStringLiteral("verad-snack-bar"));
    EXPECT_EQ(host->topModal(), dialog);
    // A failed copy shows no notice.
    clipboard->setFailing(true);
    // The count is taken right before the second click, as the notice of the first copy may still
    // be up. A fixed number would depend on that.
    const int before = host->count();
    QTest::mouseClick(copy, Qt::LeftButton);
    settle();
    EXPECT_EQ(host->count(), before);
}

TEST_F(SettingsPagesTest, ConfirmingTheLinkedSignOutSignsOutAndCancellingDoesNot)
{
    AppState& state = signedIn();
    auto* tab = show<LinkedDeviceSettingsTab>(state, [](const ScreenContext& c) { return new LinkedDeviceSettingsTab(c); });
    VeradOverlayHost* host = VeradOverlayHost::of(window_.get());
    // signOut waits for the answer to its confirmation, so it is started without waiting; the test
    // then gives the answer itself through the overlay host.
    fireAndForget(tab->signOut(), "sign-out");
    settle();
    host->back();
    settle();
    EXPECT_TRUE(calls.isEmpty());
    fireAndForget(tab->signOut(), "sign-out");
    settle();
    QTest::keyClick(host->top(), Qt::Key_Return);
    settle();
    // The list holds one entry after two rounds, so the cancelled one added nothing and the
    // confirmed one signed out once.
    EXPECT_EQ(calls, QStringList{QStringLiteral("logout")});
}

TEST_F(SettingsPagesTest, AChatNoticeShowsItsActionOnlyWithALabelAndAnAction)
{
    int dismissed = 0;
    int acted = 0;
    // Has a label but neither a dismiss callback nor an action, so it gets no buttons: a label
    // alone must not show a button that does nothing.
    LinkedDeviceChatNotice bare(QStringLiteral("Update required"), {}, QStringLiteral("View"), {});
    EXPECT_EQ(bare.actionButton(), nullptr);
    EXPECT_EQ(bare.closeButton(), nullptr);
    LinkedDeviceChatNotice full(QStringLiteral("Added a computer"), [&] { ++dismissed; }, QStringLiteral("View"), [&] { ++acted; });
    ASSERT_NE(full.actionButton(), nullptr);
    ASSERT_NE(full.closeButton(), nullptr);
    EXPECT_EQ(full.actionButton()->objectName(), QStringLiteral("linked-device-notice-action"));
    // click() works on an enabled button that was never shown, so the notice needs no window.
    // Separate counters show that each button runs its own callback, once.
    full.actionButton()->click();
    full.closeButton()->click();
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(dismissed, 1);
}

} // namespace
} // namespace kavo::test
