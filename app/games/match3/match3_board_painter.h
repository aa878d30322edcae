// The painting of one match-3 board frame from its animation model: the wells through the board raster,
// the jelly, the gems at rest (rasterised) and in flight (vectors) with the selection pulse, the hint lean
// and glow and the specials' shimmer, the ice over them, the effects and the tutorial guide with its hand.
#pragma once

#include "games/match3/match3_board_anim.h"
#include "games/match3/match3_geo.h"

#include <QColor>

#include <optional>

class QPainter;

namespace kavo {
class BoardRaster;
}

namespace kavo::match3 {

class M3GemArt;
class M3FxSprites;
class M3GlowSprites;

struct M3BoardColors {
    QColor rim;
    QColor frame;
    QColor oddFace;
    QColor evenFace;
};
[[nodiscard]] M3BoardColors m3BoardColors(const M3BoardStyle& style);

class M3BoardPainter final {
public:
    M3BoardPainter(M3Anim& model, M3BoardStyle style, BoardRaster& raster, M3GemArt& art, M3GlowSprites& glows,
                   M3FxSprites& sprites, std::optional<double> pixelRatio)
        : model_(model), style_(style), raster_(raster), art_(art), glows_(glows), sprites_(sprites), pixelRatio_(pixelRatio)
    {
    }

    void paint(QPainter& canvas);
    // The raster key of the wells for the model's geometry, mask and the style.
    [[nodiscard]] QString cellsKey() const;

private:
    void paintBoard(QPainter& canvas, const M3Geo& geo);
    void paintCells(QPainter& canvas, const M3Geo& geo) const;
    void paintGuide(QPainter& canvas, const M3Geo& geo) const;
    void shimmer(QPainter& canvas, int tile, QPointF point, double r) const;
    void idleGlow(QPainter& canvas, int tile, QPointF point, double c) const;

    M3Anim& model_;
    M3BoardStyle style_;
    BoardRaster& raster_;
    M3GemArt& art_;
    M3GlowSprites& glows_;
    M3FxSprites& sprites_;
    std::optional<double> pixelRatio_;
};

// The tutorial hand: its fingertip at the point, s its size.
void paintM3Hand(QPainter& canvas, QPointF point, double s, double alpha);

} // namespace kavo::match3
