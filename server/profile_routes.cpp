// The server's account routes.
#include "server/profile_routes.h"

#include "server/request_reader.h"
#include "server/route_replies.h"

#include <QUrl>

namespace kavo::server {
namespace {

const QString kContacts = QStringLiteral("/contacts/");

// These keys start as true and are the ones saveNotifications loops over; game_invites is handled
// apart and is missing from an account's choices until a boolean is sent for it.
const char* const kChoices[] = {"group_messages", "audio_calls", "video_calls", "showcase_updates"};

// Every choice on, as an account starts.
Json defaultChoices()
{
    Json choices = Json::object();
    for (const char* key : kChoices) choices[key] = true;
    return choices;
}

// A signature is one line of at most 160 characters.
bool validSignature(const QString& text)
{
    // Counted in code points, so a character that takes two QString units counts once. An empty
    // text passes, which lets a user clear the signature.
    const QList<uint> points = text.toUcs4();
    if (points.size() > 160) return false;
    // Control characters, tab and line feed among them, and the Unicode line and paragraph
    // separators are refused, which keeps the text on one line.
    for (const uint c : points)
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029) return false;
    return true;
}

// The details kept as sent when each member is absent, null or of its kind: an age of 1 to 120, a known
// gender, a country and a city of at most 64 characters.
bool validPersonalDetails(const Json& details)
{
    if (!details.is_object()) return false;
    for (const auto& [key, value] : details.items()) {
        if (value.is_null()) continue;
        if (key == "age") {
            // The type is tested first because get would throw on a string. 30 passes; 30.0 and
            // "30" do not.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::int64_t>() > 120) return false;
        } else if (key == "gender") {
            if (!value.is_string() || (value != "" && value != "male" && value != "female" && value != "other")) return false;
        } else if (key == "country" || key == "city") {
            // Trimming serves only the length test: saveProfile stores the text with its outer
            // spaces.
            if (!value.is_string() || QString::fromStdString(value.get<std::string>()).trimmed().size() > 64) return false;
        } else {
            // One unknown key refuses the whole object.
            return false;
        }
    }
    return true;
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

// Also runs for an account that exists already: the username is replaced, while the rest of the
// profile stays. Choices are filled only when null, so a further session does not reset saved
// ones.
void ProfileRoutes::addAccount(const QString& userId, const QString& username)
{
    Profile& profile = profiles_[userId];
    profile.username = username;
    if (profile.notifications.is_null()) profile.notifications = defaultChoices();
}

Json ProfileRoutes::account(const QString& userId) const
{
    // value() hands back a copy, or a default Profile for an unknown id without storing one, which
    // is why the choices need their fallback here.
    const Profile profile = profiles_.value(userId);
    return Json{{"id", userId},
                {"username", profile.username},
                {"display_name", profile.displayName},
                {"personal_details", profile.personalDetails},
                {"profile_signature", profile.signature},
                {"avatar_preset", profile.avatarPreset},
                {"avatar_image", profile.avatarImage},
                {"notification_preferences", profile.notifications.is_null() ? defaultChoices() : profile.notifications}};
}

// Checks the session, then each field that was sent, and stores the result once at the end. The
// first invalid field ends the request.
Reply ProfileRoutes::saveProfile(const Request& request)
{
    const QString userId = sessions_.value(request.bearer());
    if (userId.isEmpty()) return refusal(401, "Invalid token");
    const Json body = requestObject(request.body);
    if (!body.is_object()) return refusal(422, "profile fields required");
    // Changed on a copy: a refused field leaves every other one as it was.
    Profile profile = profiles_.value(userId);
    const bool named = body.contains("display_name");
    if (named) {
        const QString name = textOf(body, "display_name").trimmed();
        if (name.isEmpty() || name.size() > 64) return refusal(400, "display_name is invalid");
        profile.displayName = name;
    }
    // The preset is read only together with a picture: avatar_preset sent alone changes nothing.
    if (body.contains("avatar_image")) {
        if (!body["avatar_image"].is_string()) return refusal(400, "avatar_image is invalid");
        profile.avatarImage = body["avatar_image"];
        // A picture of one's own replaces a preset; a preset comes with its picture.
        profile.avatarPreset = body.contains("avatar_preset") ? body["avatar_preset"] : Json();
    }
    const bool signed_ = body.contains("profile_signature");
    if (signed_) {
        const Json& sent = body["profile_signature"];
        const QString text = sent.is_string() ? QString::fromStdString(sent.get<std::string>()).trimmed() : QString();
        // The kind is tested separately because anything but a string has become an empty text,
        // which validSignature would accept.
        if (!sent.is_string() || !validSignature(text)) return refusal(400, "profile_signature is invalid");
        profile.signature = text;
    }
    const bool detailed = body.contains("personal_details");
    if (detailed) {
        if (!validPersonalDetails(body["personal_details"])) return refusal(400, "personal_details is invalid");
        // Replaced, not merged: with age and city stored, sending only a city drops the age.
        profile.personalDetails = body["personal_details"];
    }
    // Must come before account(), which reads the stored profile for the answer.
    profiles_[userId] = profile;
    Json answer{{"user", account(userId)}};
    if (named) answer["display_name_updated"] = true;
    if (signed_) answer["profile_signature_updated"] = true;
    if (detailed) answer["personal_details_updated"] = true;
    return Reply::json(dumpJson(answer));
}

Reply ProfileRoutes::saveNotifications(const Request& request)
{
    const QString userId = sessions_.value(request.bearer());
    if (userId.isEmpty()) return refusal(401, "Invalid token");
    const Json body = requestObject(request.body);
    if (!body.is_object()) return refusal(422, "notification preferences required");
    // Changed in place, unlike in saveProfile, because nothing after this point refuses: a choice
    // of another kind is skipped and the rest are still saved.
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
    // Split before decoding, so a slash still encoded in the path stays inside the id.
    // "/contacts/u7/capabilities" leaves "u7" and "capabilities"; more or fewer parts answer 404.
    const QStringList parts = request.path.mid(kContacts.size()).split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[1] != u"capabilities") return refusal(404, "Not Found");
    if (!profiles_.contains(QUrl::fromPercentEncoding(parts[0].toUtf8()))) return refusal(404, "User not found");
    return Reply::json(dumpJson(Json{{"voice", true}}));
}

} // namespace kavo::server
