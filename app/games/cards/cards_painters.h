// The vector painters behind the table pieces: the hats, the robot face of a computer seat, the countdown
// ring of an avatar, the speech bubble, the pulsing pill and the tables' stadium buttons. Each paints into
// the size it is given from its few fields, with no state of its own.
#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace kavo::cards {

enum class DdzHat { landlord, farmer };

struct DdzHatPainter {
    DdzHat hat = DdzHat::farmer;
    void paint(QPainter& painter, QSizeF size) const;
    friend bool operator==(const DdzHatPainter&, const DdzHatPainter&) = default;
};

struct DdzRobotPainter {
    QRgb color = 0xFF4F46E5;
    void paint(QPainter& painter, QSizeF size) const;
    friend bool operator==(const DdzRobotPainter&, const DdzRobotPainter&) = default;
};

// A seat's turn countdown round its avatar: a dark track and what is left of the turn, clockwise from twelve.
struct DdzRingPainter {
    double fraction = 0;
    QRgb color = 0;
    QRgb track = qRgba(0, 0, 0, 64);
    void paint(QPainter& painter, QSizeF size) const;
    friend bool operator==(const DdzRingPainter&, const DdzRingPainter&) = default;
};

// Alignment in -1..1 on both axes: a vertical part below 0 puts the tail on top, the horizontal part
// places the tail's tip, kept 14 px inside either edge.
struct DdzBubblePainter {
    QRgb color = 0;
    QPointF alignment;

    static constexpr double kTailMargin = 14;
    [[nodiscard]] bool tailOnTop() const { return alignment.y() < 0; }
    [[nodiscard]] double tailX(double width) const;
    [[nodiscard]] QPainterPath outline(QSizeF size) const;
    void paint(QPainter& painter, QSizeF size) const;
    friend bool operator==(const DdzBubblePainter&, const DdzBubblePainter&) = default;
};

// The soft layers of one path, kept while the path and sigma stay: a pulse changes only their colour.
class DdzKeptSoftLayers final {
public:
    const std::vector<QPainterPath>& of(const QPainterPath& path, double sigma);
    [[nodiscard]] int makings() const { return makings_; }

private:
    QPainterPath path_;
    double sigma_ = -1;
    std::vector<QPainterPath> layers_;
    int makings_ = 0;
};

// A path's soft blur kept as one image per path, sigma, colour and pixel ratio: its six layers are large
// antialiased fills the raster engine hands to its threads, drawn once instead of on every frame. Drawn as
// the layers would be (within rounding) where the painter sits on whole device pixels; elsewhere (a scale,
// a turn, a part of a pixel) it paints the kept layers.
class DdzKeptSoftImage final {
public:
    void paint(QPainter& painter, const QPainterPath& path, double sigma, QColor color);
    [[nodiscard]] int makings() const { return makings_; }

private:
    DdzKeptSoftLayers layers_;
    QPainterPath path_;
    double sigma_ = -1;
    QRgb color_ = 0;
    double ratio_ = 0;
    QPointF origin_;
    QImage image_;
    int makings_ = 0;
};

struct DdzPillBackPainter {
    double pulse = 0;
    bool active = false;
    QRgb color = 0;
    // Where the glow's layers are kept; none: made afresh.
    DdzKeptSoftLayers* glowLayers = nullptr;
    // Where the glow is kept as an image; it comes before the layers above.
    DdzKeptSoftImage* glowImage = nullptr;
    // How far the glow reaches beyond the pill: the pill is painted that far inside the size it is given, so a
    // widget of that size holds the whole glow, and keeps the place whether or not it glows.
    static constexpr double kGlowSigma = 5;
    static constexpr double kGlowReach = 9;
    [[nodiscard]] static QRectF pillBox(QSizeF size);
    [[nodiscard]] QColor fill() const;
    void paint(QPainter& painter, QSizeF size) const;
    friend bool operator==(const DdzPillBackPainter&, const DdzPillBackPainter&) = default;
};

// A layered soft blur of a filled path, standing in for a blur mask: sigma spreads the edge over about
// two sigmas on either side.
void ddzPaintSoftPath(QPainter& painter, const QPainterPath& path, QColor color, double sigma);
// The six layer shapes of a path's soft blur, widest first: made once, they paint any number of copies of
// the same shape moved or turned by the painter.
[[nodiscard]] std::vector<QPainterPath> ddzSoftLayers(const QPainterPath& path, double sigma);
// The layers filled in the colour as ddzPaintSoftPath fills them.
void ddzPaintSoftLayers(QPainter& painter, const std::vector<QPainterPath>& layers, QColor color);

// A table button's stadium in the box: a soft drop while enabled (black at dropAlpha, drop lower), the fill
// (greyed and whole when disabled), and the pen left in the ink (kept readable on the greyed fill) for its
// label. Answers the shape, for the focus ring.
QPainterPath ddzPaintStadium(QPainter& painter, const QRectF& box, QRgb fill, QRgb ink, bool enabled, double drop = 1.5,
                             int dropAlpha = 40);

} // namespace kavo::cards
