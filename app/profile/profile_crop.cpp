// Crops land in a folder of the program's own with owner-only permissions, never in the shared temporary
// folder, and the folder is emptied at start.
#include "profile/profile_crop.h"

#include "base/errors.h"
#include "base/resource_work.h"
#include "media/picture_steps.h"
#include "platform/folders.h"
#include "profile/profile_image_exception.h"
#include "profile/profile_media.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Cuts the framed region out of a picture and stores it as a JPEG for its caller. cropProfileImage
// checks the file size, lets a worker run cropProfileImageBytes, which maps the fractions to
// pixels through cropPixelRect, and writes the bytes once the worker is done. The returned file
// belongs to the caller, and clearProfileCropFolder sweeps up those left behind.
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// NaN passes through std::clamp unchanged and has no valid conversion to int, so any non-finite
// value becomes 0 first.
double fraction(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

QString cropFileName()
{
    const qint64 micros = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000;
    const quint32 random = QRandomGenerator::system()->generate();
    return QStringLiteral("kavo_profile_crop_%1_%2.jpg").arg(micros).arg(random);
}

void writeOwnerOnly(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Created empty first, then narrowed, so the bytes never sit in a file others may read.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file.setPermissions(kOwnerFile)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        // Closed before the removal, since some platforms refuse to delete an open file.
        file.close();
        QFile::remove(path);
        throw StateError("Cannot write the cropped picture");
    }
    file.close();
}

} // namespace

// Left and top round down, right and bottom round up, so a partly framed pixel is included. For a
// width of 101 with 0.25 to 0.75, x is floor(25.25) = 25, the right edge is ceil(75.75) = 76 and
// the width is 51.
QRect cropPixelRect(ProfileCropRegion region, QSize picture)
{
    const int pw = std::max(picture.width(), 1);
    const int ph = std::max(picture.height(), 1);
    // A left of 1.0 would start behind the last pixel; the clamp moves it back so that at least
    // one column remains.
    const int x = std::clamp(int(std::floor(fraction(region.left) * pw)), 0, pw - 1);
    const int y = std::clamp(int(std::floor(fraction(region.top) * ph)), 0, ph - 1);
    const int width = std::clamp(int(std::ceil(fraction(region.right) * pw)) - x, 1, pw - x);
    const int height = std::clamp(int(std::ceil(fraction(region.bottom) * ph)) - y, 1, ph - y);
    return {x, y, width, height};
}

QByteArray cropProfileImageBytes(const QString& path, ProfileCropRegion region, int longestSide)
{
    // The fractions refer to the upright picture, so the orientation has to be applied before the
    // cut.
    const QImage picture = decodeAndOrient(path);
    // Cuts first and shrinks second, so the side limit applies to the region: half of a 4000 wide
    // picture is 2000 pixels before it is reduced.
    const QImage cut = media::limitedToLongestSide(picture.copy(cropPixelRect(region, picture.size())), longestSide,
                                                   Qt::FastTransformation);
    QByteArray jpeg = media::encodePicture(media::withoutMetadata(cut), "JPEG", kCropQuality);
    if (jpeg.isEmpty()) throw ProfileImageException("invalid_image");
    return jpeg;
}

QCoro::Task<QString> cropProfileImage(WorkerPools& workers, QString file, ProfileCropRegion region, int longestSide, StandardFolders folders)
{
    if (QFileInfo(file).size() > kProfilePictureFileLimit) throw ProfileImageException("image_too_large");
    auto job = [file, region, longestSide] { return cropProfileImageBytes(file, region, longestSide); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("profile crop"));
    const QByteArray jpeg = co_await std::move(task);
    // The folder is made only after the crop has succeeded, so a refused picture touches no disk.
    const QString path = QDir(profileCropFolder(folders)).filePath(cropFileName());
    writeOwnerOnly(path, jpeg);
    co_return path;
}

QString profileCropFolder(const StandardFolders& folders)
{
    const QString path = QDir(folders.applicationSupport()).filePath(QStringLiteral("profile_crops"));
    if (!QDir().mkpath(path)) throw StateError("Cannot create the crop folder");
    QFile::setPermissions(path, kOwnerFolder);
    return path;
}

// Removes plain files, hidden ones included, and leaves subfolders. It does not ask whether a crop
// is still in use, so it must run before the first one is made.
void clearProfileCropFolder(const StandardFolders& folders)
{
    QDir folder(profileCropFolder(folders));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) folder.remove(name);
}

} // namespace kavo
