// The server's account routes.
#include "server/profile_routes.h"

#include "server/route_replies.h"

#include <QUrl>

namespace kavo::server {
namespace {

const QString kContacts = QStringLiteral("/contacts/");

const char* const kChoices[] = {"group_messages", "audio_calls", "video_calls", "showcase_updates"};

// Every choice on, as an account starts.
Json defaultChoices()
{
    Json choices = Json::object();
    for (const char* key : kChoices) choices[key] = true;
    return choices;
}

} // namespace

ProfileRoutes::ProfileRoutes(RouteTable& server)
{
    server.route("POST", QStringLiteral("/users/profile"), [this](const Request& r) { return saveProfile(r); });
    server.route("POST", QStringLiteral("/users/notification-preferences"), [this](const Request& r) { return saveNotifications(r); });
    server.routePrefix("GET", kContacts, [this](const Request& r) { return capabilities(r); });
}

void ProfileRoutes::addUser(const QByteArray& token, const QString& userId, const QString& username)
{
    sessions_[token] = userId;
    addAccount(userId, username);
}

void ProfileRoutes::addAccount(const QString& userId, const QString& username)
{
    Profile& profile = profiles_[userId];
    profile.username = username;
    if (profile.notifications.is_null()) profile.notifications = defaultChoices();
}

Json ProfileRoutes::account(const QString& userId) const
{
    const Profile profile = profiles_.value(userId);
    return Json{{"id", userId},
                {"username", profile.username},
                {"display_name", profile.displayName},
                {"avatar_preset", profile.avatarPreset},
                {"avatar_image", profile.avatarImage},
                {"notification_preferences", profile.notifications.is_null() ? defaultChoices() : profile.notifications}};
}

Reply ProfileRoutes::saveProfile(const Request& request)
{
    const QString userId = sessions_.value(request.bearer());
    if (userId.isEmpty()) return refusal(401, "Invalid token");
    const Json body = parseJson(request.body);
    if (!body.is_object()) return refusal(422, "profile fields required");
    Profile& profile = profiles_[userId];
    const bool named = body.contains("display_name");
    if (named) {
        const QString name = textOf(body, "display_name").trimmed();
        if (name.isEmpty() || name.size() > 64) return refusal(400, "display_name is invalid");
        profile.displayName = name;
    }
    if (body.contains("avatar_image")) {
        if (!body["avatar_image"].is_string()) return refusal(400, "avatar_image is invalid");
        profile.avatarImage = body["avatar_image"];
        // A picture of one's own replaces a preset; a preset comes with its picture.
        profile.avatarPreset = body.contains("avatar_preset") ? body["avatar_preset"] : Json();
    }
    Json answer{{"user", account(userId)}};
    if (named) answer["display_name_updated"] = true;
    return Reply::json(dumpJson(answer));
}

Reply ProfileRoutes::saveNotifications(const Request& request)
{
    const QString userId = sessions_.value(request.bearer());
    if (userId.isEmpty()) return refusal(401, "Invalid token");
    const Json body = parseJson(request.body);
    if (!body.is_object()) return refusal(422, "notification preferences required");
    Profile& profile = profiles_[userId];
    if (profile.notifications.is_null()) profile.notifications = defaultChoices();
    // Only the known choices, and only as booleans.
    for (const char* key : kChoices)
        if (body.contains(key) && body[key].is_boolean()) profile.notifications[key] = body[key];
    if (body.contains("game_invites") && body["game_invites"].is_boolean()) profile.notifications["game_invites"] = body["game_invites"];
    return Reply::json(dumpJson(Json{{"notification_preferences", profile.notifications}}));
}

Reply ProfileRoutes::capabilities(const Request& request) const
{
    const QStringList parts = request.path.mid(kContacts.size()).split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[1] != u"capabilities") return refusal(404, "Not Found");
    if (!profiles_.contains(QUrl::fromPercentEncoding(parts[0].toUtf8()))) return refusal(404, "User not found");
    return Reply::json(dumpJson(Json{{"voice", true}}));
}

} // namespace kavo::server
