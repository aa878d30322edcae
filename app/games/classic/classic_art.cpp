/*
 * Draws five cut gems, a felt banner with brass fittings, the slices of a tile picture and a
 * victory cup, all but the slices from paths and gradients built here. The free paint functions do
 * the drawing in units of a radius, the box or a 100 by 100 grid, and the widgets call them. Gems
 * are recorded once per kind as vector commands and replayed at the wanted scale. The banner and
 * the emblem instead keep a pixmap, rebuilt when its pixel size or pixel ratio no longer matches
 * the target. Layers go down from back to front, so the order of the paint calls is part of each
 * picture.
 */
#include "games/classic/classic_art.h"

#include "base/seeded_random.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_sparkle.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>
#include <QPicture>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kavo {

namespace {

// Replaces the alpha the colour came with. The clamp turns an opacity outside 0 to 1 into the
// nearer end.
QColor alphaF(QRgb color, double alpha)
{
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// Here alpha is a byte, and only its low eight bits count: 256 would wrap to 0 rather than stop at
// 255. White with 0x52 gives 0x52FFFFFF, about 32% opaque.
QColor alphaByte(QRgb color, int alpha)
{
    return QColor::fromRgba((color & 0x00FFFFFFu) | (QRgb(alpha & 0xFF) << 24));
}

// Goes through fromRgba because the plain QColor constructor for a QRgb drops the alpha, which
// would make the faded gradient stops below opaque.
QColor argb(QRgb color) { return QColor::fromRgba(color); }

// The three tones of one gem: light at the upper left, base near the middle, and dark for the
// lower right, the edge and the shading.
struct GemColors {
    QRgb base, light, dark;
};
// Indexed by the clamped kind, so the rows must stay in the order of the cases in gameGemShape and
// paintCut.
constexpr std::array<GemColors, kGameGemKinds> gemColors{{
    {0xFFDC3A64, 0xFFFFB3C6, 0xFF7C0F33},
    {0xFF17A98A, 0xFFA2F3DD, 0xFF07574A},
    {0xFFF0A91C, 0xFFFFEDA0, 0xFF995300},
    {0xFF2C86D8, 0xFFA9D7FF, 0xFF0D3E80},
    {0xFF8B5BD6, 0xFFDCC8FF, 0xFF42207F},
}};

// In radians, about 31.5 degrees. paintGameGem turns the leaf outline by it and paintCut turns the
// veins, so both must use the same value or the veins leave the leaf.
constexpr double kLeafTurn = 0.55;

// Built around the origin with y pointing down: the tip lies at 0.86 r and the notch between the
// lobes at -0.5 r. The right half mirrors the left. paintCut uses it again at 0.56 r for the inner
// facet.
QPainterPath heart(double r)
{
    QPainterPath p;
    p.moveTo(0, 0.86 * r);
    p.cubicTo(-0.5 * r, 0.52 * r, -0.96 * r, 0.16 * r, -0.92 * r, -0.3 * r);
    p.cubicTo(-0.88 * r, -0.72 * r, -0.42 * r, -0.92 * r, -0.1 * r, -0.66 * r);
    p.quadTo(-0.02 * r, -0.6 * r, 0, -0.5 * r);
    p.quadTo(0.02 * r, -0.6 * r, 0.1 * r, -0.66 * r);
    p.cubicTo(0.42 * r, -0.92 * r, 0.88 * r, -0.72 * r, 0.92 * r, -0.3 * r);
    p.cubicTo(0.96 * r, 0.16 * r, 0.5 * r, 0.52 * r, 0, 0.86 * r);
    p.closeSubpath();
    return p;
}

void fillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    painter.fillPath(path, brush);
}

// Takes a brush instead of a colour so that a gradient can run along the line. The flat cap
// matters for open paths only; those that need soft ends pass a round one.
void strokePath(QPainter& painter, const QPainterPath& path, const QBrush& brush, double width,
                Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::RoundJoin)
{
    painter.strokePath(path, QPen(brush, width, Qt::SolidLine, cap, join));
}

// Leaves its pen on the painter; the save and restore around paintCut in paintGameGem undo that.
void facetLine(QPainter& painter, QPointF a, QPointF b, double r)
{
    painter.setPen(QPen(alphaByte(0xFFFFFFFF, 0x52), 0.035 * r, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
}

// Adds the inner detail of one kind around the origin. The caller has already moved the painter to
// the gem, clipped it to the outline and saved its state, so strokes here may run over the edge
// and pens and brushes need no reset.
void paintCut(QPainter& painter, int kind, QRgb light, QRgb dark, double r)
{
    const QPen facet(alphaByte(0xFFFFFFFF, 0x52), 0.035 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (kind) {
    case 0: {
        const QPainterPath inner = heart(0.56 * r).translated(-0.02 * r, -0.08 * r);
        // The light sits at the upper left of the inner heart and falls from 55% white to a 5%
        // tint, so the body gradient still shows through.
        QRadialGradient g(QPointF(-0.24 * r, -0.3 * r), 0.6 * r);
        g.setColorAt(0, alphaByte(0xFFFFFFFF, 0x8C));
        g.setColorAt(1, alphaF(light, 0.05));
        fillPath(painter, inner, g);
        painter.strokePath(inner, facet);
        break;
    }
    case 1: {
        // t0, t2, g0, g3 and b repeat the five corners of this kind in gameGemShape. Change them
        // together, or the facets no longer meet the outline.
        const QPointF t0(-0.48 * r, -0.66 * r), t1(0, -0.66 * r), t2(0.48 * r, -0.66 * r);
        const QPointF g0(-0.94 * r, -0.2 * r), g1(-0.3 * r, -0.2 * r), g2(0.3 * r, -0.2 * r), g3(0.94 * r, -0.2 * r);
        const QPointF b(0, 0.92 * r);
        const auto tri = [&](QPointF a, QPointF c, QPointF d, QColor colour) {
            QPainterPath p;
            p.moveTo(a);
            p.lineTo(c);
            p.lineTo(d);
            p.closeSubpath();
            painter.fillPath(p, colour);
        };
        // Facets are thin black or white veils over the body gradient, five above the widest line
        // and three below it. Their uneven strengths make the flat shape look cut.
        tri(t0, g0, g1, alphaByte(0xFF000000, 0x1F));
        tri(t0, g1, t1, alphaByte(0xFFFFFFFF, 0x38));
        tri(t1, g1, g2, alphaByte(0xFFFFFFFF, 0x5C));
        tri(t1, g2, t2, alphaByte(0xFFFFFFFF, 0x24));
        tri(t2, g2, g3, alphaByte(0xFF000000, 0x29));
        tri(g0, g1, b, alphaByte(0xFFFFFFFF, 0x1A));
        tri(g1, g2, b, alphaByte(0xFF000000, 0x14));
        tri(g2, g3, b, alphaByte(0xFF000000, 0x40));
        // One stroke covers the whole widest line and the loop adds the six inner edges. The outer
        // edges are left to the outline stroke in paintGameGem.
        facetLine(painter, g0, g3, r);
        for (const auto& [a, c] : {std::pair(t0, g1), std::pair(t1, g1), std::pair(t1, g2), std::pair(t2, g2),
                                   std::pair(g1, b), std::pair(g2, b)})
            facetLine(painter, a, c, r);
        break;
    }
    case 2: {
        // The dark disc is slightly larger and 0.05 r lower than the bright one painted over it.
        // Its bottom reaches 0.65 r against 0.58 r, so a shadow shows mainly below.
        painter.setPen(Qt::NoPen);
        painter.setBrush(alphaF(dark, 0.45));
        painter.drawEllipse(QPointF(0, 0.05 * r), 0.6 * r, 0.6 * r);
        // The gradient centre is off to the upper left, so the far side of the disc lies beyond
        // the gradient radius and keeps the last colour.
        QRadialGradient g(QPointF(-0.203 * r, -0.261 * r), 0.58 * r);
        g.setColorAt(0, argb(0xFFFFFBE6));
        g.setColorAt(0.4, argb(light));
        g.setColorAt(1, argb(0xFFF6B92B));
        painter.setBrush(g);
        painter.drawEllipse(QPointF(0, 0), 0.58 * r, 0.58 * r);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(alphaF(dark, 0.55), 0.045 * r));
        painter.drawEllipse(QPointF(0, 0), 0.58 * r, 0.58 * r);
        painter.setPen(QPen(alphaByte(0xFFFFFFFF, 0x66), 0.03 * r));
        painter.drawEllipse(QPointF(0, 0), 0.4 * r, 0.4 * r);
        break;
    }
    case 3: {
        // A curved streak along the lower left and a small oval at the lower right stand for light
        // thrown back inside the drop.
        QPainterPath reflection;
        reflection.moveTo(-0.5 * r, 0.12 * r);
        reflection.quadTo(-0.54 * r, 0.58 * r, -0.12 * r, 0.74 * r);
        strokePath(painter, reflection, alphaByte(0xFFFFFFFF, 0x80), 0.07 * r, Qt::RoundCap);
        painter.setPen(Qt::NoPen);
        painter.setBrush(alphaByte(0xFFFFFFFF, 0x8C));
        painter.drawEllipse(QPointF(0.34 * r, 0.5 * r), 0.15 * r, 0.09 * r);
        break;
    }
    default: {
        // Reached by the last kind, the leaf. Turning the painter lets the veins be written for an
        // upright leaf, as its outline is.
        painter.save();
        painter.rotate(qRadiansToDegrees(kLeafTurn));
        QPainterPath veins;
        veins.moveTo(0, 0.82 * r);
        veins.quadTo(0.06 * r, 0, 0, -0.82 * r);
        // Three pairs of side veins, mirrored by s, each rising outwards from the middle vein. For
        // y0 = 0.42 and s = 1 the vein runs from (0.02, 0.42) to (0.36, 0.16), in units of r.
        for (const double y0 : {0.42, 0.06, -0.3}) {
            for (const double s : {-1.0, 1.0}) {
                veins.moveTo(0.02 * s * r, y0 * r);
                veins.quadTo(0.22 * s * r, (y0 - 0.1) * r, 0.36 * s * r, (y0 - 0.26) * r);
            }
        }
        // The dark copy, shifted a little down and right, goes first so that the pale veins on top
        // look engraved.
        strokePath(painter, veins.translated(0.02 * r, 0.025 * r), alphaF(dark, 0.5), 0.05 * r, Qt::RoundCap);
        strokePath(painter, veins, alphaByte(0xFFFFFFFF, 0x73), 0.03 * r, Qt::RoundCap);
        painter.restore();
        break;
    }
    }
}

} // namespace

// Replaces every corner by a curve that starts and ends the fraction t along its two edges, with
// the corner itself as control point. With t = 0.08 an edge of length 10 loses 0.8 at each end.
// Beyond 0.5 the cuts on one edge would overlap. No points give an empty path.
QPainterPath gameRoundedPolygon(const std::vector<QPointF>& points, double t)
{
    QPainterPath path;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF v = points[i];
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: for i = 0
        // and n = 5 the previous point is 4.
        const QPointF p = points[(i + n - 1) % n];
        const QPointF next = points[(i + 1) % n];
        const QPointF a = v + t * (p - v);
        const QPointF b = v + t * (next - v);
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        path.quadTo(v, b);
    }
    if (n > 0) path.closeSubpath();
    return path;
}

// Returns the outline around the origin with y down, without the turn that paintGameGem gives the
// leaf. A kind out of range gives the nearest valid one.
QPainterPath gameGemShape(int kind, double r)
{
    switch (std::clamp(kind, 0, kGameGemKinds - 1)) {
    case 0:
        return heart(r);
    case 1:
        return gameRoundedPolygon({{-0.48 * r, -0.66 * r}, {0.48 * r, -0.66 * r}, {0.94 * r, -0.2 * r}, {0, 0.92 * r},
                                   {-0.94 * r, -0.2 * r}},
                                  0.08);
    case 2: {
        // Twenty-four points, 15 degrees apart and alternately at 0.98 r and 0.72 r, make a star
        // of twelve tips. Starting at -90 degrees puts the first tip straight up, at (0, -0.98 r).
        std::vector<QPointF> points;
        for (int i = 0; i < 24; ++i) {
            const double angle = -M_PI / 2 + i * M_PI / 12;
            const double d = (i % 2 == 0 ? 0.98 : 0.72) * r;
            points.emplace_back(d * std::cos(angle), d * std::sin(angle));
        }
        return gameRoundedPolygon(points, 0.18);
    }
    case 3: {
        // A drop with its point at the top. The left side repeats the right one with x negated, in
        // reverse order, to keep it symmetrical.
        QPainterPath p;
        p.moveTo(0, -0.96 * r);
        p.cubicTo(0.18 * r, -0.62 * r, 0.78 * r, -0.16 * r, 0.78 * r, 0.3 * r);
        p.cubicTo(0.78 * r, 0.7 * r, 0.44 * r, 0.94 * r, 0, 0.94 * r);
        p.cubicTo(-0.44 * r, 0.94 * r, -0.78 * r, 0.7 * r, -0.78 * r, 0.3 * r);
        p.cubicTo(-0.78 * r, -0.16 * r, -0.18 * r, -0.62 * r, 0, -0.96 * r);
        p.closeSubpath();
        return p;
    }
    default: {
        // The leaf, deliberately uneven: at 0.4 r below the centre it is 0.46 r wide to the right
        // and 0.42 r to the left.
        QPainterPath p;
        p.moveTo(0, -0.96 * r);
        p.cubicTo(0.52 * r, -0.62 * r, 0.68 * r, -0.04 * r, 0.46 * r, 0.4 * r);
        p.cubicTo(0.32 * r, 0.66 * r, 0.14 * r, 0.8 * r, 0, 0.84 * r);
        p.cubicTo(-0.12 * r, 0.8 * r, -0.3 * r, 0.66 * r, -0.42 * r, 0.4 * r);
        p.cubicTo(-0.62 * r, -0.04 * r, -0.48 * r, -0.62 * r, 0, -0.96 * r);
        p.closeSubpath();
        return p;
    }
    }
}

// Stacks shadow, thick edge, body, inner shading and cut, outline, rim light, glint and sparkle.
// The painter's state is restored at the end, but antialiasing is not switched on here: the caller
// sets that hint.
void paintGameGem(QPainter& painter, int kind, QPointF centre, double r)
{
    kind = std::clamp(kind, 0, kGameGemKinds - 1);
    const GemColors colours = gemColors[std::size_t(kind)];
    QPainterPath outline = gameGemShape(kind, r);
    // Turns the path and not the painter, so the shadow still falls straight down and the light
    // still comes from the upper left, as for the other gems.
    if (kind == 4) outline = QTransform().rotateRadians(kLeafTurn).map(outline);
    const QRectF box(-r, -r, 2 * r, 2 * r);

    painter.save();
    painter.translate(centre);
    // Two lowered copies, the faint shadow at 0.13 r and the dark edge at 0.06 r. The opaque body
    // covers them except along the bottom, which gives the gem its thickness.
    painter.fillPath(outline.translated(0, 0.13 * r), alphaByte(0xFF000000, 0x24));
    painter.fillPath(outline.translated(0, 0.06 * r), alphaF(colours.dark, 0.55));
    QLinearGradient body(QPointF(-0.8 * r, -r), QPointF(0.7 * r, r));
    body.setColorAt(0, argb(colours.light));
    body.setColorAt(0.48, argb(colours.base));
    body.setColorAt(1, argb(colours.dark));
    painter.fillPath(outline, body);

    painter.save();
    // Intersecting respects a clip the painter already has. The clip must be gone before the
    // outline is stroked, since half of that line lies outside the path and would be cut off.
    painter.setClipPath(outline, Qt::IntersectClip);
    // Clear up to 0.6 of its radius, about 0.65 r from a centre low in the gem, then darkening
    // outwards. The ellipse has the same centre and radius, so nothing past the last stop is
    // painted.
    QRadialGradient shade(QPointF(0.18 * r, 0.5 * r), 1.08 * r);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1, alphaF(colours.dark, 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(0.18 * r, 0.5 * r), 1.08 * r, 1.08 * r);
    painter.setBrush(alphaF(colours.light, 0.3));
    painter.drawEllipse(QPointF(0.04 * r, 0.74 * r), 0.525 * r, 0.19 * r);
    paintCut(painter, kind, colours.light, colours.dark, r);
    painter.restore();

    strokePath(painter, outline, alphaF(colours.dark, 0.85), 0.07 * r);
    painter.save();
    // Shrinking the painter about the gem's centre draws the same outline just inside the edge.
    // The pen shrinks as well, from 0.04 r to 0.036 r. The gradient fades the line out towards the
    // bottom.
    painter.scale(0.9, 0.9);
    QLinearGradient rim(box.topLeft(), box.bottomLeft());
    rim.setColorAt(0, alphaByte(0xFFFFFFFF, 0x99));
    rim.setColorAt(1, alphaByte(0xFFFFFFFF, 0));
    strokePath(painter, outline, rim, 0.04 * r);
    painter.restore();

    painter.save();
    painter.translate(-0.34 * r, -0.4 * r);
    painter.rotate(qRadiansToDegrees(-0.6));
    QRadialGradient glint(QPointF(0, 0), 0.13 * r);
    glint.setColorAt(0, alphaByte(0xFFFFFFFF, 0xF2));
    glint.setColorAt(1, alphaByte(0xFFFFFFFF, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glint);
    painter.drawEllipse(QPointF(0, 0), 0.28 * r, 0.13 * r);
    painter.restore();

    painter.fillPath(gameSparkle(QPointF(0.36 * r, -0.46 * r), 0.15 * r), alphaByte(0xFFFFFFFF, 0xD9));
    painter.restore();
}

// Draws the gem centred in a box whose top left corner is the painter's origin. The first call for
// a kind records it at radius 50; later calls replay that recording at any size.
void GameGemPictures::paint(QPainter& painter, int kind, QSizeF box)
{
    // Written as "not greater than zero" so that a NaN size is turned away too.
    if (!(box.width() > 0) || !(box.height() > 0)) return;
    kind = std::clamp(kind, 0, kGameGemKinds - 1);
    auto& picture = pictures_[std::size_t(kind)];
    if (!picture) {
        picture.emplace();
        QPainter recorder(&*picture);
        recorder.setRenderHint(QPainter::Antialiasing);
        paintGameGem(recorder, kind, QPointF(0, 0), 50);
        // Ends the recording so that the picture is complete before it is replayed below.
        recorder.end();
    }
    // The radius is 82% of half the shorter side; the rest leaves room for the shadow, which
    // reaches 0.13 r below the outline. A 40 by 60 box gives 20 * 0.82 = 16.4, so the scale is
    // 0.328.
    const double scale = (std::min(box.width(), box.height()) / 2 * 0.82) / 50;
    painter.save();
    painter.translate(box.width() / 2, box.height() / 2);
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, *picture);
    painter.restore();
}

// Counts the kinds painted at least once. Painting a kind again, at whatever size, does not raise
// it.
int GameGemPictures::recorded() const
{
    return int(std::count_if(pictures_.begin(), pictures_.end(), [](const auto& picture) { return picture.has_value(); }));
}

namespace {
// The pixel ratio of what is painted on: the screen's, or a picture's when the widget is rendered into one.
qreal targetRatio(QPainter& painter, const QWidget* widget)
{
    // Asks the engine for the real target and uses the widget's own ratio only if there is none.
    // The cached layers depend on it: a widget on a screen of ratio 2, rendered into a picture of
    // ratio 1, needs a layer of ratio 1.
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    return device != nullptr ? device->devicePixelRatioF() : widget->devicePixelRatioF();
}
} // namespace

GameGem::GameGem(int kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    // The gem is decoration: clicks go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The kind is kept as given; clamping happens when it is painted.
void GameGem::setKind(int kind)
{
    if (kind == kind_) return; // only another kind repaints
    kind_ = kind;
    update();
}

// A resize needs no new recording, since the same commands are replayed at another scale.
void GameGem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    pictures_.paint(painter, kind_, size());
}

// Felt --------------------------------------------------------------------------------------------------

namespace {

constexpr QRgb kBrassLight = 0xFFF6DDB4;
// The crest arms fade to this colour with zero alpha, written out as 0x00C99E73. Change both
// together, or the faded ends take on another tint.
constexpr QRgb kBrassMiddle = 0xFFC99E73;
constexpr QRgb kBrassDark = 0xFF7E5436;

// A shadow towards the lower right and a highlight towards the upper left make the disc look
// domed. Leaves the painter without a pen and with the gradient as brush, so callers set their own
// pen before the next line.
void brassStud(QPainter& painter, QPointF c, double r)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(alphaByte(0xFF000000, 0x73));
    painter.drawEllipse(c + QPointF(0.25 * r, 0.35 * r), r, r);
    QRadialGradient g(c + QPointF(-0.4 * r, -0.5 * r), r);
    g.setColorAt(0, argb(0xFFFFF3D6));
    g.setColorAt(0.55, argb(kBrassMiddle));
    g.setColorAt(1, argb(kBrassDark));
    painter.setBrush(g);
    painter.drawEllipse(c, r, r);
}

// Returns the dashes as a path of short lines along a rounded rectangle: 4.5 units of thread in
// every 8. Sampling every 1.5 units lets a dash bend around a corner. The first dash has points at
// 0, 1.5, 3 and 4.5, and the next starts at 8.
QPainterPath stitches(const QRectF& rect, double radius)
{
    QPainterPath outline;
    outline.addRoundedRect(rect, radius, radius);
    const double length = outline.length();
    QPainterPath dashes;
    if (length <= 0) return dashes;
    for (double start = 0; start < length; start += 8) {
        const double end = std::min(start + 4.5, length);
        dashes.moveTo(outline.pointAtPercent(outline.percentAtLength(start)));
        // The minimum makes the last point land exactly on the dash's end, which also ends the
        // loop. A final dash shorter than 1.5 units becomes a single line.
        for (double d = std::min(start + 1.5, end); ; d = std::min(d + 1.5, end)) {
            dashes.lineTo(outline.pointAtPercent(outline.percentAtLength(d)));
            if (d >= end) break;
        }
    }
    return dashes;
}

} // namespace

// Sizes grow with the box up to fixed caps. A 400 by 102 box gives a crest at 30, arms of 64 and
// gems of radius 11; a 150 by 60 box gives 18, 30 and no gems, because it is narrower than 200.
GameFeltLayout gameFeltLayout(QSizeF box)
{
    GameFeltLayout layout;
    layout.crestY = std::min(0.3 * box.height(), 30.0);
    layout.armReach = std::min(0.2 * box.width(), 64.0);
    layout.gems = box.width() >= 200;
    layout.gemRadius = layout.gems ? std::min(0.11 * box.height(), 11.0) : 0;
    return layout;
}

// One fibre per 60 square units, at most 1200: a 400 by 102 box gets 680. The fixed seed gives the
// same fibres for the same box each time, so the cloth does not flicker when it is painted again.
std::vector<GameFeltFibre> gameFeltFibres(QSizeF box)
{
    const double w = box.width(), h = box.height();
    std::vector<GameFeltFibre> fibres;
    if (!(w > 0) || !(h > 0)) return fibres;
    const int n = int(std::lround(std::clamp(w * h / 60, 0.0, 1200.0)));
    fibres.reserve(std::size_t(n));
    SeededRandom random(17);
    for (int i = 0; i < n; ++i) {
        // The order of these draws is part of the pattern, because they share one sequence; adding
        // or swapping one changes every fibre after it. An angle up to half a turn is enough for a
        // line without direction, and l is half its length.
        const double x = random.nextDouble() * w;
        const double y = random.nextDouble() * h;
        const double a = random.nextDouble() * M_PI;
        const double l = 0.8 + 1.4 * random.nextDouble();
        // Light and dark alternate, so the two tones stay balanced whatever the count.
        fibres.push_back({QLineF(x - l * std::cos(a), y - l * std::sin(a), x + l * std::cos(a), y + l * std::sin(a)),
                          i % 2 == 0});
    }
    return fibres;
}

// Builds the cloth from the back: colour, light, fibres, dark edges, seam, frame, crest, then
// gems. No clip is set, though the light and the dark edges run past the box, so the caller
// supplies the bounds, as the banner does with its layer. Rounding the corners is also the
// banner's part.
void paintGameFelt(QPainter& painter, QSizeF box)
{
    const double w = box.width(), h = box.height();
    if (!(w > 0) || !(h > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient cloth(0, 0, 0, h);
    cloth.setColorAt(0, argb(0xFF5B2150));
    cloth.setColorAt(0.5, argb(0xFF3E1438));
    cloth.setColorAt(1, argb(0xFF2B0C27));
    painter.fillRect(QRectF(0, 0, w, h), cloth);

    painter.save();
    // The light is a circle centred above the top edge and stretched sideways for wide boxes. At
    // 400 by 102 the stretch is about 2.16, so it reaches about 286 units to either side, past
    // both ends.
    painter.translate(w / 2, -0.2 * h);
    painter.scale(std::max(1.0, 0.55 * w / h), 1);
    QRadialGradient spot(QPointF(0, 0), 1.3 * h);
    spot.setColorAt(0, argb(0x80B8559A));
    spot.setColorAt(0.55, argb(0x26B8559A));
    spot.setColorAt(1, argb(0x00B8559A));
    painter.setBrush(spot);
    painter.drawEllipse(QPointF(0, 0), 1.3 * h, 1.3 * h);
    painter.restore();

    const std::vector<GameFeltFibre> fibres = gameFeltFibres(box);
    // Sorting by tone first lets each tone be drawn in one call with one pen.
    std::vector<QLineF> light, dark;
    for (const GameFeltFibre& fibre : fibres) (fibre.light ? light : dark).push_back(fibre.line);
    painter.setPen(QPen(alphaByte(0xFFFFFFFF, 0x12), 0.7));
    painter.drawLines(light.data(), int(light.size()));
    painter.setPen(QPen(alphaByte(0xFF000000, 0x1F), 0.7));
    painter.drawLines(dark.data(), int(dark.size()));
    painter.setPen(Qt::NoPen);

    painter.save();
    // Stretching by w / h turns the round gradient into an oval that fits the box. In the
    // stretched space a corner lies about 0.707 h from the centre, just past the 0.7 h radius, so
    // the corners of a wide box get the full 35% black.
    painter.translate(w / 2, h / 2);
    painter.scale(std::max(1.0, w / h), 1);
    QRadialGradient vignette(QPointF(0, 0), 0.7 * h);
    vignette.setColorAt(0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, alphaByte(0xFF000000, 0x59));
    painter.fillRect(QRectF(-h, -h, 2 * h, 2 * h), vignette);
    painter.restore();

    QLinearGradient floor(0, 0.45 * h, 0, h);
    floor.setColorAt(0, QColor(0, 0, 0, 0));
    floor.setColorAt(1, alphaByte(0xFF000000, 0x4D));
    painter.fillRect(QRectF(0, 0.45 * h, w, 0.55 * h), floor);

    // A dark line just outside the seam and a pale one just inside make it look pressed into the
    // cloth. The pale line is 1.6 units further in and its corner radius 1.6 smaller, 4.4 against
    // 6, which keeps the two parallel.
    const QRectF seam = QRectF(0, 0, w, h).adjusted(8, 8, -8, -8);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(alphaByte(0xFF000000, 0x66), 1.2));
    painter.drawRoundedRect(seam.adjusted(-1, -1, 1, 1), 6, 6);
    painter.setPen(QPen(alphaByte(0xFFFFFFFF, 0x14), 0.8));
    painter.drawRoundedRect(seam.adjusted(0.6, 0.6, -0.6, -0.6), 4.4, 4.4);
    const QPainterPath stitch = stitches(seam.adjusted(3, 3, -3, -3), 2);
    // The thread's shadow goes first, 0.9 units lower, so the brass thread appears to lie on the
    // cloth.
    strokePath(painter, stitch.translated(0, 0.9), alphaByte(0xFF000000, 0x73), 1.3, Qt::RoundCap);
    strokePath(painter, stitch, alphaF(kBrassLight, 0.62), 1.3, Qt::RoundCap);

    QLinearGradient frame(0, 0, 0, h);
    frame.setColorAt(0, argb(kBrassLight));
    frame.setColorAt(0.35, argb(kBrassMiddle));
    frame.setColorAt(0.8, argb(kBrassDark));
    frame.setColorAt(1, argb(kBrassMiddle));
    // The inset is half the width of the 3 unit pen, so the frame's outer side meets the edge of
    // the box and is not cut. The thin dark line inside follows it with the radius reduced by the
    // same 1.9.
    const QRectF outer = QRectF(0, 0, w, h).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(QBrush(frame), 3));
    painter.drawRoundedRect(outer, 7, 7);
    painter.setPen(QPen(argb(0x8C1E0619), 0.8));
    painter.drawRoundedRect(outer.adjusted(1.9, 1.9, -1.9, -1.9), 5.1, 5.1);

    for (const QPointF c : {QPointF(14, 14), QPointF(w - 14, 14), QPointF(14, h - 14), QPointF(w - 14, h - 14)})
        brassStud(painter, c, 2.8);

    const GameFeltLayout layout = gameFeltLayout(box);
    const double c = layout.crestY, m = layout.armReach, mid = w / 2;
    // Draws the left arm, then the right one. Each starts 9 units from the middle, clear of the
    // jewel, whose turned square reaches about 6.4. With a reach of 64 the arm ends at 64 and its
    // stud sits at 70.
    for (const double s : {-1.0, 1.0}) {
        painter.setPen(QPen(alphaByte(0xFF000000, 0x59), 1.2));
        painter.drawLine(QPointF(mid + 9 * s, c + 0.8), QPointF(mid + m * s, c + 0.8));
        // Sorted so that the gradient runs from left to right on both sides. The stops are
        // therefore swapped below: bright next to the jewel and faded at the outer end.
        const double left = std::min(mid + 9 * s, mid + m * s) - 1, right = std::max(mid + 9 * s, mid + m * s) + 1;
        QLinearGradient arm(left, c, right, c);
        if (s > 0) {
            arm.setColorAt(0, argb(kBrassLight));
            arm.setColorAt(0.6, argb(kBrassMiddle));
            arm.setColorAt(1, argb(0x00C99E73));
        } else {
            arm.setColorAt(0, argb(0x00C99E73));
            arm.setColorAt(0.6, argb(kBrassMiddle));
            arm.setColorAt(1, argb(kBrassLight));
        }
        painter.setPen(QPen(QBrush(arm), 1.2));
        painter.drawLine(QPointF(mid + 9 * s, c), QPointF(mid + m * s, c));
        brassStud(painter, QPointF(mid + s * (m + 6), c), 1.6);
    }
    painter.save();
    painter.translate(mid, c);
    painter.rotate(45);
    painter.setPen(Qt::NoPen);
    // The painter is turned by 45 degrees, so the square stands on a corner. The equal shift of
    // the shadow then points straight down on screen, by about 1.3 units, and the gradient from
    // corner to corner runs from top to bottom.
    const QRectF jewel(-4.5, -4.5, 9, 9);
    painter.fillRect(jewel.translated(0.9, 0.9), alphaByte(0xFF000000, 0x66));
    QLinearGradient jewelFill(jewel.topLeft(), jewel.bottomRight());
    jewelFill.setColorAt(0, argb(kBrassLight));
    jewelFill.setColorAt(0.5, argb(kBrassMiddle));
    jewelFill.setColorAt(1, argb(kBrassDark));
    painter.fillRect(jewel, jewelFill);
    painter.fillRect(jewel.adjusted(2.6, 2.6, -2.6, -2.6), argb(0xFFDC3A64));
    painter.restore();

    if (layout.gems) {
        struct Gem {
            double x, y, factor;
            int kind;
        };
        const double g = layout.gemRadius;
        // Three gems at each end, with x measured from the nearer side so that both groups keep
        // their distance when the box widens. Each row holds x, y, a size factor and the kind.
        const Gem gems[] = {{30, 27, 1, 0}, {51, 19, 0.72, 2}, {49, 39, 0.62, 1},
                            {w - 30, 27, 1, 3}, {w - 51, 19, 0.72, 4}, {w - 49, 39, 0.62, 0}};
        for (const Gem& gem : gems) {
            const double q = g * gem.factor;
            // The y values are written for a height of 102 and scaled to the real one: 27 becomes
            // 13.5 in a box 51 high.
            const QPointF centre(gem.x, gem.y * h / 102);
            const QPointF shadow = centre + QPointF(0.15 * q, 0.95 * q);
            // The blurred oval lies under the gem's lower edge and must come first, or it would
            // darken the gem.
            paintBlurredOval(painter, QRectF(shadow.x() - 0.95 * q, shadow.y() - 0.275 * q, 1.9 * q, 0.55 * q), 1.6,
                             0x52000000);
            paintGameGem(painter, gem.kind, centre, q);
        }
        const std::array<std::array<double, 3>, 4> sparkles{{{66, 30, 2.6}, {21, 46, 2}, {w - 66, 30, 2.6}, {w - 21, 46, 2}}};
        for (const auto& [x, y, reach] : sparkles)
            painter.fillPath(gameSparkle(QPointF(x, y), reach), argb(0x8CFFF3DA));
    }
    painter.restore();
}

GameFeltBanner::GameFeltBanner(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The radius is not among the things paintEvent compares, so the layer is dropped here; its empty
// size then forces a rebuild on the next paint.
void GameFeltBanner::setCornerRadius(double radius)
{
    if (radius == cornerRadius_) return;
    cornerRadius_ = radius;
    layer_ = QPixmap();
    update();
}

void GameFeltBanner::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    const qreal ratio = targetRatio(painter, this);
    // Rounded up so that a fractional ratio leaves no uncovered column: 101 units at 1.25 are
    // 126.25 pixels, so 127.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (layer_.size() != pixels || layer_.devicePixelRatio() != ratio) {
        layer_ = QPixmap(pixels);
        // Set before painting starts, so that the felt is drawn in widget units and not in pixels.
        layer_.setDevicePixelRatio(ratio);
        layer_.fill(Qt::transparent);
        QPainter cloth(&layer_);
        paintGameFelt(cloth, size());
        if (cornerRadius_ > 0) {
            // Keeps the cloth inside the rounded box, with smooth corners.
            QPixmap keep(pixels);
            keep.setDevicePixelRatio(ratio);
            keep.fill(Qt::transparent);
            QPainter shape(&keep);
            gameFillRounded(shape, QRectF(rect()), Qt::black, cornerRadius_);
            shape.end();
            // Multiplies the cloth by the mask's alpha. Only the alpha counts, so the black of the
            // mask never shows, and its half-covered edge pixels give the smooth corners.
            cloth.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            cloth.drawPixmap(0, 0, keep);
        }
        // Counts how often the layer was built, not how often the widget was painted.
        ++clothPaints_;
    }
    painter.drawPixmap(0, 0, layer_);
}

// Puzzle tile art -----------------------------------------------------------------------------------------

QRectF puzzleArtSource(QSize picture, int index)
{
    const double w = picture.width() / 3.0, h = picture.height() / 3.0;
    return {(index % 3) * w, (index / 3) * h, w, h};
}

// Stretches the tile's part over the whole box, whatever its proportions. A null picture or an
// empty box paints nothing.
void PuzzleArtPainter::paint(QPainter& painter, QSizeF box) const
{
    if (picture_.isNull() || !(box.width() > 0) || !(box.height() > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), box), picture_, puzzleArtSource(picture_.size(), index_));
    painter.restore();
}

// The cache key tells image data apart without comparing pixels. Copies that share their data
// match; the same picture loaded twice counts as different and costs one more repaint.
bool PuzzleArtPainter::shouldRepaint(const PuzzleArtPainter& old) const
{
    return index_ != old.index_ || picture_.cacheKey() != old.picture_.cacheKey();
}

// Trophy --------------------------------------------------------------------------------------------------

namespace {

// The gold tones shared by the trophy's parts. From here on, coordinates belong to a 100 by 100
// grid that paintGameVictory scales to the box.
constexpr QRgb kPale = 0xFFFFF1B8, kGold = 0xFFF5C33B, kBright = 0xFFFFE07A, kDeep = 0xFFB27708;
constexpr QRgb kOutline = 0xFF6E4300;

QPen outlinePen(double width) { return QPen(argb(kOutline), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin); }

// The angle is in radians and, with y pointing down, grows clockwise; -pi / 2 is straight up.
QPointF polar(QPointF centre, double distance, double angle)
{
    return centre + QPointF(distance * std::cos(angle), distance * std::sin(angle));
}

QLinearGradient ramp(QPointF from, QPointF to, std::initializer_list<std::pair<double, QRgb>> stops)
{
    QLinearGradient g(from, to);
    for (const auto& [at, colour] : stops) g.setColorAt(at, argb(colour));
    return g;
}

// Spreads the colours evenly: three land at 0, 0.5 and 1. A single colour goes to 0, which avoids
// dividing by zero.
QLinearGradient evenRamp(QPointF from, QPointF to, std::initializer_list<QRgb> colours)
{
    QLinearGradient g(from, to);
    const int n = int(colours.size());
    int i = 0;
    for (const QRgb colour : colours) g.setColorAt(n > 1 ? double(i++) / (n - 1) : 0, argb(colour));
    return g;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    bool first = true;
    for (const QPointF point : points) {
        if (first)
            p.moveTo(point);
        else
            p.lineTo(point);
        first = false;
    }
    p.closeSubpath();
    return p;
}

// The halo's centre is at y = 44 with radius 50, so it reaches 6 units above the grid.
void glow(QPainter& painter)
{
    const QPointF c(50, 44);
    QRadialGradient halo(c, 50);
    halo.setColorAt(0, argb(0x73FFD36B));
    halo.setColorAt(0.55, argb(0x26FFD36B));
    halo.setColorAt(1, argb(0x00FFD36B));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(c, 50, 50);
    QPainterPath rays;
    // Eight rays, 45 degrees apart, the first pointing up. Each widens from about 3 units near the
    // cup to about 15 at the rim, where the fill has faded out.
    for (int k = 0; k < 8; ++k) {
        const double theta = k * M_PI / 4 - M_PI / 2;
        rays.moveTo(polar(c, 15, theta - 0.1));
        rays.lineTo(polar(c, 50, theta - 0.15));
        rays.lineTo(polar(c, 50, theta + 0.15));
        rays.lineTo(polar(c, 15, theta + 0.1));
        rays.closeSubpath();
    }
    QRadialGradient rayFill(c, 50);
    rayFill.setColorAt(0, argb(0x66FFE29A));
    rayFill.setColorAt(0.3, argb(0x66FFE29A));
    rayFill.setColorAt(1, argb(0x00FFE29A));
    painter.fillPath(rays, rayFill);
}

// Draws a leaf of length v from base in the direction of angle, in radians. The control points at
// 0.3 v make it 0.3 v wide at its middle, since such a curve goes only halfway to its control
// point.
void leaf(QPainter& painter, QPointF base, double angle, double v)
{
    painter.save();
    painter.translate(base);
    painter.rotate(qRadiansToDegrees(angle));
    QPainterPath outline;
    outline.moveTo(0, 0);
    outline.quadTo(0.5 * v, -0.3 * v, v, 0);
    outline.quadTo(0.5 * v, 0.3 * v, 0, 0);
    outline.closeSubpath();
    painter.fillPath(outline.translated(0.5, 0.8), alphaByte(0xFF000000, 0x40));
    painter.fillPath(outline, ramp(QPointF(0, -0.3 * v), QPointF(v, 0.3 * v),
                                   {{0, 0xFFA6E28F}, {0.5, 0xFF43A04D}, {1, 0xFF1E5B2A}}));
    painter.strokePath(outline, QPen(argb(0xFF1E5B2A), 0.7));
    painter.setPen(QPen(argb(0x8CE9FFD9), 0.55));
    painter.drawLine(QPointF(0.12 * v, 0), QPointF(0.78 * v, 0));
    painter.restore();
}

// Painted before the cup, whose stem ends at y = 71 and so covers the collar's upper edge at 70.
void plinth(QPainter& painter)
{
    const QPainterPath collar = polygon({{40, 70}, {60, 70}, {63.5, 76}, {36.5, 76}});
    painter.fillPath(collar, ramp({36, 70}, {64, 70}, {{0, kPale}, {0.3, kGold}, {0.5, kBright}, {1, kDeep}}));
    painter.strokePath(collar, outlinePen(1));

    QPainterPath base;
    base.addRoundedRect(QRectF(QPointF(33, 76), QPointF(67, 90)), 2.5, 2.5);
    painter.fillPath(base, ramp({33, 76}, {33, 90}, {{0, 0xFFB0365E}, {0.45, 0xFF7A1D40}, {1, 0xFF4E0F29}}));
    painter.setPen(QPen(argb(0x80FFC2D4), 0.9));
    painter.drawLine(QPointF(35, 77.2), QPointF(65, 77.2));
    painter.strokePath(base, QPen(argb(0xFF3A0A1E), 1));

    QPainterPath plaque;
    plaque.addRoundedRect(QRectF(QPointF(41, 80.5), QPointF(59, 86.5)), 1.5, 1.5);
    painter.fillPath(plaque, evenRamp({41, 80.5}, {59, 80.5}, {kPale, kGold, kDeep}));
    painter.strokePath(plaque, outlinePen(0.7));
    painter.setPen(QPen(argb(0x998A5A06), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44.5, 83.5), QPointF(55.5, 83.5));
}

// Goes from the foot up: the bowl hides the top of the stem, and the rim comes last to cover the
// bowl's flat upper edge.
void cup(QPainter& painter)
{
    const QPainterPath stem = polygon({{46.5, 58}, {53.5, 58}, {52, 71}, {48, 71}});
    painter.fillPath(stem, ramp({44, 56}, {56, 56}, {{0, kPale}, {0.35, kGold}, {0.55, kBright}, {1, kDeep}}));
    painter.strokePath(stem, outlinePen(1));

    QPainterPath knop;
    knop.addEllipse(QPointF(50, 65), 6.5, 3);
    painter.fillPath(knop, evenRamp({43.5, 65}, {56.5, 65}, {kPale, kGold, kDeep}));
    painter.strokePath(knop, outlinePen(1));

    QPainterPath bowl;
    bowl.moveTo(27, 24);
    bowl.cubicTo(27, 44, 36, 59, 50, 60);
    bowl.cubicTo(64, 59, 73, 44, 73, 24);
    bowl.closeSubpath();
    painter.fillPath(bowl, ramp({27, 20}, {73, 20}, {{0, kPale}, {0.26, kGold}, {0.42, kBright}, {0.62, kGold}, {1, kDeep}}));
    painter.save();
    // Keeps the shading and the bright strip inside the bowl. It is lifted before the outline is
    // drawn, so that this line keeps its full width.
    painter.setClipPath(bowl, Qt::IntersectClip);
    painter.fillRect(QRectF(QPointF(25, 22), QPointF(75, 62)),
                     ramp({25, 22}, {25, 62}, {{0, 0x008A4B00}, {0.5, 0x008A4B00}, {1, 0x528A4B00}}));
    QPainterPath strip;
    strip.addRoundedRect(QRectF(QPointF(32.5, 27), QPointF(37.1, 51)), 2.3, 2.3);
    painter.fillPath(strip, ramp({32.5, 27}, {32.5, 51}, {{0, 0xCCFFFFFF}, {1, 0x00FFFFFF}}));
    painter.restore();
    painter.strokePath(bowl, outlinePen(1.4));

    std::vector<QPointF> points;
    // Ten points, alternately 10 and 4.4 units from the centre, make a five-pointed star with its
    // first tip at (50, 30).
    for (int i = 0; i < 10; ++i) points.push_back(polar({50, 40}, i % 2 == 0 ? 10 : 4.4, i * M_PI / 5 - M_PI / 2));
    const QPainterPath star = gameRoundedPolygon(points, 0.12);
    painter.fillPath(star.translated(0.6, 1), argb(0x598A4B00));
    painter.fillPath(star, ramp({40, 30}, {60, 50}, {{0, 0xFFFF9DBA}, {0.5, 0xFFDC3A64}, {1, 0xFF8E1840}}));
    painter.strokePath(star, QPen(argb(0xFF6E1030), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.fillPath(gameSparkle({47.2, 36.6}, 1.9), argb(0xE6FFFFFF));

    QPainterPath rim;
    rim.addEllipse(QPointF(50, 24), 23, 4.5);
    painter.fillPath(rim, ramp({50, 19.5}, {50, 28.5}, {{0, 0xFF7A4A02}, {1, 0xFFC68E19}}));
    painter.strokePath(rim, QPen(QBrush(evenRamp({27, 24}, {73, 24}, {kPale, kBright, kGold, kPale})), 2.2));
    QPainterPath rimOutline;
    // The gold rim is 2.2 wide, so it reaches 1.1 beyond its ellipse. Adding 1.1 to both radii, 23
    // to 24.1 and 4.5 to 5.6, puts the outline on its outer edge.
    rimOutline.addEllipse(QPointF(50, 24), 24.1, 5.6);
    painter.strokePath(rimOutline, outlinePen(0.9));
}

void sparkles(QPainter& painter)
{
    const std::array<std::array<double, 3>, 4> at{{{18, 15, 4.6}, {83, 19, 5.6}, {88, 55, 3}, {11, 57, 3}}};
    for (const auto& [x, y, q] : at) {
        // Each spark is a soft halo, a gold star and a smaller pale star on top.
        const QPointF c(x, y);
        QRadialGradient halo(c, 1.4 * q);
        halo.setColorAt(0, argb(0x80FFE07A));
        halo.setColorAt(1, argb(0x00FFE07A));
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(c, 1.4 * q, 1.4 * q);
        painter.fillPath(gameSparkle(c, q), argb(0xFFF2B630));
        painter.fillPath(gameSparkle(c, 0.55 * q), argb(0xFFFFFDF2));
    }
}

} // namespace

// Draws the left branch only; paintGameVictoryPair supplies the right one.
void paintGameVictoryLaurel(QPainter& painter)
{
    const QPointF p0(45, 93), p1(8, 86), p2(15, 36);
    QPainterPath stem;
    stem.moveTo(p0);
    stem.quadTo(p1, p2);
    painter.strokePath(stem, QPen(argb(0xFF2B6A2E), 1.8, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 7; ++i) {
        // Walks the stem's curve from 0.16 to 0.91 of its parameter. b is the point on the curve
        // and d its direction there, so each pair of leaves opens by 0.75 radians to either side
        // of the stem. The leaves shrink from 12 to 7.8 towards the tip.
        const double t = 0.16 + 0.125 * i;
        const QPointF b = (1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * p1 + t * t * p2;
        const QPointF d = 2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1);
        const double phi = std::atan2(d.y(), d.x());
        const double length = 12 - 0.7 * i;
        leaf(painter, b, phi - 0.75, length);
        leaf(painter, b, phi + 0.75, 0.92 * length);
    }
    // At its end the curve runs along the line from p1 to p2, so the last leaf continues the stem.
    const QPointF tip = p2 - p1;
    leaf(painter, p2, std::atan2(tip.y(), tip.x()), 9);
}

// The left handle, as three strokes of one path: the 6.6 wide outline shows 1.2 on each side of
// the 4.2 wide gold, with a thin light on top. Its ends meet the bowl, which is painted
// afterwards.
void paintGameVictoryHandle(QPainter& painter)
{
    QPainterPath handle;
    handle.moveTo(30, 28.5);
    handle.cubicTo(13, 25, 11, 47, 34, 50.5);
    painter.strokePath(handle, QPen(argb(kOutline), 6.6, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(handle, QPen(QBrush(evenRamp({12, 25}, {12, 51}, {kPale, kGold, kDeep})), 4.2, Qt::SolidLine, Qt::RoundCap));
    painter.strokePath(handle.translated(-0.5, -0.6), QPen(argb(0xB3FFFBE8), 1.1, Qt::SolidLine, Qt::RoundCap));
}

// Renders one half into an image and draws it twice, the second time flipped, so both sides match.
// The part must stay inside the 100 by 100 grid, as the image is no larger, and the painter's
// transform should only move and scale, because the flip is about a vertical axis.
void paintGameVictoryPair(QPainter& painter, void (*part)(QPainter&))
{
    const QTransform grid = painter.worldTransform();
    const QRectF square = grid.mapRect(QRectF(0, 0, 100, 100));
    const QPaintEngine* engine = painter.paintEngine();
    const qreal ratio = engine != nullptr && engine->paintDevice() != nullptr ? engine->paintDevice()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(square.width() * ratio)), int(std::ceil(square.height() * ratio)));
    if (pixels.isEmpty()) return;
    QImage half(pixels, QImage::Format_ARGB32_Premultiplied);
    half.setDevicePixelRatio(ratio);
    // A new image holds undefined pixels, so it is cleared before anything is blended onto it.
    half.fill(Qt::transparent);
    QPainter raster(&half);
    raster.setRenderHint(QPainter::Antialiasing);
    // Keeps the painter's scale but moves the grid's corner to the image's corner, so the part is
    // drawn at its final resolution.
    raster.setWorldTransform(grid * QTransform::fromTranslate(-square.left(), -square.top()));
    part(raster);
    raster.end();
    painter.save();
    // The image already contains the grid's scale; with the transform still set it would be
    // applied twice.
    painter.setWorldTransform(QTransform());
    painter.drawImage(square.topLeft(), half);
    // Maps x to left + right - x. For a square from 10 to 110 that swaps 10 and 110 and leaves the
    // middle, 60, in place.
    painter.translate(square.left() + square.right(), 0);
    painter.scale(-1, 1);
    painter.drawImage(square.topLeft(), half);
    painter.restore();
}

// The largest square grid that fits, centred. A box of 200 by 120 gives a scale of 1.2 and an
// offset of (40, 0).
GameVictoryFit gameVictoryFit(QSizeF box)
{
    const double s = std::min(box.width(), box.height()) / 100;
    return {s, QPointF((box.width() - 100 * s) / 2, (box.height() - 100 * s) / 2)};
}

void paintGameVictory(QPainter& painter, QSizeF box)
{
    if (!(box.width() > 0) || !(box.height() > 0)) return;
    const GameVictoryFit fit = gameVictoryFit(box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(fit.offset);
    painter.scale(fit.scale, fit.scale);
    // From back to front: the glow and laurel lie behind, the blurred shadow comes before the
    // plinth that stands on it, and the handles come before the cup so that the bowl overlaps
    // them.
    glow(painter);
    paintGameVictoryPair(painter, paintGameVictoryLaurel);
    paintBlurredOval(painter, QRectF(27, 89, 46, 6), 1.8, 0x38000000);
    plinth(painter);
    paintGameVictoryPair(painter, paintGameVictoryHandle);
    cup(painter);
    sparkles(painter);
    painter.restore();
}

GameVictoryEmblem::GameVictoryEmblem(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GameVictoryEmblem::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0) return;
    // The glow reaches above the grid, so the layer has room around the box and nothing clips it.
    constexpr int bleed = 12;
    QPainter painter(this);
    const qreal ratio = targetRatio(painter, this);
    // The margin is added on both sides before the ratio: 100 units at ratio 2 need (100 + 24) * 2
    // = 248 pixels.
    const QSize pixels(int(std::ceil((width() + 2 * bleed) * ratio)), int(std::ceil((height() + 2 * bleed) * ratio)));
    if (layer_.size() != pixels || layer_.devicePixelRatio() != ratio) {
        layer_ = QPixmap(pixels);
        layer_.setDevicePixelRatio(ratio);
        layer_.fill(Qt::transparent);
        QPainter art(&layer_);
        // Moves the art in by the margin; drawing the layer at minus the margin below puts it back
        // in line with the widget.
        art.translate(bleed, bleed);
        paintGameVictory(art, size());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    // Moves the centre to the origin, scales and moves back, so the emblem grows and shrinks in
    // place.
    painter.translate(centre);
    painter.scale(scale_, scale_);
    painter.translate(-centre);
    painter.drawPixmap(-bleed, -bleed, layer_);
}

// The scale is applied when the layer is drawn and not baked into it, so a change repaints without
// drawing the art again.
void GameVictoryEmblem::setScale(double scale)
{
    if (scale == scale_) return;
    scale_ = scale;
    update();
}

} // namespace kavo
