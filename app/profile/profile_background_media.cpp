// Backgrounds are written under a temporary name and renamed when complete, so a reader never sees half
// a file; deletion reaches only files of the background folder, whatever a preference holds.
#include "profile/profile_background_media.h"

#include "base/errors.h"
#include "base/resource_work.h"
#include "media/picture_steps.h"
#include "profile/profile_image_exception.h"
#include "profile/profile_media.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kavo {
namespace {

// Turns picked pictures into JPEGs of bounded size for chat backgrounds, showcase photos, covers
// and small previews. The synchronous functions decode, shrink, drop metadata and encode; the
// coroutines run them through runMediaWorker and await the result. Showcase, cover and preview
// pictures try falling qualities against a byte limit, while a background has one fixed quality
// and no byte limit. A background is the only result written to disk, and its deletion is confined
// to the folder it was written to.
constexpr int kBackgroundSide = 1440;
constexpr int kBackgroundQuality = 80;
constexpr int kShowcaseSide = 1600;
constexpr qint64 kShowcaseLimit = 1'572'864;
constexpr int kThumbnailSide = 240;
constexpr qint64 kThumbnailLimit = 49'152;
constexpr qint64 kCoverLimit = 524'288;
constexpr int kPreviewSide = 512;
// Counts the JPEG bytes before base64, which adds a third: 65,536 bytes become 87,384 characters.
constexpr qint64 kPreviewLimit = 65'536;

// Looks at the size on disk, so a huge file is turned away before any decoding. A missing file
// reports size 0 and passes; the decoding step has to deal with it.
void refuseLargeFile(const QString& path)
{
    if (QFileInfo(path).size() > kProfilePictureFileLimit) throw ProfileImageException("image_too_large");
}

QByteArray jpeg(const QImage& picture, int quality)
{
    return media::encodePicture(picture, "JPEG", quality);
}

// The first encoding at one of the qualities that fits the limit, or none.
std::optional<QByteArray> firstFitting(const QImage& picture, std::initializer_list<int> qualities, qint64 limit)
{
    // Qualities have to be listed from best to worst, because the first that fits wins.
    for (const int quality : qualities) {
        QByteArray bytes = jpeg(picture, quality);
        // An empty result means the encoder failed. It would pass the size test, so it is ruled
        // out separately.
        if (!bytes.isEmpty() && bytes.size() <= limit) return bytes;
    }
    return std::nullopt;
}

// Reports each failure as none instead of throwing: a refused read, or a picture too large even at
// quality 35.
std::optional<QString> previewOf(const media::PictureRead& read)
{
    if (read.refusal) return std::nullopt;
    const QImage picture = media::withoutMetadata(media::limitedToLongestSide(read.image, kPreviewSide, Qt::FastTransformation));
    const std::optional<QByteArray> bytes = firstFitting(picture, {70, 50, 35}, kPreviewLimit);
    if (!bytes) return std::nullopt;
    return QString::fromLatin1(bytes->toBase64());
}

bool insideFolder(const QString& path, const QString& folder)
{
    // Canonical paths: neither ".." nor a link leads out of the folder.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // A missing path has an empty canonical form, so an absent folder must be ruled out before the
    // comparison. Only direct children match: a file in a subfolder has that subfolder as its
    // parent and is refused.
    return !canonicalFolder.isEmpty() && QFileInfo(QFileInfo(path).canonicalFilePath()).path() == canonicalFolder;
}

} // namespace

QString chatBackgroundFolder(const QString& documentsFolder)
{
    return QDir(documentsFolder).filePath(QStringLiteral("profile_media"));
}

QString chatBackgroundFileName(const QString& backgroundKey, qint64 micros)
{
    // Hashing gives a name of fixed length and plain characters, whatever the key contains.
    // Sixteen of the 64 hex digits are kept, which is 64 bits.
    const QByteArray digest = QCryptographicHash::hash(backgroundKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kavo_chat_background_") + QString::fromLatin1(digest.left(16)) + QLatin1Char('_')
           + QString::number(micros) + QStringLiteral(".jpg");
}

// Decodes and encodes before the target is opened, so a picture that cannot be read leaves the
// target untouched. A failed write can leave a partial file, which the caller removes.
QString prepareChatBackground(const QString& sourcePath, const QString& targetPath)
{
    const QImage picture = media::withoutMetadata(
        media::limitedToLongestSide(decodeAndOrient(sourcePath), kBackgroundSide, Qt::SmoothTransformation));
    const QByteArray bytes = jpeg(picture, kBackgroundQuality);
    if (bytes.isEmpty()) throw ProfileImageException("invalid_image");
    QFile file(targetPath);
    // A short write counts as a failure, and so does a failed flush: QFile buffers, so a full disk
    // may show only there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw StateError("Cannot write the chat background");
    return targetPath;
}

// The strings are taken by value because the coroutine outlives the call that started it. The
// worker pools are a reference and must live until it finishes.
QCoro::Task<QString> persistChatBackground(WorkerPools& workers, QString sourceFile, QString backgroundKey, QString documentsFolder)
{
    const QString folder = chatBackgroundFolder(documentsFolder);
    if (!QDir().mkpath(folder)) throw StateError("Cannot create the chat background folder");
    // Milliseconds scaled to microseconds, so the last three digits are 0.
    const qint64 micros = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000;
    const QString target = QDir(folder).filePath(chatBackgroundFileName(backgroundKey, micros));
    // The temporary file sits beside the target, so the rename stays within one file system and
    // moves no data.
    const QString temporary = target + QStringLiteral(".tmp");
    try {
        // The job runs on a worker and therefore captures copies of both paths.
        auto job = [sourceFile, temporary] { return prepareChatBackground(sourceFile, temporary); };
        auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("chat background"));
        (void)co_await std::move(task);
    } catch (...) {
        // Removes whatever the worker had written, for any kind of exception, then passes the same
        // exception on.
        QFile::remove(temporary);
        throw;
    }
    // QFile::rename does not replace an existing file; it returns false, and the temporary file is
    // removed before the error is thrown.
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        throw StateError("Cannot store the chat background");
    }
    co_return target;
}

void deleteChatBackgroundFile(const std::optional<QString>& path, const QString& documentsFolder)
{
    // Existence is tested before the folder check, because a missing file has no canonical path to
    // compare.
    if (!path || path->trimmed().isEmpty() || !QFileInfo::exists(*path)) return;
    if (!insideFolder(*path, chatBackgroundFolder(documentsFolder))) return;
    if (!QFile::remove(*path)) throw StateError("Cannot delete the chat background");
}

// Nothing is awaited here, so the deletion runs on the calling thread and an error reaches whoever
// awaits the task.
QCoro::Task<void> deleteChatBackground(std::optional<QString> path, QString documentsFolder)
{
    deleteChatBackgroundFile(path, documentsFolder);
    co_return;
}

ShowcaseImage prepareShowcaseImageBytes(const QString& path)
{
    refuseLargeFile(path);
    const QImage picture =
        media::withoutMetadata(media::limitedToLongestSide(decodeAndOrient(path), kShowcaseSide, Qt::FastTransformation));
    const std::optional<QByteArray> full = firstFitting(picture, {82, 65}, kShowcaseLimit);
    if (!full) throw ProfileImageException("image_too_large");
    // Made from the already reduced picture, which saves a second decode. It has a single quality,
    // so a thumbnail over its limit fails the whole photo.
    const QByteArray thumbnail =
        jpeg(media::scaledToLongestSide(picture, kThumbnailSide, Qt::FastTransformation), 65);
    if (thumbnail.isEmpty() || thumbnail.size() > kThumbnailLimit) throw ProfileImageException("image_too_large");
    return {*full, thumbnail};
}

QCoro::Task<ShowcaseImage> prepareShowcaseImage(WorkerPools& workers, QString file)
{
    auto job = [file] { return prepareShowcaseImageBytes(file); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("showcase photo"));
    co_return co_await std::move(task);
}

// Prefers size over quality: 1280 is tried at 80, 68 and 55 before 960 starts again at 80. After
// nine encodings that do not fit the picture is refused.
QByteArray prepareShowcaseCoverBytes(const QString& path)
{
    refuseLargeFile(path);
    const QImage decoded = decodeAndOrient(path);
    for (const int side : {1280, 960, 768}) {
        // Each attempt scales from the decoded original rather than from the previous attempt, so
        // scaling losses do not add up.
        const QImage picture =
            media::withoutMetadata(media::limitedToLongestSide(decoded, side, Qt::FastTransformation));
        if (std::optional<QByteArray> bytes = firstFitting(picture, {80, 68, 55}, kCoverLimit); bytes) return *bytes;
    }
    throw ProfileImageException("image_too_large");
}

QCoro::Task<QString> prepareShowcaseCoverBase64(WorkerPools& workers, QString file)
{
    auto job = [file] { return prepareShowcaseCoverBytes(file); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("showcase cover"));
    const QByteArray bytes = co_await std::move(task);
    co_return QString::fromLatin1(bytes.toBase64());
}

QCoro::Task<std::optional<QString>> prepareSocialImagePreviewBase64(WorkerPools& workers, QString file)
{
    // Reads the size before any worker is started. This separates a file that is no picture, which
    // throws, from one that fails later in decoding and yields none.
    const std::optional<QSize> size = media::uprightPictureSize(file);
    if (!size) throw ProfileImageException("invalid_image");
    auto job = [file] { return previewOf(media::readUprightPicture(file, kPreviewSide)); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("social preview"));
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<QString>> prepareSocialVideoPreviewBase64(WorkerPools& workers, QByteArray frameBytes)
{
    // The frame has no size check in front, so unreadable bytes end as none and not as
    // "invalid_image". Capturing the QByteArray shares its data instead of copying it.
    auto job = [frameBytes] { return previewOf(media::readPictureAsStored(frameBytes)); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("video preview"));
    co_return co_await std::move(task);
}

} // namespace kavo
