// The crop of a picked picture at full resolution: the framed region (in fractions of the upright picture)
// cut out, reduced to a longest side, cleaned and written as a JPEG into the program's own crop folder.
#pragma once

#include "platform/folders.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

namespace kavo {

class WorkerPools;

// Fractions of the picture, each 0..1.
struct ProfileCropRegion {
    double left = 0;
    double top = 0;
    double right = 1;
    double bottom = 1;
    friend bool operator==(const ProfileCropRegion&, const ProfileCropRegion&) = default;
};

inline constexpr int kAvatarCropSide = 1024;
inline constexpr int kCoverCropSide = 1600;
inline constexpr int kCropQuality = 88;

// The pixels of a region: at least 1 x 1, always inside the picture.
[[nodiscard]] QRect cropPixelRect(ProfileCropRegion region, QSize picture);

// Worker step: the cut as JPEG bytes. ProfileImageException as decodeAndOrient.
[[nodiscard]] QByteArray cropProfileImageBytes(const QString& path, ProfileCropRegion region, int longestSide);

// The cropped file, owned by the caller. ProfileImageException "image_too_large" for a file over 30 MiB,
// "invalid_image" for one that is no picture; StateError when the file cannot be written.
[[nodiscard]] QCoro::Task<QString> cropProfileImage(WorkerPools& workers, QString file, ProfileCropRegion region, int longestSide,
                                                   StandardFolders folders);

// The program's own folder of crop results in its application-support folder, readable by the user only;
// made on first use.
[[nodiscard]] QString profileCropFolder(const StandardFolders& folders);
// Empties it: called at start, so nothing a crash left outlives the next run.
void clearProfileCropFolder(const StandardFolders& folders);

} // namespace kavo
