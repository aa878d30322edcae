// The meeting of the media manifest and the encrypted file format: what decryption needs of a manifest,
// and the manifest an encryption produces.
#pragma once

#include "crypto/media_file_format.h"
#include "model/media_attachment.h"

#include <cstdint>
#include <optional>

namespace kavo::crypto {

[[nodiscard]] EncryptedFileFacts encryptedFileFacts(const MediaAttachment& attachment);

// What the sender tells of a media file beside its encryption.
struct MediaDescription final {
    MessageKind kind = MessageKind::file;
    QString mimeType;
    QString originalName;
    std::optional<std::int64_t> durationMs;
    std::optional<double> aspect; // kept only when validMediaAspectRatio accepts it
};

// A manifest not yet uploaded (empty media id, no group envelope), with the local path of the encrypted
// file: the one place an encryption's manifest is built.
[[nodiscard]] MediaAttachment mediaAttachmentOf(const EncryptedFileDraft& draft, MediaDescription description);

} // namespace kavo::crypto
