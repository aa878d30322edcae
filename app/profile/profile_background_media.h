// The other roads from a picked picture: a conversation's chat background file, a showcase photo with its
// thumbnail, the showcase cover, and the small previews the circle posts beside a picture or a video.
#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace kavo {

class WorkerPools;

struct ShowcaseImage {
    QByteArray full;
    QByteArray thumbnail;
};

// The folder of the background files under the documents folder.
[[nodiscard]] QString chatBackgroundFolder(const QString& documentsFolder);
// "kavo_chat_background_" + 16 hex of the key's SHA-256 + "_" + micros + ".jpg".
[[nodiscard]] QString chatBackgroundFileName(const QString& backgroundKey, qint64 micros);

// The stored background file of a picked picture: prepared into a ".tmp" file that becomes the final name
// only once complete; a failed preparation leaves no file. ProfileImageException "invalid_image";
// StateError for write and rename failures.
[[nodiscard]] QCoro::Task<QString> persistChatBackground(WorkerPools& workers, QString sourceFile, QString backgroundKey, QString documentsFolder);
// Worker step: the background JPEG (at most 1440 on the longer side, quality 80) written to target.
QString prepareChatBackground(const QString& sourcePath, const QString& targetPath);
// Deletes a stored background: nothing for a blank path, a missing file or a file outside the background
// folder. StateError when the deletion fails.
[[nodiscard]] QCoro::Task<void> deleteChatBackground(std::optional<QString> path, QString documentsFolder);
// The same at once.
void deleteChatBackgroundFile(const std::optional<QString>& path, const QString& documentsFolder);

// At most 1600 and 1.5 MiB, thumbnail 240 and 48 KiB. ProfileImageException "image_too_large", "invalid_image".
[[nodiscard]] QCoro::Task<ShowcaseImage> prepareShowcaseImage(WorkerPools& workers, QString file);
[[nodiscard]] ShowcaseImage prepareShowcaseImageBytes(const QString& path);
// At most 512 KiB, tried at 1280, 960 and 768 with qualities 80, 68 and 55.
[[nodiscard]] QCoro::Task<QString> prepareShowcaseCoverBase64(WorkerPools& workers, QString file);
[[nodiscard]] QByteArray prepareShowcaseCoverBytes(const QString& path);

// A JPEG of at most 512 on the longer side and 64 KiB, as base64; none when no quality fits or nothing
// decodes. The picture preview fails with "invalid_image" when even its header cannot be read.
[[nodiscard]] QCoro::Task<std::optional<QString>> prepareSocialImagePreviewBase64(WorkerPools& workers, QString file);
[[nodiscard]] QCoro::Task<std::optional<QString>> prepareSocialVideoPreviewBase64(WorkerPools& workers, QByteArray frameBytes);

} // namespace kavo
