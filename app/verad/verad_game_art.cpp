// The cover painter: the tile's fill, glow and shade, the design box fitted and centred, the scene of the
// kind on top; and the shapes every scene is built from.
#include "verad/verad_game_art.h"

#include "verad/verad_blur.h"
#include "verad/verad_color.h"
#include "verad/verad_game_art_canvas.h"
#include "verad/verad_paint_caches.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kavo {
namespace {

// Draws a game cover in two stages. paint() either draws straight onto the painter or, when a
// pixel ratio was given, hands the same drawing routine to the raster cache under a key built from
// the look. paintDirect() lays the background in tile units, then moves and scales the painter
// into the design box and lets a short-lived VeradArtCanvas draw the scene. The canvas shapes
// share that one painter and build on each other: the larger ones call shadow(), fill() and
// stroke() from the back layer to the front, so the order of calls inside them is the picture.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QRgb white(double alpha) { return veradWithAlpha(kWhite, alpha); }
QRgb black(double alpha) { return veradWithAlpha(kBlack, alpha); }
QColor qc(QRgb color) { return QColor::fromRgba(color); }

// Indexed by the enum's value, so the order here must match the declaration of VeradGameArtKind.
// The names also go into identity() and cacheKey(), so two kinds must not share one.
constexpr std::array<const char*, kVeradGameArtKindCount> kKindNames = {
    "stones", "go", "chess", "xiangqi", "draughts", "reversi", "connect", "hex",
    "marbles", "cards", "fan", "mahjong", "gems", "ludo", "puzzle", "generic"};

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

// The index is not checked: the kind must be a declared one, which veradGameArtKindAt() ensures
// for plain integers.
QString veradGameArtKindName(VeradGameArtKind kind) { return QString::fromLatin1(kKindNames[std::size_t(kind)]); }
QString veradGameArtKindText(VeradGameArtKind kind) { return QStringLiteral("VeradGameArtKind.") + veradGameArtKindName(kind); }
// Out-of-range indices are pulled to the nearest end: -1 gives stones, 16 gives generic.
VeradGameArtKind veradGameArtKindAt(int index) { return static_cast<VeradGameArtKind>(std::clamp(index, 0, kVeradGameArtKindCount - 1)); }

QString veradGameToneText(VeradGameTone tone)
{
    // Looked up by the tone's value without a check, so a sixth tone needs its name added here
    // first.
    static constexpr std::array<const char*, 5> names = {"board", "cards", "mahjong", "casual", "coop"};
    return QStringLiteral("VeradGameTone.") + QString::fromLatin1(names[std::size_t(tone)]);
}

QRgb veradArtDeep(QRgb color, double t) { return veradLerp(color, kBlack, t); }
QRgb veradArtLight(QRgb color, double t) { return veradLerp(color, kWhite, t); }

QPainterPath veradArtRRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath veradArtCircle(QPointF centre, double r)
{
    QPainterPath path;
    path.addEllipse(centre, r, r);
    return path;
}

VeradGameArtPainter::VeradGameArtPainter(VeradGameArtKind kind, VeradGameColors colors, bool dark,
                                         std::optional<double> devicePixelRatio)
    : kind_(kind), colors_(colors), dark_(dark), ratio_(devicePixelRatio)
{
}

double VeradGameArtPainter::scaleFor(QSizeF size)
{
    // The tighter of two limits wins, so the box takes at most 79% of the height and 90% of the
    // width and keeps its proportions. A 240 × 152 tile allows 1.58 by height and 1.8 by width;
    // 1.58 is used.
    return std::min(size.height() * 0.79 / kDesignHeight, size.width() * 0.9 / kDesignWidth);
}

QString VeradGameArtPainter::identity(VeradGameArtKind kind) { return QStringLiteral("art:") + veradGameArtKindName(kind); }

QString VeradGameArtPainter::cacheKey() const
{
    // Must name everything paintDirect() reads besides the size, or one look would be served the
    // image of another. Size and pixel ratio are left out because paint() passes them to the cache
    // separately. Colours are written as decimal numbers.
    return QStringLiteral("art|%1|%2|%3|%4")
        .arg(veradGameArtKindName(kind_))
        .arg(quint32(colors_.fill))
        .arg(quint32(colors_.ink))
        .arg(boolText(dark_));
}

bool VeradGameArtPainter::shouldRepaint(const VeradGameArtPainter& old) const
{
    // Compares the whole colour set and the ratio, so it can ask for a repaint even where
    // cacheKey() is unchanged. No ratio and a ratio of 1 count as different.
    return old.kind_ != kind_ || old.colors_ != colors_ || old.dark_ != dark_ || old.ratio_ != ratio_;
}

void VeradGameArtPainter::paint(QPainter& painter, QSizeF size) const
{
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) { paint(painter, size, caches.raster()); });
}

void VeradGameArtPainter::paint(QPainter& painter, QSizeF size, VeradRasterCache& cache) const
{
    // Without a ratio the cache goes unused; this early return is also what makes reading *ratio_
    // below valid.
    if (!ratio_) {
        paintDirect(painter, size);
        return;
    }
    // The callback holds a pointer to this painter object, so it must not be run after the object
    // is gone.
    cache.paint(painter, [this, size](QPainter& canvas) { paintDirect(canvas, size); }, identity(kind_), cacheKey(),
                size, *ratio_);
}

void VeradGameArtPainter::paintDirect(QPainter& p, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    // Paired with a restore on both ways out, so the caller's transform and render hints come back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, w, h), qc(colors_.fill));
    // Written as a negated comparison so that a NaN size stops here too, not just zero or negative
    // ones. Past this point the gradients and the scale can rely on a real area.
    if (!(w > 0) || !(h > 0)) {
        p.restore();
        return;
    }
    // The glow sits near the upper left, at 22.5% of the width and 5% of the height, with a radius
    // of 1.25 times the shorter side. In a 200 × 100 tile that is the point (45, 5) and radius
    // 125. It is much fainter on dark covers.
    QRadialGradient glow(QPointF(w / 2 - 0.55 * w / 2, h / 2 - 0.9 * h / 2), 1.25 * std::min(w, h));
    glow.setColorAt(0, qc(white(dark_ ? 0.07 : 0.5)));
    glow.setColorAt(1, qc(white(0)));
    p.fillRect(QRectF(0, 0, w, h), glow);
    QLinearGradient shade(QPointF(0, 0), QPointF(0, h));
    shade.setColorAt(0, qc(black(0)));
    shade.setColorAt(1, qc(black(dark_ ? 0.18 : 0.06)));
    p.fillRect(QRectF(0, 0, w, h), shade);

    const double s = scaleFor(size);
    // Translate comes before scale, so the offset is in tile units. For 240 × 152 at scale 1.58
    // the box measures 189.6 × 120.08 and starts at (25.2, 15.96). From here on coordinates are
    // design units.
    p.translate((w - kDesignWidth * s) / 2, (h - kDesignHeight * s) / 2);
    p.scale(s, s);
    VeradArtCanvas(p, colors_.ink, dark_).draw(kind_);
    p.restore();
}

// The shapes.

void VeradArtCanvas::fill(const QPainterPath& path, QRgb color) const { p_.fillPath(path, qc(color)); }
void VeradArtCanvas::fill(const QPainterPath& path, const QBrush& brush) const { p_.fillPath(path, brush); }

void VeradArtCanvas::stroke(const QPainterPath& path, QRgb color, double width) const
{
    // The pen is handed to strokePath() directly, which leaves the painter's current pen alone.
    // Round caps and joins soften the ends of open paths such as grid lines and the sphere's rim.
    p_.strokePath(path, QPen(qc(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QBrush VeradArtCanvas::linear(const QRectF& rect, std::vector<QRgb> colors, std::vector<double> stops)
{
    // The end points are absolute coordinates, not relative to the filled path, so rect must lie
    // where the path is drawn. Outside rect the first and last colours simply continue.
    QLinearGradient gradient(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Colours without a given stop are spread evenly by index: three colours and no stops land
        // at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by zero.
        const double at = i < stops.size() ? stops[i] : (colors.size() > 1 ? double(i) / double(colors.size() - 1) : 0);
        gradient.setColorAt(at, qc(colors[i]));
    }
    return gradient;
}

void VeradArtCanvas::shadow(const QPainterPath& path, double alpha, double blur, double drop) const
{
    const QPainterPath moved = path.translated(0, drop);
    // Shadows are 1.4 times as strong on dark covers, capped at fully opaque: 0.4 becomes 0.56.
    const QColor color = qc(black(std::min(1.0, alpha * (dark_ ? 1.4 : 1.0))));
    // The blurred area is widened by three times the blur on each side so that the soft edge is
    // not cut off; a slab's 3.4 adds 10.2 units.
    const double reach = 3 * blur;
    veradPaintBlurred(p_, moved.boundingRect().adjusted(-reach, -reach, reach, reach), blur,
                      [&](QPainter& q) {
                          q.setRenderHint(QPainter::Antialiasing);
                          q.fillPath(moved, color);
                      });
}

void VeradArtCanvas::slab(const QRectF& rect, double radius, QRgb top, QRgb bottom, double depth) const
{
    const QPainterPath plate = veradArtRRect(rect, radius);
    // The side is the plate moved down by depth, so a slab extends that far below rect. A rect
    // ending at 72 with depth 3.6 ends at 75.6, just inside the 76-unit box. The plate is filled
    // afterwards and leaves only the lower edge of the side visible.
    const QPainterPath side = plate.translated(0, depth);
    shadow(side, 0.26, 3.4, 1.6);
    fill(side, veradArtDeep(bottom, 0.28));
    fill(plate, linear(rect, {top, bottom}));
    // Inset and corner radius shrink by the same amount, which keeps the highlight parallel to the
    // edge in the corners; the maximum stops a small radius from going negative.
    stroke(veradArtRRect(rect.adjusted(0.7, 0.7, -0.7, -0.7), std::max(0.0, radius - 0.7)), white(0.38), 1.1);
}

void VeradArtCanvas::card(const QRectF& rect, double radius) const
{
    const QPainterPath shape = veradArtRRect(rect, radius);
    shadow(shape, 0.28, 2.6, 2.2);
    fill(shape, linear(rect, {kWhite, 0xFFEDEEF4}));
    stroke(shape, black(0.12), 0.9);
    // An inner frame in the cover's ink, which ties the otherwise white card to the tile's
    // colours.
    stroke(veradArtRRect(rect.adjusted(2.2, 2.2, -2.2, -2.2), std::max(0.0, radius - 2.2)), veradWithAlpha(ink_, 0.35), 0.8);
}

void VeradArtCanvas::tile(const QRectF& rect) const
{
    constexpr double r = 5;
    // Three stacked copies make the thickness: the green back 4 units down, a cream edge 1.6 down
    // and the face on top. Below the face 1.6 units of cream and 2.4 of green stay visible.
    const QRectF backRect = rect.translated(0, 4);
    const QPainterPath back = veradArtRRect(backRect, r);
    shadow(back, 0.3, 2.6, 2);
    fill(back, linear(backRect, {0xFF2FA36B, 0xFF167A4A}));
    fill(veradArtRRect(rect.translated(0, 1.6), r), 0xFFE9E1CC);
    fill(veradArtRRect(rect, r), linear(rect, {0xFFFFFDF6, 0xFFF1EAD6}));
    stroke(veradArtRRect(rect.adjusted(0.6, 0.6, -0.6, -0.6), r - 0.6), white(0.8), 0.9);
}

void VeradArtCanvas::sphere(QPointF c, QRgb color, double r, bool matte) const
{
    shadow(veradArtCircle(c, 0.96 * r), 0.34, 0.32 * r, 0.28 * r);
    // The light comes from the upper left. The farthest edge is about 1.57 r from the gradient's
    // centre while its radius is 2.1 r, so the ball reaches only about three quarters of the
    // gradient and never the full darkest colour.
    QRadialGradient body(c + QPointF(-0.35 * r, -0.45 * r), 1.05 * 2 * r);
    body.setColorAt(0, qc(veradArtLight(color, 0.5)));
    body.setColorAt(0.5, qc(color));
    body.setColorAt(1, qc(veradArtDeep(color, 0.38)));
    fill(veradArtCircle(c, r), QBrush(body));
    const QPointF spot = c + QPointF(-0.3 * r, -0.38 * r);
    const QRectF oval(spot.x() - 0.23 * r, spot.y() - 0.39 * r, 0.46 * r, 0.78 * r);
    const QColor shine = qc(white(matte ? 0.35 : 0.7));
    // The margin of 0.4 r is four times the blur, enough for the highlight to fade out inside the
    // blurred area.
    veradPaintBlurred(p_, oval.adjusted(-0.4 * r, -0.4 * r, 0.4 * r, 0.4 * r), 0.1 * r, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(shine);
        q.drawEllipse(oval);
    });
    // Screen angles turn clockwise; Qt's arc angles turn counter-clockwise in degrees.
    constexpr double toDegrees = 180 / std::numbers::pi;
    const QRectF ring(c.x() - 0.88 * r, c.y() - 0.88 * r, 1.76 * r, 1.76 * r);
    QPainterPath rim;
    // Moves to the arc's start first; otherwise arcTo() would add a line from the origin. The arc
    // starts about 20° below the right-hand side and runs some 126° clockwise along the bottom,
    // opposite the highlight.
    rim.arcMoveTo(ring, -0.35 * toDegrees);
    rim.arcTo(ring, -0.35 * toDegrees, -2.2 * toDegrees);
    stroke(rim, white(0.18), 0.1 * r);
}

void VeradArtCanvas::stone(double x, double y, bool darkStone, double r) const
{
    sphere(QPointF(x, y), darkStone ? 0xFF2B2E37 : 0xFFE9EAEE, r, !darkStone);
}

void VeradArtCanvas::piece(const QString& label, QRgb color, double x, double y, double r, double fontSize) const
{
    const QPainterPath side = veradArtCircle(QPointF(x, y + 0.16 * r), r);
    shadow(side, 0.32, 0.2 * r, 0.1 * r);
    fill(side, 0xFFB27A3C);
    QRadialGradient face(QPointF(x - 0.3 * r, y - 0.4 * r), 1.1 * 2 * r);
    face.setColorAt(0, qc(0xFFFFF6E0));
    face.setColorAt(0.6, qc(0xFFF1D29C));
    face.setColorAt(1, qc(0xFFD9A964));
    fill(veradArtCircle(QPointF(x, y), r), QBrush(face));
    // Both rings are inset by fixed units, not by a share of r, so r has to be larger than 3.6.
    stroke(veradArtCircle(QPointF(x, y), r - 3.6), veradWithAlpha(0xFF8A5A1C, 0.7), 1.1);
    stroke(veradArtCircle(QPointF(x, y), r - 2.6), white(0.45), 0.6);
    // text() takes a baseline, so the label is lowered by 0.36 of its size to look centred: 7.92
    // units at size 22.
    text(label, QPointF(x, y + 0.36 * fontSize), color, fontSize, true, true);
}

void VeradArtCanvas::gem(double x, double y, QRgb c) const
{
    const QPointF top(x, y - 11), right(x + 11, y), bottom(x, y + 11), left(x - 11, y), centre(x, y);
    const auto polygon = [](std::initializer_list<QPointF> points) {
        QPainterPath path;
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        return path;
    };
    const QPainterPath outer = polygon({top, right, bottom, left});
    shadow(outer, 0.32, 2.2, 2.2);
    // Four facets meet at the centre, lighter above and darker below; the smaller diamond then
    // covers where they meet.
    fill(polygon({top, right, centre}), veradArtLight(c, 0.32));
    fill(polygon({right, bottom, centre}), veradArtDeep(c, 0.22));
    fill(polygon({bottom, left, centre}), veradArtDeep(c, 0.38));
    fill(polygon({left, top, centre}), veradArtLight(c, 0.12));
    constexpr double t = 4.95;
    fill(polygon({QPointF(x, y - t), QPointF(x + t, y), QPointF(x, y + t), QPointF(x - t, y)}), veradArtLight(c, 0.22));
    stroke(outer, white(0.35), 0.7);
    fill(veradArtCircle(QPointF(x - 3.08, y - 3.74), 1.4), white(0.9));
}

void VeradArtCanvas::board(const QRectF& rect) const
{
    slab(rect, 6, 0xFFF7DDA8, 0xFFDDA85E, 3.6);
    p_.save();
    // Keeps the grain and its round caps inside the rounded plate while respecting a clip already
    // set.
    p_.setClipPath(veradArtRRect(rect, 6), Qt::IntersectClip);
    for (int i = 0; i < 6; ++i) {
        // One line in the middle of each sixth of the height: a board from 3 to 72 has its first
        // at 8.75.
        const double yi = rect.top() + (i + 0.5) * rect.height() / 6;
        QPainterPath grain(QPointF(rect.left(), yi));
        grain.cubicTo(QPointF(rect.left() + 0.3 * rect.width(), yi - 2.2), QPointF(rect.left() + 0.6 * rect.width(), yi + 2.2),
                      QPointF(rect.right(), yi - 0.6));
        stroke(grain, veradWithAlpha(0xFFB9813A, 0.16), 1.1);
    }
    p_.restore();
}

void VeradArtCanvas::grid(std::initializer_list<double> xs, std::initializer_list<double> ys) const
{
    const QRgb color = veradWithAlpha(0xFF8A5A1C, 0.55);
    // Lines run between the first and last value of the other list, so both lists must be
    // non-empty and sorted for the grid to close at its corners.
    const double firstY = *ys.begin(), lastY = *(ys.end() - 1);
    const double firstX = *xs.begin(), lastX = *(xs.end() - 1);
    QPainterPath lines;
    for (double x : xs) {
        lines.moveTo(x, firstY);
        lines.lineTo(x, lastY);
    }
    for (double y : ys) {
        lines.moveTo(firstX, y);
        lines.lineTo(lastX, y);
    }
    stroke(lines, color, 1);
}

void VeradArtCanvas::squares() const
{
    board(QRectF(QPointF(18, 4), QPointF(102, 70)));
    // One gradient spans the whole board, so lower squares come out darker than upper ones instead
    // of each repeating it.
    const QBrush dark = linear(QRectF(QPointF(0, 4), QPointF(120, 70)), {0xFFB5773A, 0xFF8E5726});
    // Cells are 18 units wide in four columns from 24 and three rows from 10, so a cell's centre
    // is its corner plus 9.
    for (const QPointF corner : {QPointF(24, 10), QPointF(60, 10), QPointF(42, 28), QPointF(78, 28), QPointF(24, 46), QPointF(60, 46)}) {
        QPainterPath square;
        square.addRect(QRectF(corner, QSizeF(18, 18)));
        fill(square, dark);
        QPainterPath edge(corner);
        edge.lineTo(corner + QPointF(18, 0));
        p_.strokePath(edge, QPen(qc(black(0.18)), 0.8, Qt::SolidLine, Qt::RoundCap));
    }
}

void VeradArtCanvas::text(const QString& label, QPointF position, QRgb color, double fontSize, bool center,
                          bool engraved) const
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    font.setWeight(QFont::Bold);
    const double width = QFontMetricsF(font).horizontalAdvance(label);
    // position.y() is the baseline in both cases; centring is horizontal only.
    const QPointF origin(center ? position.x() - width / 2 : position.x(), position.y());
    p_.save();
    p_.setFont(font);
    // The light copy goes first, 0.7 lower, so that the label covers all but its lower edge and
    // looks cut in.
    if (engraved) {
        p_.setPen(qc(white(0.65)));
        p_.drawText(origin + QPointF(0, 0.7), label);
    }
    p_.setPen(qc(color));
    p_.drawText(origin, label);
    p_.restore();
}

void VeradArtCanvas::rotated(QPointF pivot, double degrees, const std::function<void()>& draw) const
{
    p_.save();
    // Moving to the pivot and back keeps that point fixed, so draw() can use ordinary, unrotated
    // coordinates. Positive degrees turn clockwise. draw() runs before this returns, so it may
    // capture locals by reference.
    p_.translate(pivot);
    p_.rotate(degrees);
    p_.translate(-pivot);
    draw();
    p_.restore();
}

} // namespace kavo
