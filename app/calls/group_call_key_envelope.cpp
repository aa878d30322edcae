// Every field is read as the type JSON wrote it (group_call_fields.h): an integer only when written as one.
#include "calls/group_call_key_envelope.h"

#include "base/errors.h"
#include "base/json.h"
#include "calls/group_call_fields.h"

#include <cstring>
#include <limits>
#include <optional>

namespace kavo {
namespace {

// Checks an invitation against the group as it is known here, then checks the opened envelope
// against both and builds the media key from it. checkedGroupCallInvitation() comes first; the
// owner and expiry it returns are what groupCallKeyFromEnvelope() compares the clear text with.
// Both test the expiry with inKeyWindow() and refuse by throwing FormatError.
bool inKeyWindow(std::int64_t expiresAtSeconds, Timestamp now)
{
    // Compared in milliseconds: after now and at most 30 minutes ahead.
    const std::int64_t maxSeconds = std::numeric_limits<std::int64_t>::max() / 1'000'000;
    // Keeps the factor 1000 below, and the factor 1'000'000 used later for the key's expiry, from
    // overflowing; the bound is 9,223,372,036,854 seconds.
    if (expiresAtSeconds > maxSeconds || expiresAtSeconds < -maxSeconds) return false;
    const std::int64_t endMillis = expiresAtSeconds * 1000;
    // With now at 1,000,500 ms, second 1000 is already over and 1001 still counts; with a lifetime
    // of 1800 seconds, 2800 is the last one accepted.
    return now.millis() < endMillis && endMillis <= now.millis() + GroupCallCrypto::maxKeyLifetimeSeconds * 1000;
}

} // namespace

GroupCallSealedKey checkedGroupCallInvitation(const Json& invitation, const GroupCallGroup& group, const QString& userId,
                                              Timestamp now)
{
    const std::optional<std::int64_t> revision = groupCallInteger(invitation, "revision");
    // The fields are read as optionals, so an absent one differs from the group's value and is
    // refused like a wrong one.
    if (!group.allows(userId) || groupCallText(invitation, "group_id") != group.id || revision != group.revision ||
        groupCallText(invitation, "status") != QStringLiteral("active"))
        throw FormatError("Stale group invitation");
    const std::optional<std::int64_t> expiresAt = groupCallInteger(invitation, "expires_at");
    if (!expiresAt || !inKeyWindow(*expiresAt, now)) throw FormatError("Media key expired");
    const std::optional<QString> ownerId = groupCallText(invitation, "owner_id");
    const GroupCallMember* owner = ownerId ? group.member(*ownerId) : nullptr;
    if (!owner) throw FormatError("Unknown call owner");
    // The key must be the one the group holds for this owner, so an invitation cannot bring in a
    // key of its own.
    if (groupCallText(invitation, "owner_public_key") != owner->publicKey) throw FormatError("Owner key changed");
    return GroupCallSealedKey{owner->id, owner->publicKey, groupCallText(invitation, "ciphertext").value_or(QString()), *expiresAt};
}

std::shared_ptr<GroupCallKey> groupCallKeyFromEnvelope(const QString& clearText, const Json& invitation,
                                                       const GroupCallGroup& group, const QString& userId,
                                                       const GroupCallSealedKey& sealed, Timestamp now)
{
    const Json clear = parseJson(clearText);
    if (!clear.is_object()) throw FormatError("Media key envelope is not an object");
    // call_id has to be present before it is compared, since two absent optionals would count as
    // equal.
    const bool bound = groupCallText(invitation, "call_id").has_value() && groupCallInteger(clear, "v") == 1 &&
                       groupCallText(clear, "type") == QStringLiteral("group-video-key") &&
                       groupCallText(clear, "call_id") == groupCallText(invitation, "call_id") &&
                       groupCallText(clear, "group_id") == group.id && groupCallInteger(clear, "revision") == group.revision &&
                       groupCallText(clear, "sender_id") == sealed.ownerId && groupCallText(clear, "recipient_id") == userId &&
                       groupCallText(clear, "key_id") == groupCallText(invitation, "key_id") &&
                       groupCallInteger(clear, "expires_at") == sealed.expiresAt;
    if (!bound) throw FormatError("Media key binding mismatch");
    // Tested again with the time given to this call, as the key may run out while its envelope is
    // being opened.
    if (!inKeyWindow(sealed.expiresAt, now)) throw FormatError("Media key expired");
    const std::optional<QString> mediaKey = groupCallText(clear, "media_key");
    if (!mediaKey) throw FormatError("Invalid media key");
    // Without the abort option Qt skips characters outside the alphabet and would return bytes
    // from damaged text; with it such text gives no result.
    const auto decoded = QByteArray::fromBase64Encoding(mediaKey->toLatin1(), QByteArray::Base64UrlEncoding |
                                                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw FormatError("Invalid media key");
    QByteArray bytes = *decoded;
    auto key = std::make_shared<GroupCallKey>(groupCallText(clear, "call_id").value_or(QString()), group.id, group.revision,
                                              sealed.ownerId, groupCallText(clear, "key_id").value_or(QString()),
                                              Timestamp::fromMicros(sealed.expiresAt * 1'000'000), bytes);
    // The decoded copy goes the way of a destroyed key.
    std::memset(bytes.data(), 0, static_cast<size_t>(bytes.size()));
    return key;
}

} // namespace kavo
