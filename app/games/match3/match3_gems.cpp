// The match-3 gem art.
#include "games/match3/match3_gems.h"

#include "games/match3/match3_geo.h"
#include "games/shell/game_sparkle.h"

#include "verad/verad_raster_cache.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace kavo::match3 {

namespace {

constexpr double kPi = std::numbers::pi;

// Replaces the colour's own alpha rather than multiplying it. Values outside 0 to 1 are clamped,
// so callers may pass a computed fade directly.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor white(double alpha) { return withAlpha(Qt::white, alpha); }
QColor black(double alpha) { return withAlpha(Qt::black, alpha); }

// The colour mixed the fraction towards black.
QColor towardsBlack(const QColor& color, double fraction)
{
    const double k = 1 - fraction;
    return QColor::fromRgbF(float(color.redF() * k), float(color.greenF() * k), float(color.blueF() * k), color.alphaF());
}

// Points around the origin, starting at startAngle; y grows downwards, so -kPi / 2 puts the first
// one at the top. A positive inner makes a star: count 5 gives ten points 36 degrees apart, the
// odd ones on the inner radius.
std::vector<QPointF> regularPoints(int count, double radius, double startAngle, double inner = 0)
{
    std::vector<QPointF> points;
    const bool star = inner > 0;
    const int n = star ? 2 * count : count;
    const double step = star ? kPi / count : 2 * kPi / count;
    for (int i = 0; i < n; ++i) {
        const double r = star && i % 2 == 1 ? inner : radius;
        points.emplace_back(std::cos(startAngle + i * step) * r, std::sin(startAngle + i * step) * r);
    }
    return points;
}

// The corners of the shapes built from straight edges. Colours 0 and 3 are drawn with curves and
// yield nothing, so a caller must either check the result or know that the colour is another one.
// The clamp matches m3Color and m3ShapePath, which keeps shape and colour in step for an index out
// of range.
std::optional<std::vector<QPointF>> vertices(int color, double r)
{
    switch (std::clamp(color, 0, 5)) {
    case 1: return regularPoints(5, 0.98 * r, -kPi / 2, 0.5 * r);
    case 2: {
        const std::array<QPointF, 8> unit{QPointF(-0.56, -0.86), QPointF(0.56, -0.86), QPointF(0.86, -0.56), QPointF(0.86, 0.56),
                                          QPointF(0.56, 0.86),   QPointF(-0.56, 0.86), QPointF(-0.86, 0.56), QPointF(-0.86, -0.56)};
        std::vector<QPointF> out;
        for (const auto& p : unit) out.push_back(p * r);
        return out;
    }
    case 4: return regularPoints(6, 0.94 * r, -kPi / 2);
    case 5: return std::vector<QPointF>{QPointF(0, -0.98 * r), QPointF(0.8 * r, 0), QPointF(0, 0.98 * r), QPointF(-0.8 * r, 0)};
    default: return std::nullopt;
    }
}

// Cuts each corner at the fraction t along both of its edges and bridges the cut with a curve
// whose control point is the corner itself. t has to stay below 0.5, or the cuts from both ends of
// an edge would overlap: at 0.14 an edge of 100 keeps a straight middle of 72.
QPainterPath roundedPolygon(const std::vector<QPointF>& points, double t)
{
    QPainterPath path;
    const auto n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF p = points[i];
        // n is added before the modulo because the index is unsigned: at i = 0 a plain i - 1 would
        // wrap round to a huge number.
        const QPointF a = points[(i + n - 1) % n];
        const QPointF b = points[(i + 1) % n];
        const QPointF first = p + t * (a - p);
        const QPointF second = p + t * (b - p);
        if (i == 0) path.moveTo(first);
        else path.lineTo(first);
        path.quadTo(p, second);
    }
    path.closeSubpath();
    return path;
}

void sparkle(QPainter& canvas, QPointF c, const QColor& color, double s)
{
    canvas.fillPath(gameSparkle(c, s), color);
}

void strokePath(QPainter& canvas, const QPainterPath& path, const QBrush& brush, double width,
                Qt::PenCapStyle cap = Qt::SquareCap, Qt::PenJoinStyle join = Qt::MiterJoin)
{
    canvas.strokePath(path, QPen(brush, width, Qt::SolidLine, cap, join));
}

// Works in fixed units, a shape of radius 50 around the origin, and leaves size and place to the
// caller's transform. The layers go from back to front, so their order matters. small leaves out
// the facet lines, for the reduced gem inside a bomb.
void paintGem(QPainter& canvas, int color, bool small = false)
{
    const M3GemColor& c = m3Color(color);
    const QPainterPath s = m3ShapePath(color, 50);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // Shadows.
    canvas.fillPath(s.translated(0, 6), black(0.16));
    canvas.fillPath(s.translated(0, 3), black(0.20));
    // Body.
    QLinearGradient body(QPointF(-40, -50), QPointF(35, 50));
    body.setColorAt(0, c.light);
    body.setColorAt(0.46, c.base);
    body.setColorAt(1, c.dark);
    canvas.fillPath(s, body);
    // Shaded rim and bottom reflection, inside the shape only.
    canvas.save();
    // The clip belongs to the inner save, and the restore below lifts it again. The outline stroke
    // painted later needs that, since half its width lies outside the shape.
    canvas.setClipPath(s);
    QRadialGradient rim(QPointF(7.5, 27.5), 52.5);
    rim.setColorAt(0.62, withAlpha(c.dark, 0));
    rim.setColorAt(1, withAlpha(c.dark, 0.55));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(rim);
    canvas.drawEllipse(QPointF(7.5, 27.5), 52.5, 52.5);
    canvas.setBrush(withAlpha(c.light, 0.28));
    canvas.drawEllipse(QPointF(2.5, 39), 27.5, 10.5);
    canvas.restore();
    // Table.
    const double e = std::clamp(color, 0, 5) == 1 ? 0.5 : 0.56;
    const QPainterPath table = m3ShapePath(color, 50 * e).translated(0, -3);
    QRadialGradient top(QPointF(-15 * e, -3 - 25 * e), 50 * e);
    top.setColorAt(0, white(0.60));
    top.setColorAt(1, withAlpha(c.base, 0.15));
    canvas.fillPath(table, top);
    // Facet lines.
    if (!small) {
        // The two curved shapes have no corners to join to the table, so they get a single inner
        // contour instead.
        if (const auto corners = vertices(color, 50)) {
            QPainterPath lines;
            for (const QPointF& v : *corners) {
                lines.moveTo(v.x() * e, v.y() * e - 3);
                lines.lineTo(v * 0.93);
            }
            strokePath(canvas, lines, white(0.24), 1.75);
        } else {
            strokePath(canvas, m3ShapePath(color, 39).translated(0, -1), white(0.18), 2);
        }
    }
    strokePath(canvas, table, white(0.35), 1.5);
    strokePath(canvas, s, withAlpha(c.dark, 0.75), 3.5);
    QLinearGradient rimLight(QPointF(0, -50), QPointF(0, 50));
    rimLight.setColorAt(0, white(0.55));
    rimLight.setColorAt(1, white(0));
    strokePath(canvas, m3ShapePath(color, 45.5), rimLight, 1.75);
    // Glint.
    canvas.save();
    canvas.translate(-17, -21);
    // QPainter turns in degrees while the angle is in radians: -0.55 becomes about -31.5 degrees.
    canvas.rotate(-0.55 * 180 / kPi);
    QRadialGradient glint(QPointF(0, 0), 7.5);
    glint.setColorAt(0, white(0.95));
    glint.setColorAt(1, white(0));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(glint);
    canvas.drawEllipse(QPointF(0, 0), 14.5, 7.5);
    canvas.restore();
    sparkle(canvas, QPointF(17, -22), white(0.85), 8);
    canvas.restore();
}

void paintStripes(QPainter& canvas, int color, bool horizontal)
{
    const M3GemColor& c = m3Color(color);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // The clip is set before the rotation, so it stays with the upright outline while the bands
    // inside it turn for the vertical kind.
    canvas.setClipPath(m3ShapePath(color, 50));
    if (!horizontal) canvas.rotate(90);
    for (const double y : {-21.0, 0.0, 21.0}) {
        // The band runs from -55 to 55, past the shape's radius of 50, so the clip and not the
        // band's own end forms its edge.
        const QRectF band(-55, y - 4.75, 110, 9.5);
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, white(0.25));
        g.setColorAt(0.5, white(0.92));
        g.setColorAt(1, white(0.25));
        canvas.fillRect(band, g);
    }
    canvas.restore();
    // A second save without the clip: the arrow tips lie at 56, outside the shape, and would be
    // cut off under the first one.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    if (!horizontal) canvas.rotate(90);
    for (const int s : {-1, 1}) {
        QPainterPath arrow;
        arrow.moveTo(56 * s, 0);
        arrow.lineTo(43 * s, -10);
        arrow.lineTo(43 * s, 10);
        arrow.closeSubpath();
        canvas.fillPath(arrow, Qt::white);
        strokePath(canvas, arrow, c.dark, 3, Qt::RoundCap, Qt::RoundJoin);
    }
    canvas.restore();
}

// Uses the same units as paintGem, with a square of half side 48 in place of the shape. The gem
// goes over frame and glow, and the gloss comes last so that it lies across both the gem and the
// body.
void paintBomb(QPainter& canvas, int color)
{
    const M3GemColor& c = m3Color(color);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF r(-48, -48, 96, 96);
    QPainterPath rounded;
    rounded.addRoundedRect(r, 17, 17);
    canvas.fillPath(rounded.translated(0, 5), black(0.28));
    QLinearGradient body(r.topLeft(), r.bottomRight());
    body.setColorAt(0, towardsBlack(c.dark, 0.15));
    body.setColorAt(1, towardsBlack(c.dark, 0.62));
    canvas.fillPath(rounded, body);
    QRadialGradient glow(QPointF(0, 0), 41);
    glow.setColorAt(0, withAlpha(c.glow, 0.85));
    glow.setColorAt(1, withAlpha(c.glow, 0));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(glow);
    canvas.drawEllipse(QPointF(0, 0), 41, 41);
    QLinearGradient frame(r.topLeft(), r.bottomRight());
    frame.setColorAt(0, QColor(0xFF, 0xF3, 0xB0));
    frame.setColorAt(0.5, QColor(0xE2, 0xA5, 0x22));
    frame.setColorAt(1, QColor(0x8C, 0x5A, 0x06));
    strokePath(canvas, rounded, frame, 6.5);
    // The pen was switched off for the glow and is still off here, because strokePath takes its
    // pen as an argument and leaves the painter's alone. The discs therefore get no outline.
    for (const QPointF p : {QPointF(-33, -33), QPointF(33, -33), QPointF(-33, 33), QPointF(33, 33)}) {
        canvas.setBrush(QColor(0xFF, 0xE9, 0xA0));
        canvas.drawEllipse(p, 4.25, 4.25);
        canvas.setBrush(QColor(0xB0, 0x7A, 0x10));
        canvas.drawEllipse(p + QPointF(1, 1), 2.5, 2.5);
    }
    canvas.save();
    // Brings the gem's radius from 50 down to 32, well inside the frame.
    canvas.scale(0.64, 0.64);
    paintGem(canvas, color, true);
    canvas.restore();
    const QRectF glossRect(QPointF(-40, -43), QPointF(40, -9));
    QPainterPath gloss;
    gloss.addRoundedRect(glossRect, 14, 14);
    QLinearGradient g(glossRect.topLeft(), glossRect.bottomLeft());
    g.setColorAt(0, white(0.30));
    g.setColorAt(1, white(0));
    canvas.fillPath(gloss, g);
    canvas.restore();
}

// A tile is 8 * kind + colour. Tile 3 is a plain gem of colour 3, 11 has horizontal stripes, 19
// vertical ones and 27 is the bomb of that colour; 32 is the rainbow gem. Any other kind falls
// through to the plain gem.
void recordTile(QPainter& canvas, int tile)
{
    const int kind = tile / 8;
    if (kind == 1 || kind == 2) {
        paintGem(canvas, tile % 8);
        paintStripes(canvas, tile % 8, kind == 1);
    } else if (kind == 3) {
        paintBomb(canvas, tile % 8);
    } else if (kind == 4) {
        // Recorded at spin 0. The recording serves inkBox as a measure, while draw, drawAtRest and
        // flightBitmap paint tile 32 themselves at the spin they are given.
        paintM3Rainbow(canvas, 0);
    } else {
        paintGem(canvas, tile % 8);
    }
}

void rimStrokedRoundRect(QPainter& canvas, const QRectF& rect, double radius, const QColor& color, double width)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    strokePath(canvas, path, color, width, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

// The clamp makes every index valid: -1 gives the first entry and 9 the last. The table is static,
// so the returned reference stays good for callers that hold on to it.
const M3GemColor& m3Color(int index)
{
    static const std::array<M3GemColor, 6> table{{
        {QColor::fromRgba(0xFFEF3B4E), QColor::fromRgba(0xFFFFA3AD), QColor::fromRgba(0xFF8A0C20), QColor::fromRgba(0xFFFF6B7A)},
        {QColor::fromRgba(0xFFFFB81F), QColor::fromRgba(0xFFFFF1A6), QColor::fromRgba(0xFFA85F00), QColor::fromRgba(0xFFFFD966)},
        {QColor::fromRgba(0xFF1FBF5B), QColor::fromRgba(0xFFA6F4C0), QColor::fromRgba(0xFF09612C), QColor::fromRgba(0xFF5EEA94)},
        {QColor::fromRgba(0xFF2F7CF6), QColor::fromRgba(0xFFA9CEFF), QColor::fromRgba(0xFF0E368A), QColor::fromRgba(0xFF6AA8FF)},
        {QColor::fromRgba(0xFFA24DF0), QColor::fromRgba(0xFFE4C2FF), QColor::fromRgba(0xFF4E1489), QColor::fromRgba(0xFFC889FF)},
        {QColor::fromRgba(0xFF12C3D4), QColor::fromRgba(0xFFAEF7FF), QColor::fromRgba(0xFF056A77), QColor::fromRgba(0xFF5BE6F2)},
    }};
    return table[std::size_t(std::clamp(index, 0, 5))];
}

// The outline for a radius r around the origin, with y downwards. Colours 0 and 3 are closed
// curves given as fractions of r, a heart begun at its lower tip and a drop begun at its upper
// one. The others round the corners from vertices.
QPainterPath m3ShapePath(int color, double r)
{
    QPainterPath path;
    const auto at = [r](double x, double y) { return QPointF(x * r, y * r); };
    switch (std::clamp(color, 0, 5)) {
    case 0:
        path.moveTo(at(0, 0.88));
        path.cubicTo(at(-0.32, 0.64), at(-0.95, 0.24), at(-0.95, -0.24));
        path.cubicTo(at(-0.95, -0.62), at(-0.66, -0.86), at(-0.42, -0.86));
        path.cubicTo(at(-0.2, -0.86), at(-0.05, -0.72), at(0, -0.54));
        path.cubicTo(at(0.05, -0.72), at(0.2, -0.86), at(0.42, -0.86));
        path.cubicTo(at(0.66, -0.86), at(0.95, -0.62), at(0.95, -0.24));
        path.cubicTo(at(0.95, 0.24), at(0.32, 0.64), at(0, 0.88));
        path.closeSubpath();
        return path;
    case 1: return roundedPolygon(*vertices(1, r), 0.12);
    case 3:
        path.moveTo(at(0, -0.96));
        path.cubicTo(at(0.22, -0.58), at(0.82, -0.06), at(0.82, 0.3));
        path.cubicTo(at(0.82, 0.72), at(0.46, 0.94), at(0, 0.94));
        path.cubicTo(at(-0.46, 0.94), at(-0.82, 0.72), at(-0.82, 0.3));
        path.cubicTo(at(-0.82, -0.06), at(-0.22, -0.58), at(0, -0.96));
        path.closeSubpath();
        return path;
    case 5: return roundedPolygon(*vertices(5, r), 0.1);
    // Only 2 and 4 arrive here after the clamp, and vertices has corners for both, so the result
    // may be dereferenced unchecked. A new curved shape needs its own case above.
    default: return roundedPolygon(*vertices(color, r), 0.14);
    }
}

// The tile alone is enough as a key because recordTile paints in fixed units: size, squash and
// turn come from the transform of the canvas that replays the picture.
const QPicture& M3GemArt::picture(int tile)
{
    return pictures_.picture(QString::number(tile), [tile](QPainter& canvas) { recordTile(canvas, tile); });
}

// Replays the vectors on each call, at any transform; drawAtRest and drawInFlight are the bitmap
// routes. size is the gem's radius in logical units, so size 25 replays the art at half scale.
void M3GemArt::draw(QPainter& canvas, int tile, QPointF center, double size, const M3GemDraw& o)
{
    if (tile < 0 || o.alpha <= 0 || o.scale <= 0 || size <= 0) return;
    const double k = size / 50 * o.scale;
    canvas.save();
    canvas.translate(center);
    if (o.rotation != 0) canvas.rotate(o.rotation * 180 / kPi);
    // Scaling is set after the rotation, so it acts on the art first and the squash follows the
    // gem's own axes, not the canvas's.
    canvas.scale(o.squash.first * k, o.squash.second * k);
    const auto paintArt = [&](QPainter& target) {
        if (tile == 32) paintM3Rainbow(target, o.spin);
        else target.drawPicture(0, 0, picture(tile));
    };
    // An opaque gem needs no layer. With a lower alpha, painting directly would fade each of the
    // overlapping shapes separately and let the lower ones show through the upper.
    if (o.alpha >= 1) {
        paintArt(canvas);
        canvas.restore();
        return;
    }
    // The whole gem fades as one image: paint it into a layer in device pixels, then blend that once. The
    // device transform already holds the screen's density.
    const QTransform toDevice = canvas.deviceTransform();
    bool worldInvertible = false;
    bool invertible = false;
    const QTransform world = canvas.worldTransform().inverted(&worldInvertible);
    // Qt applies transforms from left to right, so toDevice is the world followed by the rest, and
    // multiplying by the inverted world leaves the rest. With its inverse as the world transform
    // below, the two cancel and one unit is one device pixel.
    const QTransform fromPixels = (world * toDevice).inverted(&invertible); // undoes what follows the world
    const QRect pixels = toDevice.mapRect(QRectF(-kReach, -kReach, 2 * kReach, 2 * kReach)).toAlignedRect();
    // A squash of 0 in either direction, for one, leaves the world without an inverse. The size
    // limit bounds the memory that a single faded gem may take for its layer.
    if (!worldInvertible || !invertible || pixels.isEmpty() || pixels.width() > 4096 || pixels.height() > 4096) {
        canvas.restore();
        return;
    }
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(canvas.renderHints());
        // The shift is set first and toDevice is then combined in front of it, so points go to
        // device pixels before the layer's corner is subtracted. The other order would scale the
        // shift as well.
        p.translate(-pixels.topLeft());
        p.setTransform(toDevice, true);
        paintArt(p);
    }
    // One unit a device pixel, with the layer's corner at the origin.
    canvas.setWorldTransform(QTransform::fromTranslate(pixels.left(), pixels.top()) * fromPixels);
    // Multiplied into the canvas's own opacity, so a caller that fades a whole scene fades this
    // gem along with it.
    canvas.setOpacity(canvas.opacity() * o.alpha);
    canvas.drawImage(QPointF(0, 0), layer);
    canvas.restore();
}

// The area the art covers, in its own units of radius 50, worked out once a tile and then
// remembered. drawAtRest and flightBitmap cut their bitmaps to it.
QRectF M3GemArt::inkBox(int tile)
{
    if (const auto found = inkBoxes_.constFind(tile); found != inkBoxes_.constEnd()) return *found;
    // The recorded picture's bounds hold every shape it fills or strokes (a pen's reach rounded down to whole
    // units); the margin of three units takes the rest of a mitred corner's reach and the smoothing fringe of
    // any scale. Rasterising the art to find its ink cost a fresh board a millisecond and a half a tile.
    constexpr double kMargin = 3;
    const QRect bounds = picture(tile).boundingRect();
    const QRectF whole(-kReach, -kReach, 2 * kReach, 2 * kReach);
    // A picture without valid bounds gets the whole reach: a bitmap larger than needed, but
    // nothing cut off. The intersection keeps the margin from growing past that reach.
    const QRectF box = bounds.isValid() ? QRectF(bounds).adjusted(-kMargin, -kMargin, kMargin, kMargin).intersected(whole) : whole;
    inkBoxes_.insert(tile, box);
    return box;
}

// Rounds the squash, finds the box in device pixels, looks the look up in atRest_, rasterises it
// on a miss and copies the bitmap. Whatever changes the pixels has to be part of the key, or a gem
// would be shown with another one's bitmap.
void M3GemArt::drawAtRest(QPainter& canvas, int tile, QPointF center, double size, double devicePixelRatio,
                          std::pair<double, double> squash, double spin)
{
    if (tile < 0 || size <= 0) return;
    // Whole hundredths let nearly equal squashes share a bitmap: 0.997 becomes 1 and counts as no
    // squash, while 0.004 becomes 0 and paints nothing.
    const double sx = std::round(squash.first * 100) / 100;
    const double sy = std::round(squash.second * 100) / 100;
    if (sx <= 0 || sy <= 0) return;
    // A bouncing rainbow gem shows a new squash at a new spin each frame: a bitmap would never be copied twice.
    if (tile == 32 && (sx != 1 || sy != 1)) {
        draw(canvas, tile, center, size, {.spin = spin, .squash = {sx, sy}});
        return;
    }
    // The bitmap holds the ink box at the gem's scale and squash, a logical pixel wider on every side.
    const QRectF ink = inkBox(tile);
    const double kx = size / 50 * sx;
    const double ky = size / 50 * sy;
    canvas.save();
    // On an unturned canvas the bitmap is made and copied in device pixels: a plain copy, no resampling. It
    // is anchored where the uncut square of the art's whole reach would lie, so cutting moves no pixel.
    const double reach = 1.6 * size * std::max(sx, sy);
    double unit = m3SnapToDevicePixels(canvas, center - QPointF(reach, reach));
    double ratio = 1;
    QPointF inset;
    QSizeF box;
    if (unit > 0) {
        const double centre = reach * unit;
        // from and to are whole device pixels, counted from the corner of the uncut square. With
        // unit 2, reach 80 and ink from -48 to 48 at scale 1, the centre is at 160, from at 62 and
        // to at 258. That makes inset 49, the 48 of ink and the spare pixel, and the box 98 wide.
        const QPointF from(std::floor(centre - (1 - ink.left() * kx) * unit), std::floor(centre - (1 - ink.top() * ky) * unit));
        const QPointF to(std::ceil(centre + (ink.right() * kx + 1) * unit), std::ceil(centre + (ink.bottom() * ky + 1) * unit));
        canvas.translate(from);
        inset = (QPointF(centre, centre) - from) / unit;
        box = QSizeF(to.x() - from.x(), to.y() - from.y()) / unit;
    } else {
        // Here the canvas keeps its own transform: the bitmap is made in logical units at the
        // density passed in, and the painter does the rest when copying.
        unit = 1;
        ratio = devicePixelRatio;
        inset = QPointF(1 - ink.left() * kx, 1 - ink.top() * ky);
        box = QSizeF(ink.width() * kx + 2, ink.height() * ky + 2);
        canvas.translate(center - inset);
    }
    const QSizeF pixels = box * unit * ratio;
    // Lengths become integers so that rounding noise in a double does not make a second entry.
    // Size 20 at unit 2 and size 40 at unit 1 give the same scaled size, but their spare rim is
    // two pixels in one case and one in the other, and the pixel box tells them apart.
    const RestKey restKey{tile,
                          std::lround(sx * 100),
                          std::lround(sy * 100),
                          std::lround(size * unit * 1000),
                          std::llround(pixels.width() * 1024),
                          std::llround(pixels.height() * 1024),
                          std::lround(ratio * 100),
                          tile == 32 ? int(std::lround((spin - std::floor(spin)) * kRainbowTurns)) % kRainbowTurns : 0};
    auto found = atRest_.find(restKey);
    if (found == atRest_.end()) {
        if (atRest_.size() >= kMaxAtRest) {
            // The looks not drawn lately (a bounce's squashes) go first; the board's resting gems, drawn every
            // frame, and the rainbow gem's spin steps at this size keep theirs, or every gem would be made
            // afresh in the middle of a cascade.
            const std::uint64_t lately = draws_ > kMaxAtRest ? draws_ - kMaxAtRest : 0;
            const long sizeKey = std::get<3>(restKey);
            std::erase_if(atRest_, [lately, sizeKey](const auto& entry) {
                const bool spinStep = std::get<0>(entry.first) == 32 && std::get<3>(entry.first) == sizeKey;
                return entry.second.drawn < lately && !spinStep;
            });
            // When all entries are recent or spin steps, the erase above frees nothing. Emptying
            // the map then keeps it within kMaxAtRest after the insertion below.
            if (atRest_.size() >= kMaxAtRest) atRest_.clear();
        }
        // Taken back from the key and not from spin, so the bitmap is the same whichever spin
        // within the step asked for it first.
        const double step = double(std::get<7>(restKey)) / kRainbowTurns;
        // A squashed look is a bounce's frame or two: it is the flight bitmap squashed smoothly (as a gem in
        // flight is copied), where replaying the vectors would cost a millisecond or more each.
        const bool squashed = sx != 1 || sy != 1;
        // Step 0 will do, as a squashed rainbow gem has already been drawn and returned above. A
        // stretch beyond kFlightScale would enlarge the flight bitmap and blur it, so that case
        // replays the vectors, as does a null result.
        const Flight* flight = squashed && sx <= kFlightScale && sy <= kFlightScale ? flightBitmap(tile, size, unit * ratio, 0) : nullptr;
        QImage image = VeradRasterCache::rasterise(
            [this, tile, inset, kx, ky, sx, sy, unit, step, flight](QPainter& p) {
                p.save();
                p.scale(unit, unit);
                p.translate(inset);
                if (flight != nullptr) {
                    // The flight bitmap's rect is already in logical units at this size, so just
                    // the squash is applied. The vector branch starts from units of radius 50 and
                    // needs kx and ky, which include the size.
                    p.scale(sx, sy);
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    p.setRenderHint(QPainter::Antialiasing, false);
                    p.drawImage(flight->rect, flight->image, QRectF(flight->image.rect()));
                } else {
                    p.scale(kx, ky);
                    // The rainbow gem is offered to rainbow_ first; when that returns false, the
                    // full vector painting takes over.
                    if (tile != 32) p.drawPicture(0, 0, picture(tile));
                    else if (!rainbow_.paint(p, step)) paintM3Rainbow(p, step);
                }
                p.restore();
            },
            QSize(int(std::ceil(pixels.width())), int(std::ceil(pixels.height()))), ratio, 0);
        // Nothing is stored in this case, so the next draw of the same look tries again.
        if (image.isNull()) { // the allocation failed
            canvas.restore();
            return;
        }
        found = atRest_.emplace(restKey, Rest{std::move(image), 0}).first;
    }
    // Stamps hits and new entries alike with a running number. The eviction above compares it with
    // the last kMaxAtRest draws.
    found->second.drawn = ++draws_;
    const QImage& image = found->second.image;
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(QRectF(0, 0, image.width() / ratio, image.height() / ratio), image, QRectF(image.rect()));
    canvas.restore();
}

// One bitmap a tile and spin step, made kFlightScale times denser than the screen so that a gem
// enlarged up to that scale still has pixels enough. Returns null for an empty or oversized box
// and for a failed allocation. The pointer leads into flight_, so use it before the next call,
// which may clear or grow the map.
const M3GemArt::Flight* M3GemArt::flightBitmap(int tile, double size, double density, int step)
{
    const double unit = density * kFlightScale; // bitmap pixels per logical unit
    const double k = size / 50;
    const QRectF ink = inkBox(tile);
    // The bitmap's pixels lie on whole steps from the gem's centre, so its box cuts the art without moving it.
    const QPointF from(std::floor((ink.left() * k - 1) * unit), std::floor((ink.top() * k - 1) * unit));
    const QPointF to(std::ceil((ink.right() * k + 1) * unit), std::ceil((ink.bottom() * k + 1) * unit));
    const QRectF area(from / unit, to / unit);
    const int width = int(to.x() - from.x());
    const int height = int(to.y() - from.y());
    if (width <= 0 || height <= 0 || width > 2048 || height > 2048) return nullptr;
    // All entries belong to one size and density, which is why neither is in the key. A change of
    // either drops them all, so drawing two sizes in turn from the same art rebuilds the bitmaps
    // each time.
    if (flightFor_ != std::pair{size, density}) {
        flight_.clear();
        flightFor_ = {size, density};
    }
    // The rainbow gem by its spin step as well (tile values stay below 64).
    const int key = tile + 64 * step;
    auto found = flight_.find(key);
    if (found == flight_.end()) {
        QImage image = VeradRasterCache::rasterise(
            [this, tile, area, k, unit, step](QPainter& p) {
                p.scale(unit, unit);
                p.translate(-area.topLeft());
                p.scale(k, k);
                if (tile != 32) p.drawPicture(0, 0, picture(tile));
                else if (!rainbow_.paint(p, double(step) / kRainbowTurns)) paintM3Rainbow(p, double(step) / kRainbowTurns);
            },
            QSize(width, height), 1, 0);
        if (image.isNull()) return nullptr;
        found = flight_.insert(key, Flight{std::move(image), QRectF(area.topLeft(), QSizeF(width / unit, height / unit))});
    }
    return &*found;
}

// True means the gem is dealt with; false means nothing was painted and the caller has to use
// another route, such as draw. Squashed gems and scales above kFlightScale are refused.
bool M3GemArt::drawInFlight(QPainter& canvas, int tile, QPointF center, double size, const M3GemDraw& o)
{
    if (tile < 0 || size <= 0 || o.squash != std::pair{1.0, 1.0} || o.scale > kFlightScale) return false;
    const QTransform device = canvas.deviceTransform();
    const double density = device.m11();
    // One density has to describe the whole canvas, so a turned, mirrored or unevenly scaled one
    // is refused. The negated comparison also catches a NaN.
    if (device.type() > QTransform::TxScale || !(density > 0) || std::abs(device.m22() - density) > 1e-9) return false;
    // An invisible gem counts as done, so the caller does not go on to a slower route for nothing.
    if (o.alpha <= 0 || o.scale <= 0) return true;
    // Subtracting the floor brings any spin into 0 to 1, so -0.25 becomes 0.75. A fraction just
    // below 1 can round up to kRainbowTurns itself, and the modulo takes it back to step 0.
    const int step = tile == 32 ? int(std::lround((o.spin - std::floor(o.spin)) * kRainbowTurns)) % kRainbowTurns : 0;
    const Flight* flight = flightBitmap(tile, size, density, step);
    if (flight == nullptr) return false;
    canvas.save();
    canvas.translate(center);
    if (o.rotation != 0) canvas.rotate(o.rotation * 180 / kPi);
    // The size is already in the bitmap's rect, so only the gem's own scale is left to apply.
    canvas.scale(o.scale, o.scale);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    // The bitmap's rim is clear, so its turned edges need no smoothing: the copy is one span a row.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setOpacity(canvas.opacity() * std::min(o.alpha, 1.0));
    canvas.drawImage(flight->rect, flight->image, QRectF(flight->image.rect()));
    canvas.restore();
    return true;
}

// Lengths are fractions of the rect's width, vertical ones included, so the rect is expected to be
// square. layers picks the fill and the number of cracks, and crack from 0 to 1 whitens the block;
// higher values count as 1.
void paintM3Ice(QPainter& canvas, const QRectF& rect, int layers, double crack)
{
    if (layers < 1) return;
    const double w = rect.width();
    const int l = std::clamp(layers, 1, 3);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF q = rect.adjusted(0.04 * w, 0.04 * w, -0.04 * w, -0.04 * w);
    QPainterPath body;
    body.addRoundedRect(q, 0.14 * w, 0.14 * w);
    canvas.fillPath(body.translated(0, 0.04 * w), withAlpha(QColor::fromRgba(0xFF0D3B66), 0.35));
    static constexpr std::array<std::pair<QRgb, QRgb>, 3> fills{
        {{0xFFE8F8FF, 0xFF9FD8F5}, {0xFFD2EEFF, 0xFF6FB9E8}, {0xFFB8E1FF, 0xFF4A93D0}}};
    QLinearGradient g(q.topLeft(), q.bottomRight());
    g.setColorAt(0, QColor::fromRgba(fills[std::size_t(l - 1)].first));
    g.setColorAt(1, QColor::fromRgba(fills[std::size_t(l - 1)].second));
    canvas.fillPath(body, g);
    const double in = 0.06 * w;
    rimStrokedRoundRect(canvas, q.adjusted(in, in, -in, -in), 0.14 * w, white(0.55), 0.045 * w);
    rimStrokedRoundRect(canvas, q, 0.14 * w, withAlpha(QColor::fromRgba(0xFF2F78B8), 0.85), 0.035 * w);
    QPainterPath cracks;
    // Points are fractions of the width from the top left corner. Each call opens a new subpath,
    // so the cracks stay separate although one stroke paints them all.
    const auto line = [&](std::initializer_list<QPointF> points) {
        bool first = true;
        for (const QPointF& p : points) {
            const QPointF at = rect.topLeft() + p * w;
            if (first) cracks.moveTo(at);
            else cracks.lineTo(at);
            first = false;
        }
    };
    line({{0.22, 0.30}, {0.38, 0.42}, {0.34, 0.58}});
    // The cracks add up: two layers show the first and second, three or more show all three.
    if (layers >= 2) line({{0.62, 0.22}, {0.56, 0.40}, {0.72, 0.52}});
    if (layers >= 3) line({{0.30, 0.74}, {0.48, 0.66}, {0.62, 0.80}});
    strokePath(canvas, cracks, white(0.8), 0.03 * w, Qt::RoundCap, Qt::RoundJoin);
    // Painted before the gloss and the dots, so both stay readable while the block flashes.
    if (crack > 0) canvas.fillPath(body, white(0.7 * std::min(crack, 1.0)));
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(rect.left() + 0.14 * w, rect.top() + 0.12 * w, 0.36 * w, 0.12 * w), 0.06 * w, 0.06 * w);
    canvas.fillPath(gloss, white(0.75));
    canvas.setPen(QPen(QColor::fromRgba(0xFF2F78B8), 0.02 * w));
    canvas.setBrush(Qt::white);
    // One dot a layer, counted from the unclamped layers and set from right to left: at a width of
    // 100 the first is 18 from the right edge and the second 33.
    for (int j = 0; j < layers; ++j)
        canvas.drawEllipse(QPointF(rect.right() - (0.18 + 0.15 * j) * w, rect.bottom() - 0.17 * w), 0.055 * w, 0.055 * w);
    canvas.restore();
}

// One layer gives the pale look, and two or more share the strong one with its extra inner rim.
// Like the ice, it measures by the rect's width.
void paintM3Jelly(QPainter& canvas, const QRectF& rect, int layers, double wobble)
{
    if (layers <= 0) return;
    const double w = rect.width();
    const bool strong = layers > 1;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF d = rect.adjusted(0.05 * w, 0.05 * w, -0.05 * w, -0.05 * w);
    // A wobble of 1 moves every side out by 4 % of the width, 2 units at a width of 50, and a
    // negative one moves them in. The gloss is placed from d and not j, so it stays still while
    // the body moves.
    const double grow = wobble * w * 0.04;
    const QRectF j = d.adjusted(-grow, -grow, grow, grow);
    QPainterPath path;
    path.addRoundedRect(j, 0.2 * w, 0.2 * w);
    QLinearGradient g(j.topLeft(), j.bottomLeft());
    g.setColorAt(0, withAlpha(QColor::fromRgba(strong ? 0xFFFF6FB0 : 0xFFFFB3D6), strong ? 0.95 : 0.85));
    g.setColorAt(1, withAlpha(QColor::fromRgba(strong ? 0xFFC21C78 : 0xFFF06AA8), strong ? 0.95 : 0.85));
    canvas.fillPath(path, g);
    strokePath(canvas, path, QColor::fromRgba(strong ? 0xFF8E0F55 : 0xFFD9468D), 0.035 * w, Qt::RoundCap, Qt::RoundJoin);
    if (strong) {
        const double in = 0.07 * w;
        rimStrokedRoundRect(canvas, j.adjusted(in, in, -in, -in), 0.2 * w, white(0.45), 0.025 * w);
    }
    const QRectF glossRect(d.left() + 0.12 * d.width(), d.top() + 0.08 * d.height(), 0.5 * d.width(), 0.14 * d.height());
    QPainterPath gloss;
    gloss.addRoundedRect(glossRect, glossRect.height() / 2, glossRect.height() / 2);
    canvas.fillPath(gloss, white(0.55));
    canvas.restore();
}

M3GemIcon::M3GemIcon(M3GemArt& art, int tile, int size, double spin, QWidget* parent)
    : QWidget(parent), art_(art), tile_(tile), size_(size), spin_(spin)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void M3GemIcon::setTile(int tile)
{
    // An unchanged tile asks for no repaint, so the setter can be called freely with the same
    // value.
    if (tile == tile_) return;
    tile_ = tile;
    update();
}

void M3GemIcon::setSpin(double spin)
{
    if (spin == spin_) return;
    spin_ = spin;
    update();
}

void M3GemIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // The radius leaves room for what reaches beyond 50 units. In an icon of side 40 it is 17.2,
    // and a stripe arrow with its tip at 56 and half a stroke of 1.5 ends near 19.8, just inside
    // the edge at 20.
    art_.draw(p, tile_, QRectF(rect()).center(), 0.43 * side, {.spin = spin_});
}

M3TileIcon::M3TileIcon(bool ice, int size, QWidget* parent) : QWidget(parent), ice_(ice), size_(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void M3TileIcon::setIce(bool ice)
{
    if (ice == ice_) return;
    ice_ = ice;
    update();
}

void M3TileIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Two layers, so the ice shows two cracks and two dots and the jelly its strong look.
    if (ice_) paintM3Ice(p, QRectF(rect()), 2);
    else paintM3Jelly(p, QRectF(rect()), 2);
}

} // namespace kavo::match3
