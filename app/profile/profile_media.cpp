// The avatar road: files up to 8 MiB decode whole on the media queue; a picture that fails there, and
// every larger file, goes the reduced road, where the codec reads at no more than 1024 on the longer side.
#include "profile/profile_media.h"

#include "base/resource_work.h"
#include "media/picture_steps.h"
#include "profile/profile_image_exception.h"

#include <QFileInfo>
#include <QPainter>

namespace kavo {
namespace {

// Takes the read by value so the image can be moved out. Every refusal but overBudget becomes
// "invalid_image", the one code that prepareAvatarImageBase64 answers with a second try.
QImage checked(media::PictureRead read, const char* tooLargeCode)
{
    if (read.refusal == media::PictureRefusal::overBudget) throw ProfileImageException(tooLargeCode);
    if (read.refusal) throw ProfileImageException("invalid_image");
    return std::move(read.image);
}

} // namespace

// Both limits are inclusive: a file of exactly kAvatarWholeDecodeLimit bytes still decodes whole.
AvatarRoad avatarRoadFor(qint64 fileBytes)
{
    if (fileBytes > kProfilePictureFileLimit) return AvatarRoad::refused;
    return fileBytes <= kAvatarWholeDecodeLimit ? AvatarRoad::wholeDecode : AvatarRoad::reducedDecode;
}

QImage decodeAndOrient(const QString& path, const char* tooLargeCode)
{
    return checked(media::readUprightPicture(path), tooLargeCode);
}

QByteArray encodeAvatar(const QImage& picture)
{
    const QImage scaled = media::scaledToLongestSide(picture, kAvatarSide, Qt::SmoothTransformation);
    QImage canvas(kAvatarSide, kAvatarSide, QImage::Format_RGB32);
    // RGB32 holds no transparency, so the fill shows in the margins and through clear parts of the
    // picture.
    canvas.fill(QColor::fromRgba(kAvatarFill));
    {
        QPainter painter(&canvas);
        // Centres the picture: one scaled to the full side and half as high lands at x 0 and y a
        // quarter of the side.
        painter.drawImage(QPoint((kAvatarSide - scaled.width()) / 2, (kAvatarSide - scaled.height()) / 2), scaled);
    }
    return media::encodePicture(media::withoutMetadata(canvas), "JPEG", kAvatarQuality);
}

QByteArray prepareAvatarImage(const QString& path)
{
    return encodeAvatar(decodeAndOrient(path, "avatar_too_large"));
}

QByteArray prepareAvatarReduced(const QString& path)
{
    return encodeAvatar(checked(media::readUprightPicture(path, kAvatarReducedDecodeSide), "avatar_too_large"));
}

QCoro::Task<QString> prepareAvatarImageBase64(WorkerPools& workers, QString file)
{
    // QFileInfo gives size 0 for a missing file, so that takes the whole-decode road and is left
    // to the reader to refuse.
    AvatarRoad road = avatarRoadFor(QFileInfo(file).size());
    if (road == AvatarRoad::refused) throw ProfileImageException("avatar_too_large");
    QByteArray jpeg;
    if (road == AvatarRoad::wholeDecode) {
        try {
            auto job = [file] { return prepareAvatarImage(file); };
            auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("avatar"));
            jpeg = co_await std::move(task);
        } catch (const ProfileImageException& failure) {
            if (failure.code() != "invalid_image") throw;
            // C++ allows no co_await inside a handler, so this only switches the road and the
            // second job starts after the try block.
            road = AvatarRoad::reducedDecode;
        }
    }
    if (road == AvatarRoad::reducedDecode) {
        auto job = [file] { return prepareAvatarReduced(file); };
        auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("avatar reduced"));
        jpeg = co_await std::move(task);
    }
    if (jpeg.isEmpty()) throw ProfileImageException("invalid_image");
    // The limit counts JPEG bytes; the returned text is longer, as base64 turns every 3 bytes into
    // 4 characters.
    if (jpeg.size() > kAvatarJpegLimit) throw ProfileImageException("avatar_too_large");
    co_return QString::fromLatin1(jpeg.toBase64());
}

QSize profileImageSize(const QString& path)
{
    if (const std::optional<QSize> header = media::uprightPictureSize(path); header) {
        // Widened before multiplying: 50,000 x 50,000 is 2,500,000,000, more than a 32-bit int
        // holds.
        if (qint64(header->width()) * header->height() > media::kPicturePixelBudget)
            throw ProfileImageException("image_too_large");
        return *header;
    }
    // Without a size from the header, the picture is decoded in full just to measure it, which is
    // why callers run this on a media worker.
    return decodeAndOrient(path).size();
}

QCoro::Task<QSize> profileImageDimensions(WorkerPools& workers, QString file)
{
    auto job = [file] { return profileImageSize(file); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("picture size"));
    co_return co_await std::move(task);
}

} // namespace kavo
