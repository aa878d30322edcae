// The meeting of the media manifest and the encrypted file format: what decryption needs of a manifest,
// and the manifest an encryption produces.
#pragma once

#include "crypto/media_file_format.h"
#include "model/media_attachment.h"

namespace kavo::crypto {

[[nodiscard]] EncryptedFileFacts encryptedFileFacts(const MediaAttachment& attachment);

// A manifest not yet uploaded (empty media id), with the local path of the encrypted file.
[[nodiscard]] MediaAttachment mediaAttachmentOf(const EncryptedFileDraft& draft, MessageKind kind, QString mimeType,
                                                QString originalName);

} // namespace kavo::crypto
