// What the games that draw their own covers share around their picture: the painter's way through the
// shared raster cache and the filter, the view's clip to its rounded rectangle and the registry entry that
// makes the view at the height asked.
#pragma once

#include "games/shell/game_cover_art.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace kavo {

class VeradRasterCache;

// `filtered` through the cache under the identity and key when the pixel ratio is known, else directly.
void paintGameCoverCached(QPainter& painter, QSizeF size, VeradRasterCache& cache, const QString& identity, const QString& key,
                          std::optional<double> pixelRatio, const std::function<void(QPainter&)>& filtered);
// `cover` alone, or with the filter composed as one layer through it.
void paintGameCoverFiltered(QPainter& painter, QSizeF size, const std::optional<GameArtFilter>& filter,
                            const std::function<void(QPainter&)>& cover);
// The filter's field of a cover's cache key: its hash, or "null".
[[nodiscard]] QString gameCoverFilterKey(const std::optional<GameArtFilter>& filter);
// Clips a cover view's painter to its rectangle, the corners rounded by their radii along an antialiased edge.
void clipGameCoverView(QPainter& painter, QRectF rect, const VeradCornerRadii& corners);
// Registers the cover under the game's id: the view `make` builds, held at the inputs' height if they give one.
void registerGameCoverView(GameCoverArts& covers, const QString& id, GameCoverArt make);

} // namespace kavo
