// A received picture decoded for the screen: the header is checked against the pixel budget before any
// pixel is decoded, the reader allocates within its limit, and the codec decodes straight to the width
// asked (never larger than the picture), upright, the height following the picture's own ratio.
#pragma once

#include "media/picture_steps.h"

#include <QCoro/QCoroTask>
#include <QString>

class QThreadPool;

namespace kavo::media {

// On the calling thread.
[[nodiscard]] PictureRead decodeChatPicture(const QString& path, int width);
// On a thread of the pool (the program's "media" one, kept by the caller until the task ends); the
// interface thread only waits.
[[nodiscard]] QCoro::Task<PictureRead> decodeChatPictureOffThread(QThreadPool& media, QString path, int width);

} // namespace kavo::media
