// The signed-in user's own profile, as the server describes it and the session caches it.
#pragma once

#include "base/json_fwd.h"
#include "model/notification_preferences.h"
#include "model/personal_details.h"

#include <QString>

#include <optional>

namespace kavo {

struct UserAccount final {
    QString id;
    QString username;
    std::optional<QString> displayName;
    QString publicKey;
    int avatarPreset = 0;
    std::optional<QString> avatarImage;
    NotificationPreferences notificationPreferences;
    PersonalDetails personalDetails;
    QString profileSignature;

    // The rules of Contact::fromJson; missing or malformed preferences and details read as their defaults.
    [[nodiscard]] static UserAccount fromJson(const Json& json);
    // "id", "username", "display_name", "personal_details", "profile_signature", "public_key",
    // "avatar_preset", "avatar_image", "notification_preferences".
    [[nodiscard]] Json toJson() const;
    // The trimmed display name when it is not blank, else the username.
    [[nodiscard]] QString name() const;

    friend bool operator==(const UserAccount&, const UserAccount&) = default;
};

} // namespace kavo
