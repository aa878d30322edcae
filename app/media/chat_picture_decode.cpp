/*
 * Turns a picture file into an image or a refusal, settling the scale from the stored size before
 * the single read, with the pool variant running the same function on a worker.
 */
#include "media/chat_picture_decode.h"

#include "base/workers.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kavo::media {

PictureRead decodeChatPicture(const QString& path, int width)
{
    // Qt keeps this limit for the whole process, not per reader.
    QImageReader::setAllocationLimit(kPictureAllocationLimitMiB);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > kPicturePixelBudget)
        return {{}, PictureRefusal::overBudget};
    if (stored.isValid() && width > 0) {
        // The scaled size is the stored picture's; a quarter turn swaps the sides it is asked in.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        // Stored 4000 by 3000 with a quarter turn is 3000 by 4000 upright; width 600 gives 600 by
        // 800, passed to the codec as 800 by 600.
        const QSize upright = turned ? stored.transposed() : stored;
        if (width < upright.width()) {
            // A very flat picture would round to height 0, hence the floor of 1.
            const int height = std::max(1, int(std::lround(double(width) * upright.height() / upright.width())));
            const QSize target(width, height);
            reader.setScaledSize(turned ? target.transposed() : target);
        }
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {{}, PictureRefusal::unreadable};
    return {std::move(image), std::nullopt};
}

QCoro::Task<PictureRead> decodeChatPictureOffThread(QThreadPool& media, QString path, int width)
{
    auto decoding = runOnWorker(media, [path, width] { return decodeChatPicture(path, width); });
    co_return co_await std::move(decoding);
}

} // namespace kavo::media
