// The short effects over a match-3 board (shards, beams, blasts, bolts, forge rings, floating texts, the
// flash and the banner): each knows its start on the board clock, its length and how it looks at a moment.
#pragma once

#include "games/core/xorshift32.h"
#include "games/match3/match3_fx_sprites.h"
#include "games/match3/match3_geo.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace kavo::match3 {

// A soft glow painted from vectors: a disc of the radius around the centre filled with a radial gradient
// from the colour at alpha (clamped to 0..1) in the centre to the colour at alpha 0 at the rim.
void paintM3Glow(QPainter& canvas, QPointF centre, const QColor& color, double radius, double alpha);

// The same glows kept as bitmaps, one per colour and radius in whole device pixels, each made at full alpha
// and copied pixel for pixel at the glow's alpha, centred on the device pixel nearest the centre. A turned
// canvas or a tiny glow is painted from vectors.
class M3GlowSprites final {
public:
    static constexpr int kMaxSprites = 96; // past this many the bitmaps are made afresh
    static constexpr double kMinDeviceRadius = 4;

    void paint(QPainter& canvas, QPointF centre, const QColor& color, double radius, double alpha);
    [[nodiscard]] int spriteCount() const { return int(sprites_.size()); }

private:
    QHash<quint64, QImage> sprites_;
};

class M3Fx {
public:
    M3Fx(double start, double duration) : start(start), duration(duration) {}
    virtual ~M3Fx() = default;

    // (now − start) / duration, clamped to 0..1.
    [[nodiscard]] double progress(double now) const;
    virtual void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) = 0;

    double start;
    double duration;
};

// The uniform draws of an effect's seeded source.
class M3Random final {
public:
    explicit M3Random(std::uint64_t seed) : rng_(seed) {}
    [[nodiscard]] double next() { return double(rng_.next()) / 4294967296.0; }

private:
    games::Xorshift32Full rng_;
};

class M3Shards final : public M3Fx {
public:
    struct Part {
        double vx, vy, angle, size, mix;
    };
    M3Shards(double start, double duration, int cell, int color, int count, double power, M3Random random)
        : M3Fx(start, duration), cell(cell), color(color), count(count), power(power), random_(random)
    {
    }
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;
    // The pieces, made from the source on first use.
    const std::vector<Part>& parts();

    int cell;
    int color;
    int count;
    double power;

private:
    M3Random random_;
    std::optional<std::vector<Part>> parts_;
};

class M3Beam final : public M3Fx {
public:
    M3Beam(double start, double duration, int cell, bool horizontal, int color)
        : M3Fx(start, duration), cell(cell), horizontal(horizontal), color(color)
    {
    }
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;
    // The lit span at the moment, and whether its ends still glow.
    [[nodiscard]] QRectF span(const M3Geo& geo, double now) const;
    [[nodiscard]] double reach(double now) const;

    int cell;
    bool horizontal;
    int color;
};

class M3Blast final : public M3Fx {
public:
    M3Blast(double start, double duration, int cell, int color, double radius)
        : M3Fx(start, duration), cell(cell), color(color), radius(radius)
    {
    }
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;
    // The outer ring's radius, and the flash disc's (none once it has gone).
    [[nodiscard]] double ringRadius(const M3Geo& geo, double now) const;
    [[nodiscard]] std::optional<double> flashRadius(const M3Geo& geo, double now) const;

    int cell;
    int color;
    double radius;
};

class M3Bolt final : public M3Fx {
public:
    M3Bolt(double start, double duration, int from, int to, int color, int seed)
        : M3Fx(start, duration), from(from), to(to), color(color), seed(seed)
    {
    }
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;
    // The zigzag at the moment: empty when the bolt is shorter than a pixel.
    [[nodiscard]] std::vector<QPointF> points(const M3Geo& geo, double now) const;

    int from;
    int to;
    int color;
    int seed;
};

class M3Forge final : public M3Fx {
public:
    M3Forge(double start, double duration, int cell, int color) : M3Fx(start, duration), cell(cell), color(color) {}
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;

    int cell;
    int color;
};

class M3FloatText final : public M3Fx {
public:
    M3FloatText(double start, double duration, QString text, std::pair<double, double> at, QColor color,
                std::optional<QFont> style, double size, double rise = 0.9)
        : M3Fx(start, duration), text(std::move(text)), at(at), color(color), style(std::move(style)), size(size), rise(rise)
    {
    }
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;
    // The centre the text is painted around at the moment (pushed inside the board).
    [[nodiscard]] QPointF placeAt(const M3Geo& geo, double now);
    [[nodiscard]] int layouts() const { return layouts_; }

    QString text;
    std::pair<double, double> at; // row, column
    QColor color;
    std::optional<QFont> style;
    double size;
    double rise;

private:
    void layOut(double cell);

    // Outline and fill drawn once into an image at the device's pixels, for the cell size it was laid out for.
    void render(double ratio);

    double laidOutFor_ = 0;
    QPainterPath glyphs_; // the text's outline centred on the origin
    QRectF bounds_;
    int layouts_ = 0;
    QImage image_;
    double imageRatio_ = 0;
    int renderedLayout_ = 0;
    QPointF imageOrigin_;
};

class M3Flash final : public M3Fx {
public:
    using M3Fx::M3Fx;
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;
};

class M3Banner final : public M3Fx {
public:
    M3Banner(double start, double duration, QString text, std::optional<QFont> style)
        : M3Fx(start, duration), text(std::move(text)), style(std::move(style))
    {
    }
    void paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites) override;
    // The ribbon's open factor s at the moment, and whether the text shows.
    [[nodiscard]] double opening(double now) const;
    [[nodiscard]] bool textShown(double now) const { return opening(now) > 0.3 + 1e-9; }

    QString text;
    std::optional<QFont> style;
};

} // namespace kavo::match3
