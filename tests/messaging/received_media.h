// A received medium as its sender left it: the source sealed into an encrypted file that the fake server
// holds under the media id, and the manifest the message carries.
#pragma once

#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "model/message_kind.h"
#include "server/media_routes.h"
#include "tests/support/run_sync.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {

inline MediaAttachment sealReceivedMedia(const crypto::MediaFileCipher& cipher, server::MediaRoutes& routes,
                                         const QString& source, const QString& sealed, const QString& mediaId,
                                         MessageKind kind, const QString& mime, const QString& name)
{
    const crypto::EncryptedFileDraft draft = runSync(cipher.encryptFile(toWire(kind), source, sealed));
    crypto::MediaDescription description;
    description.kind = kind;
    description.mimeType = mime;
    description.originalName = name;
    MediaAttachment manifest = crypto::mediaAttachmentOf(draft, description);
    manifest.mediaId = mediaId;
    manifest.encryptedLocalPath.reset();
    QFile sealedFile(sealed);
    EXPECT_TRUE(sealedFile.open(QIODevice::ReadOnly));
    routes.putObject(manifest.mediaId, sealedFile.readAll());
    return manifest;
}

} // namespace kavo::test
