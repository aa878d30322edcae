// The match-3 gem art, all painted by code in a design box whose gem radius is 50: the colour table, the six
// shapes, plain gems, line stripes and bombs (the spinning rainbow gem has its own file); one recorded
// picture per tile value, drawn directly (alpha as one layer, rotation, scale, squash) or at rest through the shared raster cache;
// the ice and jelly covers of a cell and two small icon views.
#pragma once

#include "games/match3/match3_rainbow.h"
#include "games/shell/recorded_picture_cache.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

class QPainter;
class QPicture;

namespace kavo::match3 {

struct M3GemColor {
    QColor base;
    QColor light;
    QColor dark;
    QColor glow;
};

// The entry of the colour table, the index clamped to 0..5.
[[nodiscard]] const M3GemColor& m3Color(int index);
// The closed outline of the gem of that colour (0..5, clamped) around the origin.
[[nodiscard]] QPainterPath m3ShapePath(int color, double radius);

struct M3GemDraw {
    double alpha = 1;
    double rotation = 0; // radians
    double scale = 1;
    double spin = 0; // turns of the rainbow's wheel
    std::pair<double, double> squash{1, 1};
};

// The gem pictures of one board (or icon set): each tile value recorded once and replayed at any scale.
class M3GemArt final {
public:
    static constexpr int kReach = 80; // nothing of the art lies further from the origin, in design units

    M3GemArt() = default;
    M3GemArt(const M3GemArt&) = delete;
    M3GemArt& operator=(const M3GemArt&) = delete;

    // The recorded picture of the tile value in design units, made on first request.
    [[nodiscard]] const QPicture& picture(int tile);
    [[nodiscard]] int pictureCount() const { return pictures_.size(); }

    // The gem of size (its radius in logical pixels) centred on the point; nothing for a negative tile,
    // alpha or scale not above 0.
    void draw(QPainter& canvas, int tile, QPointF center, double size, const M3GemDraw& options = {});
    // The same gem with every option at its default but the squash and spin, copied from a bitmap the art
    // keeps: one per tile, squash (rounded to hundredths, so a bouncing gem reuses a few looks), size,
    // density and, for the rainbow gem, its spin at the nearest of kRainbowTurns steps a turn (a squashed
    // rainbow gem is drawn from vectors). A squashed look's bitmap is the flight bitmap squashed smoothly.
    static constexpr int kRainbowTurns = 128;
    void drawAtRest(QPainter& canvas, int tile, QPointF center, double size, double devicePixelRatio,
                    std::pair<double, double> squash = {1, 1}, double spin = 0);

    // A gem in flight (scaled at most kFlightScale, turned, fading as one layer, unsquashed) copied smoothly
    // from a bitmap made once per tile (the rainbow gem's per spin step) at kFlightScale times the device's
    // density; false, with nothing drawn, for any other pose or a turned or skewed canvas.
    static constexpr double kFlightScale = 1.3;
    bool drawInFlight(QPainter& canvas, int tile, QPointF center, double size, const M3GemDraw& options);

    // The box around the origin, in design units, that holds every painted pixel of the tile's art with a
    // margin for smoothing at any scale: the bitmaps are cut to it, so copying them touches no empty pixels.
    [[nodiscard]] QRectF inkBox(int tile);
    // How many bitmaps drawAtRest keeps: kMaxAtRest at most, then it drops those not copied in the last
    // kMaxAtRest copies (but the rainbow gem's spin steps at the size drawn), and starts afresh if the
    // others alone fill it.
    static constexpr std::size_t kMaxAtRest = 512;
    [[nodiscard]] int atRestCount() const { return int(atRest_.size()); }

private:
    // By tile, squash, size and bitmap size in device pixels, density and the rainbow's spin step.
    using RestKey = std::tuple<int, long, long, long, long long, long long, long, int>;
    struct Flight {
        QImage image;
        QRectF rect; // where the bitmap lands, in logical units around the gem's centre
    };
    // The flight bitmap of the tile (the rainbow gem's at the spin step) for the gem size and device pixels
    // per logical unit, made on first need; none where it would be too large or could not be made.
    const Flight* flightBitmap(int tile, double size, double density, int step);

    RecordedPictureCache pictures_{64};
    QHash<int, QRectF> inkBoxes_;
    // The bitmaps of drawInFlight by tile and spin step, all for one gem size and density (a new one
    // replaces them).
    QHash<int, Flight> flight_;
    std::pair<double, double> flightFor_{0, 0};
    struct Rest {
        QImage image;
        std::uint64_t drawn; // the count of drawAtRest copies when it was last copied
    };
    std::map<RestKey, Rest> atRest_;
    // The rainbow gem's still layers, from which its spin steps' bitmaps are made.
    M3RainbowSteps rainbow_;
    std::uint64_t draws_ = 0;
};

// The ice cover of a cell (layers above 3 take the colours of 3 and show one pip each); crack 0..1 flashes it.
void paintM3Ice(QPainter& canvas, const QRectF& rect, int layers, double crack = 0);
// The jelly cover of a cell; wobble swells (or, negative, shrinks) it.
void paintM3Jelly(QPainter& canvas, const QRectF& rect, int layers, double wobble = 0);

// A square view of one tile.
class M3GemIcon final : public QWidget {
public:
    M3GemIcon(M3GemArt& art, int tile, int size, double spin = 0, QWidget* parent = nullptr);
    void setTile(int tile);
    void setSpin(double spin);
    [[nodiscard]] QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    M3GemArt& art_;
    int tile_;
    int size_;
    double spin_;
};

// A square view of an ice cover (ice) or a jelly cover, two layers.
class M3TileIcon final : public QWidget {
public:
    M3TileIcon(bool ice, int size, QWidget* parent = nullptr);
    void setIce(bool ice);
    [[nodiscard]] QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ice_;
    int size_;
};

} // namespace kavo::match3
