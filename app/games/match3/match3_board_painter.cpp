// The match-3 board painter.
#include "games/match3/match3_board_painter.h"

#include "games/match3/match3_easing.h"
#include "games/match3/match3_fx.h"
#include "games/match3/match3_fx_sprites.h"
#include "games/match3/match3_gems.h"
#include "games/shell/board_raster.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::match3 {

namespace {

constexpr double kPainterPi = std::numbers::pi;
constexpr QRgb kHintGlow = 0xFFFFF3A0;
constexpr QRgb kRing = 0xFFFFE27A;
constexpr QRgb kHandLine = 0xFF3B2F7A;

// Replaces the colour's own alpha rather than scaling it, and clamps, so callers may pass computed
// values that overshoot.
QColor painterAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// The fractional part, in the range from 0 up to 1 for negative input too: -0.25 becomes 0.75. It
// turns a time divided by a period into a repeating phase.
double wrap(double value) { return value - std::floor(value); }

QPainterPath roundedSquare(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

M3BoardColors m3BoardColors(const M3BoardStyle& style)
{
    if (style.dark)
        return {QColor::fromRgba(0xFF555CB0), QColor::fromRgba(0xFF2E3266), QColor::fromRgba(0xFF20244A), QColor::fromRgba(0xFF1A1D3D)};
    return {QColor::fromRgba(0xFFCFC8F3), QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFE3DEF8), QColor::fromRgba(0xFFEDEAFB)};
}

// Names everything the kept picture of the wells depends on: theme, origin, cell size, grid and
// mask. Anything new that paintM3Wells() draws from must be added, or an outdated picture would go
// on being used. Needs a geometry, which paint() checks.
QString M3BoardPainter::cellsKey() const
{
    const M3Geo& g = *model_.geo;
    QString mask;
    mask.reserve(qsizetype(model_.mask.size()));
    // Clamping to one digit gives every cell exactly one character, so different masks cannot run
    // together.
    for (const int m : model_.mask) mask.append(QChar(u'0' + std::clamp(m, 0, 9)));
    return QStringLiteral("m3|%1|%2,%3|%4|%5x%6|%7")
        .arg(style_.dark ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(g.origin.x())
        .arg(g.origin.y())
        .arg(g.cell)
        .arg(g.rows)
        .arg(g.cols)
        .arg(mask);
}

// Paints from back to front: wells and jelly, gems at rest, free movers, ice, effects, guide.
// Everything sits between one save and restore, so the shake moves all layers together.
void M3BoardPainter::paint(QPainter& canvas)
{
    if (!model_.geo) return;
    const M3Geo geo = *model_.geo;
    const double now = model_.now;
    const double c = geo.cell;
    const double r = 0.43 * c;
    const double spin = wrap(now / 2600);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.translate(model_.shakeOffset());
    paintBoard(canvas, geo);

    const auto cellCount = int(model_.tiles.size());
    for (int i = 0; i < cellCount; ++i) {
        const int tile = model_.tiles[std::size_t(i)];
        // Hidden cells and holes are left out; gems in flight come from the movers below.
        if (tile < 0 || model_.hidden.contains(i) || std::size_t(i) >= model_.mask.size() || model_.mask[std::size_t(i)] == 0)
            continue;
        QPointF p = geo.cellCenter(i);
        double s = 1;
        const auto pose = model_.poses.find(i);
        if (pose != model_.poses.end()) {
            p += QPointF(pose->second.dx * c, pose->second.dy * c);
            s = pose->second.scale;
        }
        // A posed gem is already being moved by a segment, so the hint leaves it alone.
        if (model_.hint && (i == model_.hint->first || i == model_.hint->second) && pose == model_.poses.end()) {
            const int other = i == model_.hint->first ? model_.hint->second : model_.hint->first;
            const double w = std::sin(2 * kPainterPi * wrap((now - model_.hintSince) / 900));
            // Only the positive half of the wave moves the gem: in each 900 ms it leans towards
            // its partner and back, then rests. At the peak it has gone 9% of the way, 5.4 pixels
            // at a cell of 60, and grown by 5.4%.
            const double lean = std::max(w, 0.0);
            glows_.paint(canvas, geo.cellCenter(i), QColor::fromRgba(kHintGlow), 0.55 * c, 0.45 + 0.35 * w);
            p += (geo.cellCenter(other) - geo.cellCenter(i)) * (0.09 * lean);
            s = 1 + 0.054 * lean;
        }
        if (model_.selected == i) {
            const double q = wrap(now / 700);
            const QRectF rect = geo.cellRect(i);
            const double e = rect.width();
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(painterAlpha(QColor::fromRgba(kRing), 0.7 + 0.3 * std::sin(2 * kPainterPi * q)), 0.06 * e));
            const double in = 0.02 * e;
            canvas.drawRoundedRect(rect.adjusted(in, in, -in, -in), 0.2 * e, 0.2 * e);
            // Multiplies the scale, so it combines with a pose or the hint; alone it swings
            // between 1.04 and 1.10.
            s *= 1.07 + 0.03 * std::sin(2 * kPainterPi * q);
        }
        // Painted before the gem, so the glow lies behind it.
        if (tile > 7) {
            const M3IdleGlow glow = m3IdleGlow(tile, now, c);
            glows_.paint(canvas, p, glow.color, glow.radius, glow.alpha);
        }
        // Unscaled gems take the raster path when the pixel ratio is known. Others try the flight
        // bitmap, and vector drawing remains for when that reports it could not draw.
        if (pixelRatio_ && s == 1) art_.drawAtRest(canvas, tile, p, r, *pixelRatio_, {1, 1}, spin);
        else if (!art_.drawInFlight(canvas, tile, p, r, {.scale = s, .spin = spin})) art_.draw(canvas, tile, p, r, {.scale = s, .spin = spin});
        // Posed gems get no shimmer. The sprite is tried first, and the vector version fills in if
        // there is none.
        if (pose == model_.poses.end())
            if (const auto phase = m3ShimmerPhase(tile, now); phase && !sprites_.shimmer(canvas, tile, p, r, *phase))
                paintM3Shimmer(canvas, tile, p, r, *phase);
    }

    for (const M3Mover& m : model_.movers) {
        const QPointF centre = geo.origin + QPointF((m.col + 0.5) * c, (m.row + 0.5) * c);
        const M3GemDraw options{.alpha = m.alpha, .rotation = m.rotation, .scale = m.scale, .spin = spin, .squash = m.squash};
        // A mover at its plain size, upright and opaque (falling, bouncing, landed or waiting for its pop)
        // takes the raster road with its squash (the rainbow gem with its spin); scaled, turned or fading ones
        // are copied from their flight bitmap, and vectors are left for what that cannot take.
        const bool still = pixelRatio_ && m.scale == 1 && m.alpha >= 1 && m.rotation == 0;
        const auto drawMover = [&] {
            if (still) art_.drawAtRest(canvas, m.tile, centre, r, *pixelRatio_, m.squash, spin);
            else if (!art_.drawInFlight(canvas, m.tile, centre, r, options)) art_.draw(canvas, m.tile, centre, r, options);
        };
        if (m.clipRow) {
            canvas.save();
            // The clip reaches a cell past the left, right and bottom edges, so only the top edge
            // cuts. With clipRow 0 a gem entering from above shows just the part already inside
            // the board.
            canvas.setClipRect(QRectF(QPointF(geo.origin.x() - c, geo.origin.y() + *m.clipRow * c),
                                      QPointF(geo.origin.x() + (geo.cols + 1) * c, geo.origin.y() + (geo.rows + 1) * c)),
                               Qt::IntersectClip);
            drawMover();
            canvas.restore();
        } else {
            drawMover();
        }
    }

    // Ice comes after gems and movers, so it covers the gem it holds.
    for (int i = 0; i < cellCount && std::size_t(i) < model_.ice.size(); ++i) {
        if (std::size_t(i) >= model_.mask.size() || model_.mask[std::size_t(i)] != 1 || model_.ice[std::size_t(i)] <= 0) continue;
        double crack = 0;
        if (const auto found = model_.iceCrack.find(i); found != model_.iceCrack.end())
            crack = std::clamp((found->second - now) / 260, 0.0, 1.0);
        paintM3Ice(canvas, geo.cellRect(i), model_.ice[std::size_t(i)], crack);
    }

    for (const auto& fx : model_.effects)
        if (fx->start <= now) fx->paint(canvas, geo, now, sprites_);

    paintGuide(canvas, geo);
    canvas.restore();
}

// The wells are costly and rarely change, so they go through the raster under cellsKey(). Jelly
// changes during play and is painted fresh on top each time.
void M3BoardPainter::paintBoard(QPainter& canvas, const M3Geo& geo)
{
    const QRectF area = m3WellsArea(geo);
    // On an unturned canvas the wells are kept and copied in device pixels: a plain copy, no resampling.
    const double ratio = pixelRatio_.value_or(0);
    canvas.save();
    // A nonzero unit is the number of device pixels per logical pixel, with the canvas already
    // placed on the pixel grid. Zero means that was not possible, and the area is placed by an
    // ordinary translation.
    const double unit = ratio > 0 ? m3SnapToDevicePixels(canvas, area.topLeft()) : 0;
    if (unit == 0) canvas.translate(area.topLeft());
    raster_.paint(
        canvas,
        [this, geo, area, unit](QPainter& p) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            if (unit > 0) p.scale(unit, unit);
            // The wells are drawn in board coordinates, while the picture starts at the corner of
            // the area, so that corner is moved to zero.
            p.translate(-area.topLeft());
            paintM3Wells(p, geo, model_.mask, style_);
            p.restore();
        },
        cellsKey(), QStringLiteral("cells"), unit > 0 ? area.size() * unit : area.size(), unit > 0 ? 1.0 : ratio);
    canvas.restore();

    for (int i = 0; i < int(model_.jelly.size()) && std::size_t(i) < model_.mask.size(); ++i) {
        if (model_.mask[std::size_t(i)] == 0 || model_.jelly[std::size_t(i)] <= 0) continue;
        double wobble = 0;
        if (const auto found = model_.jellyWobble.find(i); found != model_.jellyWobble.end()) {
            const double f = (found->second - model_.now) / 260;
            // The factor f falls to 0 at the end time and damps the swing as it goes: with 130 ms
            // left f is 0.5 and the wobble -0.5.
            wobble = std::sin(3 * kPainterPi * f) * f;
        }
        paintM3Jelly(canvas, geo.cellRect(i), model_.jelly[std::size_t(i)], wobble);
    }
}

// Must stay larger than the rim in paintM3Wells(), which reaches 0.1 cells plus 1.5 out; the 4
// here leaves 2.5 to spare for soft edges.
QRectF m3WellsArea(const M3Geo& geo)
{
    const double grow = 0.1 * geo.cell + 4;
    return geo.board().adjusted(-grow, -grow, grow, grow);
}

// Three full passes instead of one per cell: all rims, then all frames, then all faces. The grown
// squares overlap their neighbours, so they merge into one outline around the board's shape, and
// no rim ends up over a finished face.
void paintM3Wells(QPainter& canvas, const M3Geo& geo, const std::vector<int>& mask, const M3BoardStyle& style)
{
    const M3BoardColors colors = m3BoardColors(style);
    const double c = geo.cell;
    canvas.setPen(Qt::NoPen);
    const auto pass = [&](auto&& draw) {
        for (int i = 0; i < int(mask.size()); ++i)
            if (mask[std::size_t(i)] != 0) draw(i, geo.cellRect(i));
    };
    pass([&](int, const QRectF& rect) {
        const double g = 1.5 + 0.1 * c;
        canvas.fillPath(roundedSquare(rect.adjusted(-g, -g, g, g), 0.22 * c), colors.rim);
    });
    pass([&](int, const QRectF& rect) {
        const double g = 0.1 * c;
        canvas.fillPath(roundedSquare(rect.adjusted(-g, -g, g, g), 0.2 * c), colors.frame);
    });
    pass([&](int i, const QRectF& rect) {
        const double g = 0.03 * c;
        // Row plus column decides the checkerboard, so neighbours always differ, also with an even
        // number of columns.
        const bool odd = (i / geo.cols + i % geo.cols) % 2 == 1;
        canvas.fillPath(roundedSquare(rect.adjusted(g, g, -g, -g), 0.16 * c), odd ? colors.oddFace : colors.evenFace);
    });
}

// The pulse w runs from 0 to 1, which moves the radius between 0.56 and 0.62 cells and the alpha
// between 0.3 and 0.55. Tile 32 is white, as it has no gem colour of its own.
M3IdleGlow m3IdleGlow(int tile, double now, double cell)
{
    const double w = 0.5 + 0.5 * std::sin(now / 260);
    const QColor color = tile == 32 ? QColor(Qt::white) : m3Color(tile % 8).glow;
    return {color, cell * (0.56 + 0.06 * w), 0.3 + 0.25 * w};
}

// The band crosses during the first 35% of an 1800 ms cycle, 630 ms, and that stretch is mapped to
// 0 to 1. The offset of 97 ms per tile value keeps different gems from flashing together.
std::optional<double> m3ShimmerPhase(int tile, double now)
{
    if (tile < 8 || tile > 31) return std::nullopt;
    const double u = wrap((now + 97.0 * tile) / 1800);
    if (u > 0.35) return std::nullopt;
    return u / 0.35;
}

// The clip for the band has to match the gem's silhouette: tiles from 24 up are rounded squares,
// lower ones have the shape of their gem.
QPainterPath m3ShimmerOutline(int tile, double r)
{
    if (tile >= 24) return roundedSquare(QRectF(-0.96 * r, -0.96 * r, 1.92 * r, 1.92 * r), 0.34 * r);
    return m3ShapePath(tile % 8, r);
}

// The middle of the band travels from -1.3 r to 1.3 r. At phase 0 it spans -1.48 r to -1.12 r, so
// it enters and leaves near or beyond the gem's edge instead of popping up in the middle.
M3ShimmerBand m3ShimmerBand(double r, double phase) { return {(phase * 2.6 - 1.3) * r - 0.18 * r, 0.36 * r}; }

QGradientStops m3ShimmerStops()
{
    return {{0, painterAlpha(Qt::white, 0)}, {0.5, painterAlpha(Qt::white, 0.65)}, {1, painterAlpha(Qt::white, 0)}};
}

void paintM3Shimmer(QPainter& canvas, int tile, QPointF point, double r, double phase)
{
    canvas.save();
    canvas.translate(point);
    // Set before the rotation, so the outline stays upright and only the band is tilted.
    canvas.setClipPath(m3ShimmerOutline(tile, r), Qt::IntersectClip);
    canvas.rotate(kM3ShimmerTurn * 180 / kPainterPi);
    const M3ShimmerBand at = m3ShimmerBand(r, phase);
    const QRectF band(QPointF(at.from, -1.5 * r), QPointF(at.from + at.width, 1.5 * r));
    QLinearGradient g(band.topLeft(), band.topRight());
    g.setStops(m3ShimmerStops());
    canvas.fillRect(band, g);
    canvas.restore();
}

// Darkens the board except for the guided cells and runs the hand from the first swap cell to the
// second. It is left out during a replay, when no swap can be made.
void M3BoardPainter::paintGuide(QPainter& canvas, const M3Geo& geo) const
{
    if (!model_.guideSwap || model_.busy()) return;
    const double c = geo.cell;
    std::vector<int> cells{model_.guideSwap->first, model_.guideSwap->second};
    for (const int cell : model_.guideCells)
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    const double g = 0.2 * c;
    dim.addRect(geo.board().adjusted(-g, -g, g, g));
    QPainterPath outlines;
    for (const int cell : cells) {
        const double in = 0.02 * c;
        const QPainterPath square = roundedSquare(geo.cellRect(cell).adjusted(in, in, -in, -in), 0.18 * c);
        dim.addPath(square);
        outlines.addPath(square);
    }
    canvas.save();
    canvas.fillPath(dim, painterAlpha(Qt::black, 0.5));
    canvas.strokePath(outlines, QPen(painterAlpha(QColor::fromRgba(kRing), 0.85), 0.04 * c));
    const double t = wrap(model_.now / 1400);
    // In a 1400 ms loop the hand travels for the first 70%, rests until 80% and then fades out, so
    // its jump back to the start is not seen.
    const double k = m3EaseInOut(std::clamp(t / 0.7, 0.0, 1.0));
    const QPointF a = geo.cellCenter(model_.guideSwap->first);
    const QPointF b = geo.cellCenter(model_.guideSwap->second);
    const double alpha = t < 0.8 ? 1 : 1 - (t - 0.8) / 0.2;
    paintM3Hand(canvas, a + (b - a) * k + QPointF(0.18 * c, 0.28 * c), 0.62 * c, alpha);
    canvas.restore();
}

// The origin is the touch point at the fingertip, and all sizes scale with s. The hand is turned
// about 20 degrees around that point, so the tip stays in place.
void paintM3Hand(QPainter& canvas, QPointF point, double s, double alpha)
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.translate(point);
    canvas.rotate(-0.35 * 180 / kPainterPi);
    const QPainterPath finger = roundedSquare(QRectF(QPointF(-0.11 * s, -0.02 * s), QPointF(0.11 * s, 0.53 * s)), 0.11 * s);
    const QPainterPath palm = roundedSquare(QRectF(QPointF(-0.22 * s, 0.32 * s), QPointF(0.36 * s, 0.82 * s)), 0.2 * s);
    canvas.fillPath(palm.translated(0.03 * s, 0.05 * s), painterAlpha(Qt::black, 0.25 * alpha));
    canvas.fillPath(palm, painterAlpha(Qt::white, alpha));
    canvas.fillPath(finger, painterAlpha(Qt::white, alpha));
    const QPen line(painterAlpha(QColor::fromRgba(kHandLine), alpha), 0.05 * s);
    // Outlines follow both fills, so the finger's fill does not hide the palm's line.
    canvas.strokePath(palm, line);
    canvas.strokePath(finger, line);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(painterAlpha(QColor::fromRgba(kRing), 0.5 * alpha));
    canvas.drawEllipse(QPointF(0, 0), 0.16 * s, 0.16 * s);
    canvas.restore();
}

} // namespace kavo::match3
