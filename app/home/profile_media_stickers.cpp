// The collection's names and folders, and the sticker preparation.
#include "home/profile_media_stickers.h"

#include "base/errors.h"
#include "base/resource_work.h"
#include "media/picture_steps.h"
#include "profile/profile_image_exception.h"
#include "profile/profile_media.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kavo {

// Turns picked pictures into PNG files named by the hash of their own bytes, kept in a folder
// derived from the owner. prepareStickerFile lets stickerPng decode, shrink and hash on a media
// worker, then makes the folder and writes the file itself unless that name is already taken.
// listStickerFiles reads the folder directly, with no separate index to keep in step.
QString customEmojiKey(const QString& owner) { return QStringLiteral("custom_emoji_") + owner; }

QString stickerFolder(const QString& documentsFolder, const QString& owner)
{
    // The base64url alphabet has no slash, so an id that contains one still gives a single folder
    // name: "a/b" becomes "YS9i".
    const QString folder = QString::fromLatin1(owner.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    return QDir(documentsFolder).filePath(QStringLiteral("profile_media/stickers/") + folder);
}

QStringList listStickerFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    if (!dir.exists()) return files;
    // Symbolic links are left out, and the ending is compared by case, so a file ending in ".PNG"
    // is not listed.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (entry.isFile() && entry.filePath().endsWith(QLatin1String(".png"))) files << entry.filePath();
    // Plain text order, not the locale's.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return files;
}

StickerPng stickerPng(const QString& pickedFile)
{
    const QImage picture = media::withoutMetadata(
        media::limitedToLongestSide(decodeAndOrient(pickedFile), kStickerSide, Qt::FastTransformation));
    QByteArray png = media::encodePicture(picture, "PNG");
    if (png.isEmpty()) throw ProfileImageException("invalid_image");
    // The hash covers the encoded PNG and not the picked file, so two source files that encode to
    // the same bytes share one name.
    const QByteArray digest = QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex();
    return StickerPng{std::move(png), QString::fromLatin1(digest) + QStringLiteral(".png")};
}

QCoro::Task<PreparedSticker> prepareStickerFile(WorkerPools& workers, QString pickedFile, QString folder)
{
    auto job = [pickedFile] { return stickerPng(pickedFile); };
    auto preparing = runMediaWorker(workers, std::move(job), {}, QStringLiteral("sticker"));
    const StickerPng sticker = co_await std::move(preparing);
    if (!QDir().mkpath(folder)) throw StateError("The sticker folder could not be made");
    const QString path = QDir(folder).filePath(sticker.fileName);
    // The same picture added twice is stored once: its name is its content.
    if (QFileInfo::exists(path)) co_return PreparedSticker{path, false};
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the check above, so an existing
    // sticker is never truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw StateError("The sticker could not be saved");
    // The flush pushes Qt's buffer out here, so a write error it meets is caught before the
    // sticker is reported as created.
    if (file.write(sticker.png) != sticker.png.size() || !file.flush()) {
        // Only what this call began goes: no half sticker stays under a content name.
        file.close();
        file.remove();
        throw StateError("The sticker could not be saved");
    }
    file.close();
    co_return PreparedSticker{path, true};
}

} // namespace kavo
