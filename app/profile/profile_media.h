// The avatar road of the profile pictures and what every profile picture routine shares: the decode with
// the orientation applied within the pixel budget, the 320 x 320 avatar JPEG, and the picture's upright
// size for the crop page.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

namespace kavo {

class WorkerPools;

// Larger files are refused on every profile road.
inline constexpr qint64 kProfilePictureFileLimit = 31'457'280;
// Avatar files up to this size are decoded whole on a worker; larger ones reduced by the codec first.
inline constexpr qint64 kAvatarWholeDecodeLimit = 8'388'608;
inline constexpr qint64 kAvatarJpegLimit = 262'144;
inline constexpr int kAvatarSide = 320;
inline constexpr int kAvatarQuality = 82;
// The longer side the reduced decode of a large avatar file reads at most.
inline constexpr int kAvatarReducedDecodeSide = 1024;
inline constexpr QRgb kAvatarFill = 0xFFEDF3F0;

enum class AvatarRoad { refused, wholeDecode, reducedDecode };
[[nodiscard]] AvatarRoad avatarRoadFor(qint64 fileBytes);

// The base64 text (standard alphabet, padded) of the avatar JPEG made from an already cropped file.
// ProfileImageException "avatar_too_large" or "invalid_image".
[[nodiscard]] QCoro::Task<QString> prepareAvatarImageBase64(WorkerPools& workers, QString file);

// Worker steps; each throws ProfileImageException.
// The picture upright; "invalid_image" when none can be read, tooLargeCode over the pixel budget.
[[nodiscard]] QImage decodeAndOrient(const QString& path, const char* tooLargeCode = "image_too_large");
// The 320 x 320 avatar JPEG: the picture scaled to a longer side of 320 and centred on the fill colour.
[[nodiscard]] QByteArray encodeAvatar(const QImage& picture);
[[nodiscard]] QByteArray prepareAvatarImage(const QString& path);
// The large-file road: decoded by the codec at a longer side of at most 1024.
[[nodiscard]] QByteArray prepareAvatarReduced(const QString& path);

// The picture's upright width and height on a media worker: from the header, else from a decode.
// ProfileImageException "invalid_image" for a file neither reads, "image_too_large" over the pixel budget.
[[nodiscard]] QCoro::Task<QSize> profileImageDimensions(WorkerPools& workers, QString file);
// Its worker step.
[[nodiscard]] QSize profileImageSize(const QString& path);

} // namespace kavo
