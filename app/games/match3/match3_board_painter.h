// The painting of one match-3 board frame from its animation model: the wells through the board raster,
// the jelly, the gems at rest (rasterised) and in flight (vectors) with the selection pulse, the hint lean
// and glow and the specials' shimmer, the ice over them, the effects and the tutorial guide with its hand.
#pragma once

#include "games/match3/match3_board_anim.h"
#include "games/match3/match3_geo.h"

#include <QColor>
#include <QGradientStops>
#include <QPainterPath>

#include <optional>
#include <vector>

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

// The area the wells paint: the grid grown by their rims.
[[nodiscard]] QRectF m3WellsArea(const M3Geo& geo);
// The wells of the cells the mask keeps (rims, frames and the two faces), in the canvas's board coordinates.
void paintM3Wells(QPainter& canvas, const M3Geo& geo, const std::vector<int>& mask, const M3BoardStyle& style);

// The pulsing glow behind a special gem at rest (tiles above 7) at the board time, cell its cell's side.
struct M3IdleGlow {
    QColor color;
    double radius = 0;
    double alpha = 0;
};
[[nodiscard]] M3IdleGlow m3IdleGlow(int tile, double now, double cell);
// Where the shimmer band crossing a striped gem or bomb at rest (tiles 8..31) lies at the board time: 0..1
// across the gem, none between two passes or for any other tile.
[[nodiscard]] std::optional<double> m3ShimmerPhase(int tile, double now);
// The outline the shimmer is cut to, around the origin: the gem's shape, a bomb's rounded square.
[[nodiscard]] QPainterPath m3ShimmerOutline(int tile, double r);
// The band at the phase, across the axis turned kM3ShimmerTurn radians (clockwise on screen) from x: from
// `from` over `width` along it, in the colours of m3ShimmerStops.
inline constexpr double kM3ShimmerTurn = 0.5;
struct M3ShimmerBand {
    double from = 0;
    double width = 0;
};
[[nodiscard]] M3ShimmerBand m3ShimmerBand(double r, double phase);
[[nodiscard]] QGradientStops m3ShimmerStops();
// The shimmer band at the phase over the gem of radius r centred on the point, cut to the gem's outline.
void paintM3Shimmer(QPainter& canvas, int tile, QPointF point, double r, double phase);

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
    void paintGuide(QPainter& canvas, const M3Geo& geo) const;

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
