// Reading and writing contacts and contact requests.
#include "model/contact.h"

#include "base/json.h"
#include "model/profile_fields.h"
#include "model/record_fields.h"

namespace kavo {

using namespace record_fields;

namespace {
// An absent text becomes an explicit null, so the member is still written, unlike an empty text,
// which stays "".
Json optionalJson(const std::optional<QString>& text) { return text ? Json(*text) : Json(); }
} // namespace

Contact Contact::fromJson(const Json& json)
{
    requireObject(json, "Contact");
    Contact contact;
    contact.id = requiredText(json, "id");
    contact.username = requiredText(json, "username");
    contact.displayName = optionalText(json, "display_name");
    // A missing key collapses to the empty text here, so toJson writes "" for it and not null.
    contact.publicKey = optionalText(json, "public_key").value_or(QString());
    // The raw member goes to the normaliser instead of a typed reader, so an odd preset does not
    // reject the whole contact.
    contact.avatarPreset = normalizeAvatarPreset(memberOrNull(json, "avatar_preset"));
    contact.avatarImage = nonBlankTrimmed(json, "avatar_image");
    // A note of blanks ends up empty. The display name above is kept untrimmed, and only name()
    // trims it for showing.
    contact.note = optionalText(json, "note").value_or(QString()).trimmed();
    contact.profileSignature = readProfileSignature(memberOrNull(json, "profile_signature"));
    return contact;
}

Json Contact::toJson() const
{
    // These names must stay those fromJson reads: a field added to only one of the two is lost
    // when a contact is stored and read back.
    Json json = Json::object();
    json["id"] = id;
    json["username"] = username;
    json["display_name"] = optionalJson(displayName);
    json["public_key"] = publicKey;
    json["avatar_preset"] = avatarPreset;
    json["avatar_image"] = optionalJson(avatarImage);
    json["note"] = note;
    json["profile_signature"] = profileSignature;
    return json;
}

QString Contact::name() const
{
    return displayNameOrUsername(displayName, username);
}

ContactInvite ContactInvite::fromJson(const Json& json)
{
    requireObject(json, "Contact request");
    ContactInvite invite;
    invite.id = requiredText(json, "id");
    invite.username = requiredText(json, "username");
    invite.displayName = optionalText(json, "display_name");
    (void)optionalText(json, "public_key"); // checked for its type only
    invite.avatarPreset = normalizeAvatarPreset(memberOrNull(json, "avatar_preset"));
    invite.avatarImage = nonBlankTrimmed(json, "avatar_image");
    return invite;
}

Json ContactInvite::toJson() const
{
    // No "public_key" is written because the record holds none, and fromJson accepts its absence.
    Json json = Json::object();
    json["id"] = id;
    json["username"] = username;
    json["display_name"] = optionalJson(displayName);
    json["avatar_preset"] = avatarPreset;
    json["avatar_image"] = optionalJson(avatarImage);
    return json;
}

} // namespace kavo
