// The people records of the contact list: a contact (or any user described the same way) and a request.
#pragma once

#include "base/json_fwd.h"

#include <QString>

#include <optional>

namespace kavo {

struct Contact final {
    QString id;
    QString username;
    std::optional<QString> displayName; // as the server sent it, not trimmed
    QString publicKey;                  // empty when the server has none
    int avatarPreset = 0;
    std::optional<QString> avatarImage; // trimmed base64 picture, none when blank
    QString note;                       // the signed-in user's own trimmed note
    QString profileSignature;

    // FormatError when "id" or "username" is missing or not a text, or an optional text member has
    // another type. Invalid presets and signatures read as 0 and the empty text.
    [[nodiscard]] static Contact fromJson(const Json& json);
    // The same member names in field order, so a stored copy reads back equal.
    [[nodiscard]] Json toJson() const;
    // The trimmed display name when it is not blank, else the username.
    [[nodiscard]] QString name() const;

    friend bool operator==(const Contact&, const Contact&) = default;
};

struct ContactInvite final {
    QString id; // the request's id
    QString username;
    std::optional<QString> displayName;
    int avatarPreset = 0;
    std::optional<QString> avatarImage;

    // As Contact; a present "public_key" must be a text but is not kept.
    [[nodiscard]] static ContactInvite fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;

    friend bool operator==(const ContactInvite&, const ContactInvite&) = default;
};

} // namespace kavo
