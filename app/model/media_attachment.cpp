// Reading and writing the media manifest, with every number range-checked before it is kept.
#include "model/media_attachment.h"

#include "base/errors.h"
#include "base/json.h"

#include <cmath>

namespace kavo {
namespace {

[[noreturn]] void failMember(const char* member, const char* expected)
{
    throw FormatError(std::string("Media manifest member \"") + member + "\" must be " + expected);
}

const Json* present(const Json& json, const char* member)
{
    const Json* value = jsonMember(json, member);
    return value && !value->is_null() ? value : nullptr;
}

QString requiredAttachmentText(const Json& json, const char* member)
{
    const Json* value = present(json, member);
    if (!value || !value->is_string()) failMember(member, "a text");
    return *jsonString(*value);
}

QString optionalAttachmentText(const Json& json, const char* member, const QString& fallback)
{
    const Json* value = present(json, member);
    if (!value) return fallback;
    if (!value->is_string()) failMember(member, "a text");
    return *jsonString(*value);
}

// A real number is truncated like an integer, but only once it is known to fit.
std::optional<std::int64_t> truncatedInteger(const Json& value)
{
    if (value.is_number_integer() || value.is_number_unsigned()) return jsonInt64(value);
    if (!value.is_number_float()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d) || d <= -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(d));
}

std::int64_t requiredInteger(const Json& json, const char* member, std::int64_t min, std::int64_t max,
                             const char* expected)
{
    const Json* value = present(json, member);
    const auto number = value ? truncatedInteger(*value) : std::nullopt;
    if (!number || *number < min || *number > max) failMember(member, expected);
    return *number;
}

bool isHexDigest(const QString& text)
{
    if (text.size() != 64) return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))) return false;
    }
    return true;
}

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();

} // namespace

std::optional<double> validMediaAspectRatio(double value)
{
    if (!std::isfinite(value) || value < 0.02 || value > 50.0) return std::nullopt;
    return value;
}

std::optional<double> validMediaAspectRatio(const Json& value)
{
    if (!value.is_number()) return std::nullopt;
    return validMediaAspectRatio(value.get<double>());
}

MediaAttachment MediaAttachment::fromJson(const Json& json, std::optional<QString> encryptedLocalPath)
{
    if (!json.is_object()) throw FormatError("Media manifest is not a JSON object");
    const Json* version = jsonMember(json, "v");
    const MessageKind kind = messageKindFromJson(json.value("kind", Json()));
    if (!isMediaKind(kind) || !version || !version->is_number() || version->get<double>() != 2.0)
        throw FormatError("Unsupported media manifest");

    MediaAttachment media;
    media.kind = kind;
    media.mediaId = requiredAttachmentText(json, "media_id");
    media.key = requiredAttachmentText(json, "key");
    media.noncePrefix = requiredAttachmentText(json, "nonce_prefix");
    media.encryptedSha256 = requiredAttachmentText(json, "encrypted_sha256");
    if (!isHexDigest(media.encryptedSha256)) failMember("encrypted_sha256", "64 hexadecimal digits");
    media.chunkSize = requiredInteger(json, "chunk_size", 1, maxChunkSize, "a number from 1 to 262144");
    media.plaintextSize = requiredInteger(json, "plaintext_size", 0, kMaxInt, "a number of at least 0");
    media.encryptedSize = requiredInteger(json, "encrypted_size", 0, kMaxInt, "a number of at least 0");
    media.mimeType = optionalAttachmentText(json, "mime_type", media.mimeType);
    media.originalName = optionalAttachmentText(json, "original_name", media.originalName);
    if (const Json* duration = present(json, "duration_ms")) {
        const auto value = truncatedInteger(*duration);
        if (!value) failMember("duration_ms", "a number");
        media.durationMs = value;
    }
    if (const Json* envelope = jsonMember(json, "group_envelope"); envelope && envelope->is_object())
        media.groupEnvelope = immutableJsonValue(*envelope);
    if (const Json* aspect = jsonMember(json, "aspect")) media.aspect = validMediaAspectRatio(*aspect);
    media.encryptedLocalPath = std::move(encryptedLocalPath);
    return media;
}

Json MediaAttachment::toJson() const
{
    Json json = Json::object();
    json["v"] = 2;
    json["kind"] = toWire(kind);
    json["media_id"] = mediaId;
    json["mime_type"] = mimeType;
    json["original_name"] = originalName;
    json["key"] = key;
    json["nonce_prefix"] = noncePrefix;
    json["chunk_size"] = chunkSize;
    json["plaintext_size"] = plaintextSize;
    json["encrypted_size"] = encryptedSize;
    json["encrypted_sha256"] = encryptedSha256;
    if (durationMs) json["duration_ms"] = *durationMs;
    if (groupEnvelope) json["group_envelope"] = *groupEnvelope;
    if (const auto ratio = aspect ? validMediaAspectRatio(*aspect) : std::nullopt)
        json["aspect"] = QString::number(*ratio, 'f', 4).toDouble();
    return json;
}

void MediaAttachment::setGroupEnvelope(const Json& envelope) { groupEnvelope = immutableJsonValue(envelope); }

bool operator==(const MediaAttachment& a, const MediaAttachment& b)
{
    const bool sameEnvelope = (!a.groupEnvelope && !b.groupEnvelope) ||
                              (a.groupEnvelope && b.groupEnvelope && sameJsonValue(*a.groupEnvelope, *b.groupEnvelope));
    return sameEnvelope && a.mediaId == b.mediaId && a.kind == b.kind && a.mimeType == b.mimeType &&
           a.originalName == b.originalName && a.key == b.key && a.noncePrefix == b.noncePrefix &&
           a.chunkSize == b.chunkSize && a.plaintextSize == b.plaintextSize && a.encryptedSize == b.encryptedSize &&
           a.encryptedSha256 == b.encryptedSha256 && a.durationMs == b.durationMs &&
           a.encryptedLocalPath == b.encryptedLocalPath && a.aspect == b.aspect;
}

} // namespace kavo
