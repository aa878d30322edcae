// The notifications section against the fake server: the push switch with its confirmation, the option
// rows following push and a running save, the game rows following the server's game-invitation choice,
// the "not allowed" footer, and saves the server refuses.
#include "home/home_views.h"
#include "session/profile_settings.h"
#include "settings/frontend_settings_screen.h"
#include "settings/verad_notification_settings.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_switch_row.h"
#include "tests/session/session_fakes.h"
#include "tests/settings/settings_pages_fixture.h"
#include "tests/support/pump_until.h"
#include "texts/local_text.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

const QString preferencesPath = QStringLiteral("/users/notification-preferences");
// The object names of the five choice rows. The tests use them to find the switches, so they must
// match the names that the section gives its rows.
const char* const optionKeys[] = {"groupMessageNotifications", "audioCallNotifications", "videoCallNotifications",
                                  "showcaseUpdateNotifications", "gameInviteNotifications"};

// Joins the session tests' fake server with the window and the scripted actions of the settings
// pages, so that a tap on a switch can run through the real ProfileSettings to a request.
class NotificationSettingsTest : public SettingsPagesOn<SessionTest> {
protected:
    void TearDown() override
    {
        // The order matters: the section in the window works with the profile service, and the
        // service was built on the state and lifecycle of the base. Each goes before what it
        // depends on.
        window_.reset();
        profile.reset();
        SettingsPagesOn<SessionTest>::TearDown();
    }

    // Signed in on the fake server with all five choices on, game invitations known to the server.
    AppState& signedInOnServer(bool push = true, bool gameInvitesKnown = true)
    {
        // A test with several cases comes here again with the last case's service still alive. It
        // is dropped before start() runs, since it was built on the state used until then.
        profile.reset();
        AppState& state = start();
        signIn();
        // An object without "game_invites" stands for a server that does not know this choice. The
        // other choices are missing in both variants and count as on.
        state.session().user->notificationPreferences = NotificationPreferences::fromJson(
            parseJson(gameInvitesKnown ? QByteArray(R"({"game_invites":true})") : QByteArray("{}")));
        state.onboarding().pushNotificationsEnabled = push;
        state.onboarding().notificationPermissionGranted = push; // switched on, so the system was asked
        profile = std::make_unique<ProfileSettings>(state, *lifecycle, nullptr);
        // The state gets a plain pointer; the fixture stays the owner and must keep the service
        // alive while a page can use it.
        state.features().profileSettings = profile.get();
        withActions(state);
        actions_->setPushNotificationsEnabled = [this, &state](bool on) -> QCoro::Task<void> {
            calls << (on ? QStringLiteral("push on") : QStringLiteral("push off"));
            // The fake changes the state as a successful switch would, and notifies so that the
            // open section follows. Switching on also grants the permission; switching off leaves
            // the permission as it was.
            state.onboarding().pushNotificationsEnabled = on;
            if (on) state.onboarding().notificationPermissionGranted = true;
            state.notifyFeatureChange(StateSlice::onboarding);
            co_return;
        };
        return state;
    }

    VeradNotificationSettings* showSection(AppState& state)
    {
        return show<VeradNotificationSettings>(state, [](const ScreenContext& c) { return new VeradNotificationSettings(c); });
    }

    [[nodiscard]] VeradSettingsSwitchRow* option(const QString& key) const { return find<VeradSettingsSwitchRow>(key); }
    [[nodiscard]] NotificationPreferenceTiles* tiles() const { return find<NotificationPreferenceTiles>({}); }

    // The first settle lets the dialog appear, the last one lets its answer take effect. A failed
    // ASSERT in here leaves only this helper, and the calling test goes on.
    void tapDialogButton(const char* key)
    {
        settle();
        VeradOverlay* dialog = window_->findChild<VeradOverlayHost*>()->top();
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        button->click();
        settle();
    }

    // Made anew by each signedInOnServer(); the state's features point to it.
    std::unique_ptr<ProfileSettings> profile;
};

TEST_F(NotificationSettingsTest, OptionRowsAreOffAndDisabledWhilePushIsOffOrNotAllowedOrASaveRuns)
{
    struct Case {
        const char* name;
        bool push;
        bool permission;
        bool saving;
        bool pushing; // what the push switch and the choices that are on show
        bool enabled;
    };
    const Case cases[] = {
        {"push on", true, true, false, true, true},
        {"push off: choices kept, shown off", false, false, false, false, false},
        {"not allowed by the system: off as the footer says", true, false, false, false, false},
        {"a save runs", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = signedInOnServer(c.push);
        // Overrides what signedInOnServer() set, where the permission simply follows push. The
        // case "not allowed by the system" needs push on with the permission missing.
        state.onboarding().notificationPermissionGranted = c.permission;
        // One choice is off by the user's own wish, so the loop can tell a row that is off by
        // choice from one that is off because nothing is pushed.
        state.session().user->notificationPreferences.videoCalls = false;
        // The busy flag is set by hand, so the case shows a running save without any request.
        state.profile().notificationPrefsBusy = c.saving;
        showSection(state);

        // The push switch shows what really arrives, not the stored flag: with push on and no
        // permission it reads off.
        EXPECT_EQ(find<PushNotificationTile>({})->row()->value(), c.pushing);
        for (const char* key : optionKeys) {
            SCOPED_TRACE(key);
            VeradSettingsSwitchRow* row = option(QString::fromLatin1(key));
            ASSERT_NE(row, nullptr);
            // With push on, the video row is off but still enabled. With push off, all five rows
            // are off and disabled, although the stored choices are unchanged.
            const bool on = std::string(key) != "videoCallNotifications";
            // The switch and its subtitle say alike whether the choice is pushed.
            EXPECT_EQ(row->value(), on && c.pushing);
            EXPECT_EQ(row->accessibleDetail(), on && c.pushing ? QStringLiteral("On") : QStringLiteral("Off"));
            EXPECT_EQ(row->enabled(), c.enabled);
        }
        // Closes the section before the next case replaces the service and the state under it.
        window_.reset();
    }
}

TEST_F(NotificationSettingsTest, GameRowsFollowTheServersGameInvitationChoice)
{
    struct Case {
        const char* name;
        bool known;
        bool registered;
        bool invitesShown;
        bool turnShown;
    };
    const Case cases[] = {
        {"known, with the hall's row", true, true, true, true},
        {"known, no hall", true, false, true, false},
        {"not known", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts how often the tile is built. It is declared inside the loop and captured by
        // reference, so the window that can call the factory is closed before the case ends.
        int made = 0;
        AppState& state = signedInOnServer(true, c.known);
        if (c.registered)
            HomeViews::of(state).gameTurnPushTile = [&made](const ScreenContext&) -> QWidget* {
                ++made;
                auto* tile = new QWidget;
                tile->setObjectName(QStringLiteral("gameTurnNotifications"));
                return tile;
            };
        showSection(state);

        // The row is looked up and used in all three cases: when the choice is not known the row
        // still exists and is just hidden.
        EXPECT_EQ(!option(QStringLiteral("gameInviteNotifications"))->isHidden(), c.invitesShown);
        QWidget* turn = tiles()->gameTurnTile();
        // The turn tile needs both a registered factory and a server that knows game invitations.
        // In the third case the factory is there, yet no tile is made.
        EXPECT_EQ(turn != nullptr, c.turnShown);
        if (turn) {
            // Right after the invitations row, changes allowed while push is on.
            QWidget* card = option(QStringLiteral("gameInviteNotifications"))->parentWidget();
            // Only direct children are compared, because widgets nested inside a row would shift
            // the positions.
            const auto children = card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            EXPECT_EQ(children.indexOf(turn), children.indexOf(option(QStringLiteral("gameInviteNotifications"))) + 1);
            EXPECT_TRUE(turn->isEnabled());
            // The tile comes from elsewhere and knows nothing of push, so the section has to
            // disable it from outside when push goes off.
            state.onboarding().pushNotificationsEnabled = false;
            state.notifyFeatureChange(StateSlice::onboarding);
            EXPECT_FALSE(turn->isEnabled());
            // Made once: it reads its own setting when it is made.
            EXPECT_EQ(made, 1);
        }
        window_.reset();
    }
}

TEST_F(NotificationSettingsTest, ASaveShowsTheServersRecordOrTheFailureWithTheUnchangedValues)
{
    struct Case {
        const char* name;
        FakeReply reply;
        const char* errorKey; // none: saved
    };
    // The last case answers with the very value that was asked for but leaves out the other
    // choices. Such a record is not taken over even in part, and the user sees a general error.
    const Case cases[] = {
        {"confirmed",
         FakeReply::json(R"({"notification_preferences":{"group_messages":false,"audio_calls":true,)"
                         R"("video_calls":true,"showcase_updates":true,"game_invites":true}})"),
         nullptr},
        {"refused", FakeReply::json(R"({"detail":"Too many authentication attempts"})", 429), "credentialsRateLimited"},
        {"incomplete answer", FakeReply::json(R"({"notification_preferences":{"group_messages":false}})"), "genericError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = signedInOnServer();
        server.route("POST", preferencesPath, c.reply);
        // Holding the route keeps the request open, so the test can look at the section in the
        // middle of a save.
        server.hold("POST", preferencesPath);
        showSection(state);
        VeradSettingsSwitchRow* groups = option(QStringLiteral("groupMessageNotifications"));

        groups->tap();
        // The request goes out asynchronously, so the test waits until the server holds it before
        // looking at the rows.
        ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
        // While it runs every row waits, and the switch has not moved yet.
        EXPECT_FALSE(option(QStringLiteral("audioCallNotifications"))->enabled());
        EXPECT_TRUE(groups->value());
        server.unhold("POST", preferencesPath);
        server.releaseHeld();
        // The flag falls on success and on failure alike, so this wait serves all cases. The
        // settle after it lets the rows catch up.
        ASSERT_TRUE(pumpUntil([&] { return !state.profile().notificationPrefsBusy; }));
        settle();

        // The request carries the new value in each case, so a switch that stays on below is due
        // to the answer and not to a missing request.
        EXPECT_EQ(parseJson(server.requests().back().body)["group_messages"], Json(false));
        // The same row object is read before and after the save, so the section must update its
        // rows in place and not build new ones.
        EXPECT_EQ(groups->value(), c.errorKey == nullptr ? false : true);
        EXPECT_EQ(state.session().user->notificationPreferences.groupMessages, c.errorKey == nullptr ? false : true);
        EXPECT_TRUE(groups->enabled());
        const std::optional<QString> error = tiles()->errorText();
        if (c.errorKey) {
            ASSERT_TRUE(error);
            EXPECT_EQ(*error, state.t().call(QString::fromLatin1(c.errorKey)));
            auto* footer = find<VeradSettingsParagraph>(QStringLiteral("notification-preferences-error"));
            EXPECT_EQ(footer->text(), *error);
            // The paragraph's visibility is decided on its parent, so that is where it is checked.
            EXPECT_FALSE(footer->parentWidget()->isHidden());
        } else {
            EXPECT_FALSE(error);
        }
        window_.reset();
    }
}

TEST_F(NotificationSettingsTest, TurningPushOnAsksFirstAndOffDoesNot)
{
    AppState& state = signedInOnServer(false);
    // A copy, not a reference, so it can show that a cancelled dialog changed nothing in the
    // record.
    const NotificationPreferences before = state.session().user->notificationPreferences;
    auto* push = showSection(state)->findChild<PushNotificationTile*>()->row();

    push->tap();
    tapDialogButton("verad-dialog-cancel");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(push->value());
    EXPECT_FALSE(state.onboarding().pushNotificationsEnabled);
    EXPECT_EQ(state.session().user->notificationPreferences, before);
    // The push switch goes through its own action; cancelling must not send the choices to the
    // server either.
    EXPECT_EQ(server.count("POST", preferencesPath), 0);

    push->tap();
    tapDialogButton("verad-dialog-confirm");
    EXPECT_EQ(calls, QStringList{QStringLiteral("push on")});
    EXPECT_TRUE(push->value());
    EXPECT_TRUE(option(QStringLiteral("groupMessageNotifications"))->enabled());

    push->tap();
    settle();
    // The host exists since the earlier dialogs, so a null top means that switching off opened no
    // question.
    EXPECT_EQ(VeradOverlayHost::find(push)->top(), nullptr);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("push on"), QStringLiteral("push off")}));
    EXPECT_FALSE(push->value());
}

TEST_F(NotificationSettingsTest, NotAllowedFooterShowsOnlyWhilePushIsOnWithoutThePermission)
{
    struct Case {
        bool push;
        bool permission;
        bool shown;
    };
    // Push off without the permission shows no footer: the permission only matters to a user who
    // wants notifications.
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "push " << c.push << ", permission " << c.permission);
        AppState& state = signedInOnServer(c.push);
        state.onboarding().notificationPermissionGranted = c.permission;
        VeradNotificationSettings* section = showSection(state);
        EXPECT_EQ(section->notAllowedShown(), c.shown);
        // The text is checked in all three cases, so the paragraph exists even while the section
        // does not show it.
        EXPECT_EQ(find<VeradSettingsParagraph>(QStringLiteral("notification-not-allowed"))->text(),
                  QStringLiteral("Not allowed by the system"));
        window_.reset();
    }
}

TEST_F(NotificationSettingsTest, TheSettingsScreenShowsItAsTheNotificationsSection)
{
    AppState& state = signedInOnServer();
    auto* screen = show<FrontendSettingsScreen>(
        state, [](const ScreenContext& c) { return new FrontendSettingsScreen(c, V2SettingsSection::notifications); });
    // The screen must build the section as its body for this value; another kind of body would
    // make the cast null.
    EXPECT_NE(qobject_cast<VeradNotificationSettings*>(screen->body()), nullptr);
}

} // namespace
} // namespace kavo::test
