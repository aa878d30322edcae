// The drawing kit the built-in pictures share: colours in floating point, the picture's own generator with
// a count of its draws, and the shapes every painter builds from (glows, gradients, ridges, pines, clouds,
// birds, stars, grain).
#pragma once

#include "games/jigsaw/jigsaw_rng.h"

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

class QPainter;

namespace kavo::jigsaw {

// Alpha, red, green and blue in 0..1 (sRGB); narrowed only when a paint is made.
struct ArtColor final {
    double a = 1;
    double r = 0;
    double g = 0;
    double b = 0;
    friend bool operator==(const ArtColor&, const ArtColor&) = default;
};

[[nodiscard]] ArtColor artC(std::uint32_t rgb);
[[nodiscard]] ArtColor artAlpha(ArtColor c, double a);
[[nodiscard]] ArtColor artMix(ArtColor x, ArtColor y, double t);
[[nodiscard]] QColor artQColor(ArtColor c);
inline const ArtColor kArtWhite{1, 1, 1, 1};
inline const ArtColor kArtBlack{1, 0, 0, 0};

// The stops for evenly spread colours unless given: none for two colours, i / (n - 1) otherwise.
[[nodiscard]] std::optional<std::vector<double>> artEven(std::size_t colours, const std::optional<std::vector<double>>& stops);
// A linear gradient from → to; without stops the colours spread evenly from 0 to 1; the ends continue.
[[nodiscard]] QBrush artLin(QPointF from, QPointF to, const std::vector<ArtColor>& colours,
                            const std::optional<std::vector<double>>& stops = std::nullopt);

// The palettes of a picture from its table rows: row k holds colour k of each of the three palettes.
[[nodiscard]] std::vector<std::vector<ArtColor>> artPalettes(const std::vector<std::array<std::uint32_t, 3>>& rows);
// A closed path through the points.
[[nodiscard]] QPainterPath artPolygon(std::initializer_list<QPointF> points);

// The painting context of one picture, made afresh for every painting.
class JigsawArt final {
public:
    JigsawArt(QPainter& canvas, double width, double height, std::uint32_t state);

    QPainter& canvas;
    const double W;
    const double H;
    // The picture unit: the shorter side in thousandths.
    const double u;

    // The generator, counting every draw.
    std::uint32_t next();
    double unit() { return next() / 4294967296.0; }
    double range(double a, double b) { return a + (b - a) * unit(); }
    bool chance(double p) { return unit() < p; }
    template <typename T>
    const T& pick(const std::vector<T>& list) { return list[next() % list.size()]; }
    [[nodiscard]] std::int64_t draws() const { return draws_; }

    [[nodiscard]] QBrush fill(ArtColor c) const;
    [[nodiscard]] QPen stroke(ArtColor c, double width) const;
    [[nodiscard]] double diag() const;

    void fillPath(const QPainterPath& path, const QBrush& brush);
    void fillRect(const QRectF& rect, const QBrush& brush);
    void disc(QPointF centre, double radius, const QBrush& brush);
    void line(QPointF from, QPointF to, const QPen& pen);
    void strokePath(const QPainterPath& path, const QPen& pen);
    void ring(QPointF centre, double radius, const QPen& pen);
    // An open arc; angles in radians with y growing downward, so a positive sweep turns clockwise on screen.
    void arc(QPointF centre, double radius, double start, double sweep, const QPen& pen);

    void glow(QPointF centre, ArtColor colour, double radius, double strength);
    void vertical(const std::vector<ArtColor>& colours, const std::optional<std::vector<double>>& stops = std::nullopt,
                  std::optional<QRectF> rect = std::nullopt);
    void grain(const QRectF& rect, int count, double size, double strength);
    [[nodiscard]] std::vector<double> fractal(int depth, double amplitude, double roughness);
    [[nodiscard]] QPainterPath ridge(int depth, double base, double amplitude, double roughness,
                                     std::optional<double> bottom = std::nullopt, bool smooth = false);
    void pine(QPointF base, ArtColor colour, double height, double width = 0.42);
    void cloud(QPointF base, ArtColor top, ArtColor body, double width, double puff = 1.0);
    void bird(QPointF centre, ArtColor colour, double span);
    void stars(const QRectF& rect, int count, double scale, double twinkle = 0.08);

    // The landscapes.
    void mountains();
    void sea();
    void city();
    void forest();
    void desert();

    // The geometric pictures.
    void triangles();
    void circles();
    void hexagons();
    void stripes();
    void mosaic();
    void waves();

    // The flower and leaf pictures.
    void bloom();
    void leaves();

    // The skies.
    void night();
    void sunset();
    void aurora();

private:
    JigsawRng rng_;
    std::int64_t draws_ = 0;
};

// FNV-1a of the id folded into the seed's low 32 bits (before the zero rule).
[[nodiscard]] std::uint32_t jigsawArtSeed(const QString& artId, std::int64_t seed);
// Paints the picture and answers how many values it drew from its generator.
std::int64_t paintJigsawArtCounted(QPainter& canvas, QSizeF size, const QString& artId, std::int64_t seed);

} // namespace kavo::jigsaw
