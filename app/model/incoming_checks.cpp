// Group envelope binding and media manifest checks of incoming deliveries.
#include "model/incoming_checks.h"

#include "base/errors.h"
#include "base/json.h"
#include "model/json_values.h"
#include "model/media_attachment.h"

namespace kavo {
namespace {

constexpr qsizetype kMaxGroupBodyLength = 4000;

const Json& member(const Json& object, const char* key)
{
    // Static, so the returned reference stays valid after the call. A missing member and an
    // explicit null look the same to callers.
    static const Json null;
    const Json* value = jsonMember(object, key);
    return value ? *value : null;
}

// Equality of decoded scalars: a number and a text with the same digits differ, two missing members match.
bool plainEqual(const Json& a, const Json& b)
{
    // Objects and arrays never match, not even identical ones, so a structured id or revision
    // fails the binding.
    if (a.is_structured() || b.is_structured()) return false;
    return a == b;
}

// The text a value shows when joined into an id.
std::string idPart(const Json& value)
{
    // A text is taken as it is, since dumping it would add quotation marks to the id.
    if (value.is_string()) return value.get<std::string>();
    return dumpJson(value).toStdString();
}

Json decodeObject(const QString& plaintext, const char* what)
{
    Json value = parseJson(plaintext);
    if (!value.is_object()) throw FormatError(std::string(what) + " is not a JSON object");
    return value;
}

bool envelopeMatches(const Json& delivery, const Json& envelope)
{
    const Json& version = member(envelope, "v");
    // Compared as a double, so both 1 and 1.0 pass, while the text "1" does not.
    if (!version.is_number() || version.get<double>() != 1.0) return false;
    if (!plainEqual(member(envelope, "group_id"), member(delivery, "group_id"))) return false;
    if (!plainEqual(member(envelope, "message_id"), member(delivery, "group_message_id"))) return false;
    if (!plainEqual(member(envelope, "revision"), member(delivery, "group_revision"))) return false;
    if (!plainEqual(member(envelope, "sender_id"), member(delivery, "sender_id"))) return false;
    if (!plainEqual(member(envelope, "recipient_id"), member(delivery, "receiver_id"))) return false;
    const Json& burn = member(envelope, "burn_after_read");
    // The envelope must state the flag as a real boolean; a missing one is refused even when the
    // delivery's flag reads as false.
    if (!burn.is_boolean() || burn.get<bool>() != jsonBool(member(delivery, "burn_after_read"))) return false;
    const auto body = jsonString(member(envelope, "body"));
    // A body of exactly 4000 units passes, and an empty one does too, but it must be present as a
    // text.
    if (!body || body->size() > kMaxGroupBodyLength) return false;
    const auto type = jsonString(member(delivery, "message_type"));
    if (!type || (*type != u"text" && *type != u"image" && *type != u"video" && *type != u"file")) return false;
    if (*type != u"text" &&
        (!plainEqual(member(envelope, "type"), member(delivery, "message_type")) ||
         !member(envelope, "attachment").is_object()))
        return false;
    // Each member's copy of a group message carries its own id: the group message id, ":", the receiver.
    const std::string expectedId = idPart(member(envelope, "message_id")) + ":" + idPart(member(delivery, "receiver_id"));
    // For message id "m1" and receiver 7 only the text "m1:7" is accepted. The type test comes
    // first because get_ref throws on a value that is not a string.
    const Json& id = member(delivery, "id");
    return id.is_string() && id.get_ref<const std::string&>() == expectedId;
}

} // namespace

Json validateGroupEnvelope(const Json& delivery, const QString& plaintext)
{
    Json envelope = decodeObject(plaintext, "Group envelope");
    if (!envelopeMatches(delivery, envelope)) throw FormatError("Group envelope does not match delivery");
    return envelope;
}

MediaAttachment parseIncomingMedia(const Json& delivery, const QString& plaintext)
{
    Json manifest = decodeObject(plaintext, "Media manifest");
    std::optional<Json> envelope;
    if (!member(delivery, "group_id").is_null()) {
        envelope = validateGroupEnvelope(delivery, plaintext);
        // This copies the attachment out of the envelope, so erasing it there later leaves the
        // manifest intact.
        manifest = member(*envelope, "attachment");
    }
    MediaAttachment media = MediaAttachment::fromJson(manifest);
    // Direct and group media both pass this check, which ties the decrypted kind and media id to
    // those the delivery names.
    if (!plainEqual(Json(toWire(media.kind)), member(delivery, "message_type")) ||
        !plainEqual(Json(media.mediaId), member(delivery, "media_id")))
        throw FormatError("Media manifest does not match delivery");
    if (envelope) {
        // The attachment now lives in the media object, so the envelope kept for groupMessageData
        // carries only the remaining members.
        envelope->erase("attachment");
        media.setGroupEnvelope(*envelope);
    }
    return media;
}

} // namespace kavo
