// Manifest ↔ encrypted file facts.
#include "crypto/media_attachment_facts.h"

namespace kavo::crypto {

// Carries the same six encryption fields in both directions: out of a manifest into the facts
// decryption takes, and out of a finished draft into a new manifest, joined there by the sender's
// description.
EncryptedFileFacts encryptedFileFacts(const MediaAttachment& attachment)
{
    EncryptedFileFacts facts;
    facts.key = attachment.key;
    facts.noncePrefix = attachment.noncePrefix;
    facts.chunkSize = attachment.chunkSize;
    facts.plaintextSize = attachment.plaintextSize;
    facts.encryptedSize = attachment.encryptedSize;
    // A digest such as "AB12" becomes "ab12", the lower case that sha256File also returns.
    facts.encryptedSha256 = attachment.encryptedSha256.toLower();
    return facts;
}

MediaAttachment mediaAttachmentOf(const EncryptedFileDraft& draft, MediaDescription description)
{
    MediaAttachment attachment;
    attachment.kind = description.kind;
    // The description was taken by value, so its strings can be moved out; durationMs and aspect,
    // read further down, are unaffected.
    attachment.mimeType = std::move(description.mimeType);
    attachment.originalName = std::move(description.originalName);
    attachment.key = draft.facts.key;
    attachment.noncePrefix = draft.facts.noncePrefix;
    attachment.chunkSize = draft.facts.chunkSize;
    attachment.plaintextSize = draft.facts.plaintextSize;
    attachment.encryptedSize = draft.facts.encryptedSize;
    attachment.encryptedSha256 = draft.facts.encryptedSha256;
    attachment.durationMs = description.durationMs;
    // An absent aspect skips the check, and a refused one leaves the field empty.
    attachment.aspect = description.aspect ? validMediaAspectRatio(*description.aspect) : std::nullopt;
    attachment.encryptedLocalPath = draft.encryptedPath;
    return attachment;
}

} // namespace kavo::crypto
