// The personal collection of one account on this computer: its quick texts under "custom_emoji_" and the
// user id in the preferences, and its stickers as PNG files named by the SHA-256 of their bytes under
// profile_media/stickers/<the base64url of the user id> in the documents folder.
#pragma once

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace kavo {

class WorkerPools;

inline constexpr int kPersonalCollectionLimit = 100;
inline constexpr int kQuickTextMaxLength = 32;
inline constexpr int kStickerSide = 512;

// "custom_emoji_" followed by the owner's id.
[[nodiscard]] QString customEmojiKey(const QString& owner);
// The owner's sticker folder under the documents folder.
[[nodiscard]] QString stickerFolder(const QString& documentsFolder, const QString& owner);
// The ".png" regular files directly in the folder, sorted by path; none when the folder is missing.
[[nodiscard]] QStringList listStickerFiles(const QString& folder);

// A sticker's PNG and its file name (the lowercase hex SHA-256 of the bytes and ".png").
struct StickerPng {
    QByteArray png;
    QString fileName;
};

// The worker step: the picture upright, its longer side at most 512 (nearest neighbour), no metadata, as
// PNG. ProfileImageException "invalid_image" when it cannot be read.
[[nodiscard]] StickerPng stickerPng(const QString& pickedFile);

// The sticker file, and whether this preparation wrote it (false: it was in the folder already).
struct PreparedSticker {
    QString file;
    bool created = false;
};

// Prepares the picture on a media worker and stores it in the folder (made when missing) unless a sticker
// of the same bytes is there. StateError when the file cannot be written.
[[nodiscard]] QCoro::Task<PreparedSticker> prepareStickerFile(WorkerPools& workers, QString pickedFile, QString folder);

} // namespace kavo
