// The games' own covers' shared drawing.
#include "games/shell/game_cover_canvas.h"

#include "verad/verad_raster_cache.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {

void paintGameCoverCached(QPainter& painter, QSizeF size, VeradRasterCache& cache, const QString& identity, const QString& key,
                          std::optional<double> pixelRatio, const std::function<void(QPainter&)>& filtered)
{
    if (!pixelRatio) {
        filtered(painter);
        return;
    }
    // A raster needs a density, which is why only a known pixel ratio gets this far.
    cache.paint(painter, filtered, identity, key, size, *pixelRatio);
}

void paintGameCoverFiltered(QPainter& painter, QSizeF size, const std::optional<GameArtFilter>& filter,
                            const std::function<void(QPainter&)>& cover)
{
    if (!filter) {
        cover(painter);
        return;
    }
    paintThroughGameArtFilter(painter, size, *filter, cover);
}

QString gameCoverFilterKey(const std::optional<GameArtFilter>& filter)
{
    // A hash is written in decimal digits, so no filter's field can equal "null".
    return filter ? QString::number(filter->hashCode()) : QStringLiteral("null");
}

void clipGameCoverView(QPainter& painter, QRectF rect, const VeradCornerRadii& corners)
{
    if (corners.largest() > 0) {
        // The hint stays on after the clip, so a rounded cover's own shapes start out antialiased
        // too, while a square one keeps the painter's hints.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(veradRoundedPath(rect, corners));
    } else {
        painter.setClipRect(rect);
    }
}

void registerGameCoverView(GameCoverArts& covers, const QString& id, GameCoverArt make)
{
    // The wrapper owns `make` and sets the height after it has built the view, so the inputs'
    // height replaces a fixed height set there. A height of 120.5 becomes 121 pixels.
    covers.add(id, [make = std::move(make)](const GameCoverArtInputs& inputs, QWidget* parent) -> QWidget* {
        QWidget* art = make(inputs, parent);
        if (inputs.height) art->setFixedHeight(int(std::lround(*inputs.height)));
        return art;
    });
}

} // namespace kavo
