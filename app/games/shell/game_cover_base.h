// The base of a cover a game draws itself: the painter's way through its root's raster cache and its filter
// around the game's picture, and the decorative view that clips its painting to a rounded rectangle.
#pragma once

#include "games/shell/game_cover_art.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace kavo {

class VeradRasterCache;

class GameCoverPainter {
public:
    GameCoverPainter(const GameCoverPainter&) = default;
    GameCoverPainter& operator=(const GameCoverPainter&) = default;
    virtual ~GameCoverPainter() = default;

    // Through the raster cache of the painter's root when the pixel ratio is known, else directly.
    void paint(QPainter& painter, QSizeF size) const;
    void paint(QPainter& painter, QSizeF size, VeradRasterCache& cache) const;
    // The cover alone, or with the filter composed as one layer through it.
    virtual void paintFiltered(QPainter& painter, QSizeF size) const;
    // The picture's key within the game's identity in the cache.
    [[nodiscard]] virtual QString cacheKey() const = 0;

protected:
    // `identity` names the game's covers in the cache ("cover|<game id>").
    GameCoverPainter(QString identity, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter);
    virtual void paintCover(QPainter& painter, QSizeF size) const = 0;
    [[nodiscard]] const std::optional<double>& pixelRatio() const { return ratio_; }
    [[nodiscard]] const std::optional<GameArtFilter>& filter() const { return filter_; }

private:
    QString identity_;
    std::optional<double> ratio_;
    std::optional<GameArtFilter> filter_;
};

// The cover view, named by the game, untouched by the pointer; it paints through `paintView` clipped to its
// rectangle, the corners rounded by their radii.
class GameCoverView : public QWidget {
public:
    [[nodiscard]] bool isGreyed() const { return filter_.has_value(); }

protected:
    GameCoverView(const QString& objectName, std::optional<GameArtFilter> filter, VeradCornerRadii corners, QWidget* parent);
    virtual void paintView(QPainter& painter) = 0;
    void paintEvent(QPaintEvent* event) final;
    [[nodiscard]] const std::optional<GameArtFilter>& filter() const { return filter_; }

private:
    std::optional<GameArtFilter> filter_;
    VeradCornerRadii corners_;
};

} // namespace kavo
