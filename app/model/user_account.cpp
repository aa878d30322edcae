// Reading and writing the signed-in account.
#include "model/user_account.h"

#include "base/json.h"
#include "model/profile_fields.h"
#include "model/record_fields.h"

namespace kavo {

using namespace record_fields;

UserAccount UserAccount::fromJson(const Json& json)
{
    requireObject(json, "Account");
    UserAccount account;
    account.id = requiredText(json, "id");
    account.username = requiredText(json, "username");
    account.displayName = optionalText(json, "display_name");
    account.publicKey = optionalText(json, "public_key").value_or(QString());
    account.avatarPreset = normalizeAvatarPreset(memberOrNull(json, "avatar_preset"));
    account.avatarImage = nonBlankTrimmed(json, "avatar_image");
    account.notificationPreferences = NotificationPreferences::fromJson(memberOrNull(json, "notification_preferences"));
    account.personalDetails = PersonalDetails::fromJson(memberOrNull(json, "personal_details"));
    account.profileSignature = readProfileSignature(memberOrNull(json, "profile_signature"));
    return account;
}

Json UserAccount::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["username"] = username;
    json["display_name"] = displayName ? Json(*displayName) : Json();
    json["personal_details"] = personalDetails.toJson();
    json["profile_signature"] = profileSignature;
    json["public_key"] = publicKey;
    json["avatar_preset"] = avatarPreset;
    json["avatar_image"] = avatarImage ? Json(*avatarImage) : Json();
    json["notification_preferences"] = notificationPreferences.toJson();
    return json;
}

QString UserAccount::name() const
{
    return displayNameOrUsername(displayName, username);
}

} // namespace kavo
