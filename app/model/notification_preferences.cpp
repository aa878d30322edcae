// JSON form of the notification choices.
#include "model/notification_preferences.h"

#include "base/json.h"

namespace kavo {
namespace {

bool choice(const Json& value, const char* key)
{
    const Json* member = jsonMember(value, key);
    return !(member && member->is_boolean() && !member->get<bool>());
}

bool isBool(const Json& value, const char* key)
{
    const Json* member = jsonMember(value, key);
    return member && member->is_boolean();
}

} // namespace

NotificationPreferences NotificationPreferences::fromJson(const Json& value)
{
    NotificationPreferences prefs;
    prefs.groupMessages = choice(value, "group_messages");
    prefs.audioCalls = choice(value, "audio_calls");
    prefs.videoCalls = choice(value, "video_calls");
    prefs.showcaseUpdates = choice(value, "showcase_updates");
    prefs.gameInvites = choice(value, "game_invites");
    prefs.hasGameInvites = isBool(value, "game_invites");
    return prefs;
}

Json NotificationPreferences::toJson() const
{
    Json json = Json::object();
    json["group_messages"] = groupMessages;
    json["audio_calls"] = audioCalls;
    json["video_calls"] = videoCalls;
    json["showcase_updates"] = showcaseUpdates;
    if (hasGameInvites) json["game_invites"] = gameInvites;
    return json;
}

bool NotificationPreferences::isComplete(const Json& value)
{
    return value.is_object() && isBool(value, "group_messages") && isBool(value, "audio_calls") &&
           isBool(value, "video_calls") && isBool(value, "showcase_updates");
}

} // namespace kavo
