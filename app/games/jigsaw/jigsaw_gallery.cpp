// The gallery frame: ids, size rule, rendering through a recorded picture, and the art view.
#include "games/jigsaw/jigsaw_gallery.h"

#include "base/workers.h"
#include "games/jigsaw/jigsaw_art_kit.h"

#include <QPainter>
#include <QPicture>
#include <QSizePolicy>

#include <cmath>

namespace kavo::jigsaw {

// Paints a built-in picture from an id and a seed, either straight into a widget or as a finished
// image at puzzle size. For an image, the drawing is recorded on the calling side, then replayed
// into pixels on a worker, and the awaiting caller gets the image or nothing. The view keeps its
// id and seed in a small painter value and repaints only when a new one differs. Both routes go
// through paintJigsawArt, so a change there reaches the widget and the puzzle image alike.
const std::array<QString, 16>& jigsawArtIds()
{
    // A constant table of the gallery order.
    static const std::array<QString, 16> ids{
        QStringLiteral("geo_triangles"),  QStringLiteral("geo_circles"),  QStringLiteral("geo_hexagons"),
        QStringLiteral("geo_stripes"),    QStringLiteral("geo_mosaic"),   QStringLiteral("geo_waves"),
        QStringLiteral("flora_bloom"),    QStringLiteral("flora_leaves"), QStringLiteral("land_mountains"),
        QStringLiteral("land_sea"),       QStringLiteral("land_city"),    QStringLiteral("land_forest"),
        QStringLiteral("land_desert"),    QStringLiteral("sky_night"),    QStringLiteral("sky_sunset"),
        QStringLiteral("sky_aurora")};
    return ids;
}

std::uint32_t jigsawArtStart(const QString& artId, std::int64_t seed) { return jigsawArtSeed(artId, seed); }

void paintJigsawArt(QPainter& canvas, QSizeF size, const QString& artId, std::int64_t seed)
{
    paintJigsawArtCounted(canvas, size, artId, seed);
}

QSizeF jigsawArtSize(JigsawAspect aspect)
{
    // Taken as doubles so the division keeps its fraction: 4 by 3 gives 2048 by 1536, and 3 by 4
    // gives 1536 by 2048.
    const double w = aspect.width;
    const double h = aspect.height;
    if (w >= h) return {2048.0, std::round(h * 2048.0 / w)};
    return {std::round(w * 2048.0 / h), 2048.0};
}

QCoro::Task<std::optional<QImage>> renderJigsawArt(WorkerPools& workers, QString artId, std::int64_t seed, JigsawAspect aspect)
{
    const QSizeF size = jigsawArtSize(aspect);
    // An aspect of 0 by 0 divides zero by zero and gives NaN, and a very thin one such as 5000 by
    // 1 rounds to 0; both stop here, before the casts to int.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() < 1 || size.height() < 1)
        co_return std::nullopt;
    const int width = int(std::round(size.width()));
    const int height = int(std::round(size.height()));
    QPicture picture;
    {
        // The inner scope ends the recorder, which completes the recording before the picture is
        // moved into the job.
        QPainter recorder(&picture);
        paintJigsawArt(recorder, size, artId, seed);
    }
    // Painting into an image is safe off the interface thread; the worker holds the only copy.
    auto job = [picture = std::move(picture), width, height]() mutable {
        std::optional<QImage> image;
        QImage raster(width, height, QImage::Format_ARGB32_Premultiplied);
        if (raster.isNull()) return image;
        raster.fill(Qt::transparent);
        {
            // This painter must also end before the raster it paints on is moved out.
            QPainter painter(&raster);
            painter.setRenderHint(QPainter::Antialiasing, true);
            picture.play(&painter);
        }
        picture = QPicture();
        image = std::move(raster);
        return image;
    };
    auto task = runOnWorker(workers.pool("games"), std::move(job));
    std::optional<QImage> image = co_await std::move(task);
    co_return image;
}

void JigsawArtPainter::paint(QPainter& canvas, QSizeF size) const
{
    if (size.width() > 0 && size.height() > 0) paintJigsawArt(canvas, size, artId_, seed_);
}

bool JigsawArtPainter::shouldRepaint(const JigsawArtPainter& old) const
{
    return old.artId_ != artId_ || old.seed_ != seed_;
}

JigsawArtView::JigsawArtView(QString artId, std::int64_t seed, QWidget* parent)
    : QWidget(parent), painter_(std::move(artId), seed)
{
    // Qt no longer clears the background before a paint, so the picture has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void JigsawArtView::setArt(QString artId, std::int64_t seed)
{
    JigsawArtPainter next(std::move(artId), seed);
    // Compared before painter_ is overwritten; afterwards both sides would be equal and no change
    // would ever show.
    const bool changed = next.shouldRepaint(painter_);
    painter_ = std::move(next);
    if (changed) update();
}

void JigsawArtView::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    painter_.paint(canvas, QSizeF(size()));
}

} // namespace kavo::jigsaw
