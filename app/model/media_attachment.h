// The version 2 media manifest that travels inside an encrypted image, video or file message.
#pragma once

#include "base/json_fwd.h"
#include "model/json_values.h"
#include "model/message_kind.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

// Width divided by height, when finite and within 0.02..50; anything else (also a non-number) is none.
[[nodiscard]] std::optional<double> validMediaAspectRatio(const Json& value);
[[nodiscard]] std::optional<double> validMediaAspectRatio(double value);

struct MediaAttachment final {
    static constexpr std::int64_t maxChunkSize = 262144;

    QString mediaId; // empty until the encrypted file has been uploaded
    MessageKind kind = MessageKind::file;
    QString mimeType = QStringLiteral("application/octet-stream");
    QString originalName = QStringLiteral("media"); // outside text: see safeMediaFileName before saving
    QString key;         // base64 of the file key
    QString noncePrefix; // base64 of the chunks' nonce prefix
    std::int64_t chunkSize = maxChunkSize;
    std::int64_t plaintextSize = 0;
    std::int64_t encryptedSize = 0;
    QString encryptedSha256; // hexadecimal SHA-256 of the whole encrypted file
    std::optional<std::int64_t> durationMs;
    std::optional<QString> encryptedLocalPath; // never written to JSON
    FrozenJson groupEnvelope;                  // the group inner envelope without "attachment", or null
    std::optional<double> aspect;

    // Reads a manifest: FormatError "Unsupported media manifest" for another kind or version, a FormatError
    // naming the member for a missing, mistyped or out-of-range one. The local path comes from the caller.
    [[nodiscard]] static MediaAttachment fromJson(const Json& json,
                                                  std::optional<QString> encryptedLocalPath = std::nullopt);
    // The manifest members in their fixed order; the aspect only when valid, rounded to four decimals.
    [[nodiscard]] Json toJson() const;

    // Keeps an unchangeable copy of the given object.
    void setGroupEnvelope(const Json& envelope);

    friend bool operator==(const MediaAttachment& a, const MediaAttachment& b);
};

} // namespace kavo
