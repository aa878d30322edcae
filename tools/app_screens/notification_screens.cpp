// The notification and sound settings of the real root on a primary session: the notifications section
// with push off, on with the game rows, and on without the system's permission; the sounds overview over
// a native side holding choices, and the message sound's page without a native side.
#include "app_screens_fixture.h"
#include "base/json.h"
#include "entry/kavo_private_chat_app.h"
#include "model/notification_preferences.h"
#include "platform/sounds_channel.h"
#include "session/app_state.h"
#include "settings/verad_settings_destinations.h"

#include <QVariantMap>

using namespace kavo;

namespace app_screens {
namespace {

// A native side that holds the choices the overview shows.
class HeldSoundsChannel final : public SoundsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant) override
    {
        if (method != u"get") co_return QVariant();
        const auto entry = [](const char* id, const char* label) {
            return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("label"), QString::fromUtf8(label)},
                               {QStringLiteral("filename"), QString(QString::fromLatin1(id) + QStringLiteral(".ogg"))}};
        };
        co_return QVariantMap{{QStringLiteral("message"), entry("harbor-bells", "Harbor bells")},
                              {QStringLiteral("video"), entry("pulse", "Pulse")}};
    }
};

// The notifications section after the push switch and the account's choices were set.
void openNotifications(KavoPrivateChatApp& root, bool push, bool permission, bool gameInvites)
{
    openSettingsDestination(root, VeradSettingsDestination::notifications);
    AppState& state = root.state();
    state.onboarding().pushNotificationsEnabled = push;
    state.onboarding().notificationPermissionGranted = permission;
    if (state.session().user) {
        NotificationPreferences choices = NotificationPreferences::fromJson(
            parseJson(gameInvites ? QByteArray(R"({"video_calls":false,"game_invites":true})") : QByteArray(R"({"video_calls":false})")));
        state.session().user->notificationPreferences = choices;
    }
    state.notifyFeatureChange(StateSlice::onboarding | StateSlice::session);
    settle();
    finishScreenAnimations(root);
}

void openSounds(KavoPrivateChatApp& root, bool held, const QString& category = {})
{
    root.state().devices().sounds = held ? std::make_shared<HeldSoundsChannel>() : missingSoundsChannel();
    openSettingsDestination(root, VeradSettingsDestination::appearance);
    tapSettingsRow(root, QStringLiteral("preference-sounds"));
    if (!category.isEmpty()) tapSettingsRow(root, QStringLiteral("sound-category-") + category);
    settle();
    finishScreenAnimations(root);
}

} // namespace

void addNotificationScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures[QStringLiteral("notifications")] = {{1100, 760}, [](KavoPrivateChatApp& r) { openNotifications(r, false, true, false); }};
    fixtures[QStringLiteral("notifications-games")] = {{1100, 760}, [](KavoPrivateChatApp& r) { openNotifications(r, true, true, true); }};
    fixtures[QStringLiteral("notifications-not-allowed")] = {{1100, 760}, [](KavoPrivateChatApp& r) {
        openNotifications(r, true, false, false);
    }};
    fixtures[QStringLiteral("sounds")] = {{1100, 720}, [](KavoPrivateChatApp& r) { openSounds(r, true); }};
    fixtures[QStringLiteral("sounds-message")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openSounds(r, false, QStringLiteral("message"));
    }};
}

} // namespace app_screens
