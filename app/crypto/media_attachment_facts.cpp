// Manifest ↔ encrypted file facts.
#include "crypto/media_attachment_facts.h"

namespace kavo::crypto {

EncryptedFileFacts encryptedFileFacts(const MediaAttachment& attachment)
{
    EncryptedFileFacts facts;
    facts.key = attachment.key;
    facts.noncePrefix = attachment.noncePrefix;
    facts.chunkSize = attachment.chunkSize;
    facts.plaintextSize = attachment.plaintextSize;
    facts.encryptedSize = attachment.encryptedSize;
    facts.encryptedSha256 = attachment.encryptedSha256.toLower();
    return facts;
}

MediaAttachment mediaAttachmentOf(const EncryptedFileDraft& draft, MessageKind kind, QString mimeType,
                                  QString originalName)
{
    MediaAttachment attachment;
    attachment.kind = kind;
    attachment.mimeType = std::move(mimeType);
    attachment.originalName = std::move(originalName);
    attachment.key = draft.facts.key;
    attachment.noncePrefix = draft.facts.noncePrefix;
    attachment.chunkSize = draft.facts.chunkSize;
    attachment.plaintextSize = draft.facts.plaintextSize;
    attachment.encryptedSize = draft.facts.encryptedSize;
    attachment.encryptedSha256 = draft.facts.encryptedSha256;
    attachment.encryptedLocalPath = draft.encryptedPath;
    return attachment;
}

} // namespace kavo::crypto
