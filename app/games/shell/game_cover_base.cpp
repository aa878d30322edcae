// The base of a cover a game draws itself.
#include "games/shell/game_cover_base.h"

#include "games/shell/game_cover_canvas.h"
#include "verad/verad_paint_caches.h"

#include <QPainter>

namespace kavo {

GameCoverPainter::GameCoverPainter(QString identity, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter)
    : identity_(std::move(identity)), ratio_(pixelRatio), filter_(std::move(filter))
{
}

void GameCoverPainter::paint(QPainter& painter, QSizeF size) const
{
    // The cover goes through three steps: this overload finds the raster cache, the next one puts
    // the picture through it, and paintFiltered() draws the picture itself.
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) { paint(painter, size, caches.raster()); });
}

void GameCoverPainter::paint(QPainter& painter, QSizeF size, VeradRasterCache& cache) const
{
    // The filter is applied inside the picture handed to the cache, so cacheKey() has to tell a
    // greyed cover from a plain one.
    paintGameCoverCached(painter, size, cache, identity_, cacheKey(), ratio_, [this, size](QPainter& p) { paintFiltered(p, size); });
}

void GameCoverPainter::paintFiltered(QPainter& painter, QSizeF size) const
{
    paintGameCoverFiltered(painter, size, filter_, [this, size](QPainter& layer) { paintCover(layer, size); });
}

GameCoverView::GameCoverView(const QString& objectName, std::optional<GameArtFilter> filter, VeradCornerRadii corners, QWidget* parent)
    : QWidget(parent), filter_(std::move(filter)), corners_(corners)
{
    setObjectName(objectName);
    // Clicks pass through to whatever lies beneath, as if the cover were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GameCoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The clip is set before paintView() runs, so a subclass that clips further has to intersect
    // with it: replacing it would paint over the rounded corners.
    clipGameCoverView(painter, QRectF(rect()), corners_);
    paintView(painter);
}

} // namespace kavo
