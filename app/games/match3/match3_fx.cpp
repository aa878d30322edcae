// The match-3 board effects.
#include "games/match3/match3_fx.h"

#include "games/match3/match3_direct_fills.h"
#include "games/match3/match3_direct_strokes.h"
#include "games/match3/match3_easing.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_shard_fill.h"
#include "games/shell/board_piece.h"
#include "games/shell/game_rounded_fill.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::match3 {

namespace {

constexpr double kFxPi = std::numbers::pi;

// Replaces the colour's alpha rather than scaling it, so an alpha already in the colour is lost.
// The clamp lets callers pass curves that run slightly outside 0..1.
QColor fxAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// A negative index means the effect has no gem colour; the caller's own ARGB value is then used.
QColor fxColor(int color, QRgb none)
{
    return color < 0 ? QColor::fromRgba(none) : m3Color(color).glow;
}

// Linear from a at 0 to b at 1, always opaque: the inputs' alpha is dropped, so callers set it
// afterwards.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), 1.0f);
}

constexpr double kDirectRingWidth = 4; // device pixels

// The painter's image and its even density when wide strokes may be blended straight into it.
std::pair<M3DirectTarget, double> strokeTarget(QPainter& canvas)
{
    const M3DirectTarget direct = m3DirectTarget(canvas);
    const double density = m3EvenDensity(canvas);
    // One density can scale radii and widths alike just where both axes scale evenly. Callers test
    // the image for null, which covers all three refusals.
    if (direct.image == nullptr || !canvas.testRenderHint(QPainter::Antialiasing) || density == 0) return {};
    return {direct, density};
}

void ring(QPainter& canvas, QPointF c, double radius, double width, const QColor& color)
{
    // Under a few pixels the raster engine's stroker lays the rims thinner than the true circle: those stay
    // with it, so the thin end of a ring looks as it always did.
    if (const auto [direct, density] = strokeTarget(canvas); direct.image != nullptr && width * density >= kDirectRingWidth) {
        // The centre goes through the full transform, while lengths need the density alone. At
        // density 2 a width of 3 is 6 device pixels and comes here; a width of 1.5 is 3 and goes
        // to the painter.
        m3StrokeRing(direct, canvas.deviceTransform().map(c), radius * density, width * density, color);
        return;
    }
    // This path leaves the painter's brush and pen changed, so callers keep the call between save
    // and restore.
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(color, width));
    canvas.drawEllipse(c, radius, radius);
}

// Takes the family and other traits from the style, or from the default font without one, but
// overrides size and weight. Qt refuses a pixel size of zero or less, hence the floor of 1 for
// tiny cells.
QFont fxFont(const std::optional<QFont>& style, double pixels, int weight)
{
    QFont font = style.value_or(QFont());
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

void paintM3Glow(QPainter& canvas, QPointF centre, const QColor& color, double radius, double alpha)
{
    if (radius <= 0) return;
    QRadialGradient g(centre, radius);
    g.setColorAt(0, fxAlpha(color, alpha));
    // The rim keeps the colour and drops just its alpha, so the glow fades out without turning
    // towards another hue.
    g.setColorAt(1, fxAlpha(color, 0));
    canvas.save();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(g);
    canvas.drawEllipse(centre, radius, radius);
    canvas.restore();
}

// Keeps one opaque bitmap for each colour and whole device radius, and applies alpha as painter
// opacity when copying. A glow that fades at a constant size therefore reuses a single bitmap.
void M3GlowSprites::paint(QPainter& canvas, QPointF centre, const QColor& color, double radius, double alpha)
{
    if (radius <= 0 || alpha <= 0) return;
    const double density = m3EvenDensity(canvas);
    // Very small glows are drawn afresh, and so are those above 1024 device pixels, where one
    // bitmap would take about 2050 × 2050 × 4 bytes, some 17 MB.
    if (radius * density < kMinDeviceRadius || radius * density > 1024) {
        paintM3Glow(canvas, centre, color, radius, alpha);
        return;
    }
    const int pixels = int(std::lround(radius * density));
    const QColor opaque = fxAlpha(color, 1);
    // Colour in the high half, radius in the low half; the limit above keeps the radius well
    // within its 32 bits. Radii of 19.6 and 20.4 both round to 20 and share a bitmap.
    const quint64 key = (quint64(opaque.rgba()) << 32) | quint64(pixels);
    auto found = sprites_.constFind(key);
    if (found == sprites_.constEnd()) {
        // A full cache is emptied whole, before the new bitmap goes in, so found below refers to
        // an entry that is still there.
        if (sprites_.size() >= kMaxSprites) sprites_.clear();
        // One clear pixel is left on each side for the soft rim: a radius of 20 gives a 42-pixel
        // square with its centre at 21, the same offset the copy below takes off.
        QImage sprite(2 * pixels + 2, 2 * pixels + 2, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        {
            // The inner block ends this painter before the bitmap is moved into the cache.
            QPainter p(&sprite);
            p.setRenderHint(QPainter::Antialiasing);
            paintM3Glow(p, QPointF(pixels + 1, pixels + 1), opaque, pixels, 1);
        }
        found = sprites_.insert(key, std::move(sprite));
    }
    canvas.save();
    m3SnapToDevicePixels(canvas, centre);
    // Multiplies the opacity already set, so a fade applied by the caller still counts.
    canvas.setOpacity(canvas.opacity() * std::min(alpha, 1.0));
    canvas.drawImage(QPointF(-(pixels + 1), -(pixels + 1)), *found);
    canvas.restore();
}

// How far the effect has run, 0 before its start and 1 after its end: start 1000 and duration 400
// give 0.25 at 1100. Without a duration it jumps from 0 to 1 at the start, which also avoids
// dividing by zero.
double M3Fx::progress(double now) const
{
    if (duration <= 0) return now >= start ? 1 : 0;
    return std::clamp((now - start) / duration, 0.0, 1.0);
}

// The pieces are drawn at the first call and kept, so each frame moves the same ones. A count of 0
// still fills parts_ with an empty list, and the draws are not repeated.
const std::vector<M3Shards::Part>& M3Shards::parts()
{
    if (!parts_) {
        parts_.emplace();
        for (int i = 0; i < count; ++i) {
            // Five draws for each piece, in this order: changing their number or order changes the
            // burst that a given state of random_ produces.
            const double r1 = random_.next();
            const double r2 = random_.next();
            const double r3 = random_.next();
            const double r4 = random_.next();
            const double r5 = random_.next();
            const double angle = r1 * 2 * kFxPi;
            const double speed = (1.6 + 2.4 * r2) * power;
            // Velocities are in cells per second; the −1.2 lifts the whole burst, as y grows
            // downwards. The last draw serves both as the colour's blend and as the choice between
            // kite and twinkle.
            parts_->push_back({std::cos(angle) * speed, std::sin(angle) * speed - 1.2, 6 * r3, 0.1 + 0.1 * r4, r5});
        }
    }
    return *parts_;
}

// Places each piece from the elapsed time alone, with nothing carried from frame to frame, so
// skipped or uneven frames do not alter the paths.
void M3Shards::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites)
{
    const double p = progress(now);
    // Seconds since the start, from times in milliseconds. Unlike p this is not clamped to the
    // effect's length.
    const double t = (now - start) / 1000;
    const double cs = geo.cell;
    const QPointF c = geo.cellCenter(cell);
    const double opacity = 1 - p;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    // The kites are small and many: blended straight into the painter's image where it allows.
    const M3DirectTarget direct = m3DirectTarget(canvas);
    for (const Part& part : parts()) {
        // The pieces shrink to 40% of their size by the end while they fade.
        const double s = part.size * cs * (1 - 0.6 * p);
        // Start speed plus a fall that grows with the square of time: a piece with vx 2 and vy −2
        // is, after half a second, 1 cell to the side and −1 + 1.05 = 0.05 cell below its start.
        const QPointF at = c + QPointF(part.vx * t * cs, (part.vy * t + 4.2 * t * t) * cs);
        const double angle = part.angle + 9 * t;
        // Colourless bursts are all twinkles. In the others a blend above 0.62 makes a twinkle, so
        // the kites' colours stop at 62% of the way from light to base.
        if (color < 0 || part.mix > 0.62) {
            sprites.twinkle(canvas, at, s, angle, opacity);
        } else {
            const QTransform turn = QTransform::fromTranslate(at.x(), at.y()).rotateRadians(angle);
            const QPointF kite[4] = {turn.map(QPointF(0, -s)), turn.map(QPointF(0.7 * s, 0)), turn.map(QPointF(0, s)),
                                     turn.map(QPointF(-0.7 * s, 0))};
            const M3GemColor& g = m3Color(color);
            const QColor fill = fxAlpha(mix(g.light, g.base, part.mix), opacity);
            if (direct.image != nullptr) {
                const QTransform& device = canvas.deviceTransform();
                // The direct fill takes device pixels, so the corners turned in board units are
                // mapped here; the painter's path below maps them itself.
                const QPointF corners[4] = {device.map(kite[0]), device.map(kite[1]), device.map(kite[2]), device.map(kite[3])};
                m3FillConvex(direct, corners, 4, fill);
                continue;
            }
            canvas.setBrush(fill);
            canvas.drawPolygon(kite, 4);
        }
    }
    canvas.restore();
}

// The beam is fully out at 45% of its time. From there the curve's input is 1 and it returns
// exactly 1, which paint's test for the end glows relies on.
double M3Beam::reach(double now) const { return m3EaseOutCubic(std::clamp(progress(now) / 0.45, 0.0, 1.0)); }

// The beam's rectangle in board units. Its thickness swells from 0.42 cell to 0.60 halfway and
// back.
QRectF M3Beam::span(const M3Geo& geo, double now) const
{
    const double p = progress(now);
    const double r = reach(now);
    const double w = geo.cell * (0.42 + 0.18 * std::sin(kFxPi * p));
    const QPointF c = geo.cellCenter(cell);
    const QRectF b = geo.board();
    if (horizontal) {
        // Each end covers the same share of its own way to the edge, so both arrive together: with
        // 100 to the left and 300 to the right, a reach of 0.5 puts them 50 and 150 out.
        const double x0 = c.x() - (c.x() - b.left()) * r;
        const double x1 = c.x() + (b.right() - c.x()) * r;
        return {QPointF(x0, c.y() - w / 2), QPointF(x1, c.y() + w / 2)};
    }
    const double y0 = c.y() - (c.y() - b.top()) * r;
    const double y1 = c.y() + (b.bottom() - c.y()) * r;
    return {QPointF(c.x() - w / 2, y0), QPointF(c.x() + w / 2, y1)};
}

void M3Beam::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites&)
{
    const double p = progress(now);
    const double fade = p < 0.5 ? 1 : 1 - (p - 0.5) / 0.5;
    const QRectF s = span(geo, now);
    const double w = horizontal ? s.height() : s.width();
    const QColor col = fxColor(color, 0xFFFFE27A);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    // Widened across the beam alone, to 1.7 w in total; the ends stay where span put them.
    const QRectF glowRect = horizontal ? s.adjusted(0, -0.35 * w, 0, 0.35 * w) : s.adjusted(-0.35 * w, 0, 0.35 * w, 0);
    QLinearGradient across = horizontal ? QLinearGradient(glowRect.topLeft(), glowRect.bottomLeft())
                                        : QLinearGradient(glowRect.topLeft(), glowRect.topRight());
    across.setColorAt(0, fxAlpha(col, 0));
    across.setColorAt(0.5, fxAlpha(col, 0.55 * fade));
    across.setColorAt(1, fxAlpha(col, 0));
    const QPointF mid = s.center();
    const QRectF core = horizontal ? QRectF(QPointF(s.left(), mid.y() - 0.18 * w), QPointF(s.right(), mid.y() + 0.18 * w))
                                   : QRectF(QPointF(mid.x() - 0.18 * w, s.top()), QPointF(mid.x() + 0.18 * w, s.bottom()));
    const QColor coreColour = fxAlpha(Qt::white, 0.95 * fade);
    // This unit gradient is never painted with: it holds the stops that both the direct and the
    // painter's end glows use.
    QRadialGradient endGlow(QPointF(), 1);
    endGlow.setColorAt(0, Qt::white);
    endGlow.setColorAt(1, fxAlpha(col, 0));
    const QPointF ends[2] = {horizontal ? QPointF(s.left(), mid.y()) : QPointF(mid.x(), s.top()),
                             horizontal ? QPointF(s.right(), mid.y()) : QPointF(mid.x(), s.bottom())};
    // The glows mark the moving tips and go out once the beam has reached the board's edges.
    const bool endsGlow = reach(now) < 1;
    // Both bands round by half their narrow side: stadiums, which the direct fills take whole.
    if (const auto [direct, density] = strokeTarget(canvas); direct.image != nullptr) {
        const QTransform& device = canvas.deviceTransform();
        const QRectF glowPixels = device.mapRect(glowRect);
        // The ramp runs between the long sides of the mapped rectangle, matching the direction of
        // the across gradient above.
        m3FillStadium(direct, glowPixels, M3Ramp(across.stops()), horizontal, horizontal ? glowPixels.top() : glowPixels.left(),
                      horizontal ? glowPixels.bottom() : glowPixels.right());
        // A ramp of one colour looks the same at any place, so the 0 and 1 given here have no
        // effect on the result.
        m3FillStadium(direct, device.mapRect(core), M3Ramp(coreColour), horizontal, 0, 1);
        if (endsGlow) {
            const M3Ramp ramp(endGlow.stops());
            for (const QPointF& e : ends) m3FillRadialDisc(direct, device.map(e), 0.7 * w * density, ramp, 0.7 * w * density);
        }
        // The early return needs its own restore to balance the save above.
        canvas.restore();
        return;
    }
    // Half the height is 0.85 w for a horizontal glow, below w, so the short side decides and the
    // shape matches the direct stadium. While the beam is still short its length decides instead.
    const double round = std::min({w, glowRect.width() / 2, glowRect.height() / 2});
    canvas.setBrush(across);
    canvas.drawRoundedRect(glowRect, round, round);
    const double coreRound = std::min({w, core.width() / 2, core.height() / 2});
    canvas.setBrush(coreColour);
    canvas.drawRoundedRect(core, coreRound, coreRound);
    if (endsGlow) {
        for (const QPointF& e : ends) {
            QRadialGradient g(e, 0.7 * w);
            g.setStops(endGlow.stops());
            canvas.setBrush(g);
            canvas.drawEllipse(e, 0.7 * w, 0.7 * w);
        }
    }
    canvas.restore();
}

// Ends half a cell beyond the radius: a blast of radius 1 stops at 1.5 cells, the outer edge of
// the neighbouring cells.
double M3Blast::ringRadius(const M3Geo& geo, double now) const
{
    return m3EaseOutCubic(progress(now)) * (radius + 0.5) * geo.cell;
}

std::optional<double> M3Blast::flashRadius(const M3Geo& geo, double now) const
{
    const double p = progress(now);
    if (p >= 0.4) return std::nullopt;
    return (radius + 0.5) * geo.cell * (0.6 + p);
}

void M3Blast::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites&)
{
    const double p = progress(now);
    const double cs = geo.cell;
    const QPointF c = geo.cellCenter(cell);
    const QColor col = fxColor(color, 0xFFFFC85A);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    if (const auto flash = flashRadius(geo, now)) {
        // Reaches 0 at p = 0.4, just where flashRadius stops giving a radius. The two limits have
        // to change together, or the flash would vanish while still visible.
        const double d = 1 - p / 0.4;
        QRadialGradient g(c, *flash);
        g.setColorAt(0, fxAlpha(Qt::white, 0.9 * d));
        g.setColorAt(0.45, fxAlpha(col, 0.5 * d));
        g.setColorAt(1, fxAlpha(col, 0));
        if (const auto [direct, density] = strokeTarget(canvas); direct.image != nullptr) {
            m3FillRadialDisc(direct, canvas.deviceTransform().map(c), *flash * density, M3Ramp(g.stops()), *flash * density);
        } else {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(g);
            canvas.drawEllipse(c, *flash, *flash);
        }
    }
    const double r = ringRadius(geo, now);
    // The ring thins as it spreads, so it can change from the direct stroke to the painter's on
    // the way: at 60 device pixels a cell, 16.8 · (1 − p) + 1 falls below 4 at about p = 0.82.
    ring(canvas, c, r, 0.28 * cs * (1 - p) + 1, fxAlpha(col, 0.8 * (1 - p)));
    ring(canvas, c, 0.82 * r, 0.08 * cs * (1 - p) + 0.5, fxAlpha(Qt::white, 0.9 * (1 - p)));
    canvas.restore();
}

// The bolt's path in board units: the start, six points pushed sideways, and the tip, eight in
// all. The list is empty while the bolt is under one unit long, when it has no usable direction
// for the normal.
std::vector<QPointF> M3Bolt::points(const M3Geo& geo, double now) const
{
    const double p = progress(now);
    const QPointF a = geo.cellCenter(from);
    const QPointF z = geo.cellCenter(to);
    // The tip travels during the first 35% of the time and then stays on the target.
    const double reach = m3EaseOut(std::clamp(p / 0.35, 0.0, 1.0));
    const QPointF tip = a + (z - a) * reach;
    const QPointF d = tip - a;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1) return {};
    // The generator is seeded anew from the bolt's seed and a 45 ms step of the clock: calls at 90
    // and 130 both fall in step 2 and get the same draws, and the shape jumps when the step
    // changes.
    M3Random random(std::uint64_t(std::int64_t(seed) * 31 + std::int64_t(std::floor(now / 45))));
    const QPointF normal(-d.y() / len, d.x() / len);
    std::vector<QPointF> out{a};
    // The points stand at sevenths of the length. A draw of 0.5 leaves one on the straight line,
    // and a draw near 0 or 1 moves it almost 0.225 cell to either side.
    for (int i = 1; i <= 6; ++i) out.push_back(a + d * (i / 7.0) + normal * ((random.next() - 0.5) * 0.45 * geo.cell));
    out.push_back(tip);
    return out;
}

void M3Bolt::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites&)
{
    // Built once for the frame, so the coloured stroke and the white one over it follow the same
    // zigzag.
    const std::vector<QPointF> zigzag = points(geo, now);
    if (zigzag.empty()) return;
    const double p = progress(now);
    const double fade = p < 0.55 ? 1 : 1 - (p - 0.55) / 0.45;
    const QColor col = fxColor(color, 0xFFE9B8FF);
    const double cs = geo.cell;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const auto [direct, density] = strokeTarget(canvas);
    if (direct.image != nullptr) {
        std::vector<QPointF> device;
        device.reserve(zigzag.size());
        for (const QPointF& point : zigzag) device.push_back(canvas.deviceTransform().map(point));
        // The wide translucent stroke goes down first and the thin white one on top. Eight points
        // stay within the polyline's limit of 17.
        m3StrokePolyline(direct, device.data(), int(device.size()), 0.3 * cs * density, fxAlpha(col, 0.5 * fade));
        m3StrokePolyline(direct, device.data(), int(device.size()), 0.085 * cs * density, fxAlpha(Qt::white, fade));
    } else {
        QPainterPath line(zigzag.front());
        for (std::size_t i = 1; i < zigzag.size(); ++i) line.lineTo(zigzag[i]);
        // Round caps and joins match the shape of the direct strokes, so both paths draw the same
        // kind of line.
        canvas.strokePath(line, QPen(fxAlpha(col, 0.5 * fade), 0.3 * cs, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        canvas.strokePath(line, QPen(fxAlpha(Qt::white, fade), 0.085 * cs, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // The same curve as in points: the glow appears when the tip has arrived. The curve gives
    // exactly 1 for inputs of 1 and above, so the comparison needs no tolerance.
    if (m3EaseOut(std::clamp(p / 0.35, 0.0, 1.0)) >= 1) {
        const QPointF z = geo.cellCenter(to);
        QRadialGradient g(z, 0.45 * cs);
        g.setColorAt(0, fxAlpha(Qt::white, fade));
        g.setColorAt(1, fxAlpha(col, 0));
        if (direct.image != nullptr) {
            // The disc shrinks with fade while the gradient keeps its full radius, so the glow is
            // cut in from its rim rather than scaled down.
            m3FillRadialDisc(direct, canvas.deviceTransform().map(z), fade * 0.45 * cs * density, M3Ramp(g.stops()), 0.45 * cs * density);
        } else {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(g);
            canvas.drawEllipse(z, fade * 0.45 * cs, fade * 0.45 * cs);
        }
    }
    canvas.restore();
}

// The ring widens from 0.3 to 0.85 cell while k, which sets both its extra width and the twinkles'
// size, runs down to 0.
void M3Forge::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites& sprites)
{
    const double p = progress(now);
    const double cs = geo.cell;
    const QPointF c = geo.cellCenter(cell);
    const double r = (0.3 + 0.55 * m3EaseOut(p)) * cs;
    const double k = 0.12 * cs * (1 - p);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    ring(canvas, c, r, 0.5 + k, fxAlpha(color < 0 ? QColor(Qt::white) : m3Color(color).glow, 1 - p));
    // The six twinkles lie apart on the ring, each copied from the kept ones.
    for (int i = 0; i < 6; ++i) {
        // Sixty degrees apart, the whole set turning by 1.6 radians over the effect.
        const double q = i * kFxPi / 3 + 1.6 * p;
        sprites.twinkle(canvas, c + QPointF(std::cos(q), std::sin(q)) * 1.1 * r, k, 0, 1 - p);
    }
    canvas.restore();
}

// Turns the text into outlines for one cell size and measures them. Raising layouts_ is what tells
// paint that its kept image is out of date.
void M3FloatText::layOut(double cell)
{
    QFont font = fxFont(style, size * cell, 900);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    // Centred on the origin: half the advance to the left, the line's middle on y = 0.
    glyphs_ = path.translated(-width / 2, (metrics.ascent() - metrics.descent()) / 2);
    // Adds half of the outline's width on each side, as render strokes with a pen of 0.16 of the
    // text size. The two factors belong together, since placeAt keeps the text on the board by
    // these bounds.
    bounds_ = glyphs_.boundingRect().adjusted(-0.08 * size * cell, 0, 0.08 * size * cell, 0);
    laidOutFor_ = cell;
    ++layouts_;
}

// Where the text's centre goes, in board units. It also lays the text out again when the cell size
// has changed, so it has to run before glyphs_, bounds_ or the image are used.
QPointF M3FloatText::placeAt(const M3Geo& geo, double now)
{
    if (laidOutFor_ != geo.cell || glyphs_.isEmpty()) layOut(geo.cell);
    const double p = progress(now);
    const double pop = p < 0.18 ? m3EaseOutBack(p / 0.18) : 1;
    const QPointF at0 = geo.center(at.first - rise * m3EaseOut(p), at.second);
    const QRectF b = geo.board();
    const double half = bounds_.width() * pop / 2;
    const double lo = b.left() + half;
    // std::clamp needs its lower limit not above the upper. Text of 500 on a board from 0 to 400
    // gives 250 for both, so it starts at the left edge and runs over on the right.
    const double hi = std::max(lo, b.right() - half);
    return {std::clamp(at0.x(), lo, hi), at0.y()};
}

// Paints outline and fill into one image at the device's pixel ratio. It needs a layout first, as
// it reads glyphs_, bounds_ and laidOutFor_.
void M3FloatText::render(double ratio)
{
    const double px = size * laidOutFor_;
    // Twice the half outline that lies outside the glyphs, which leaves a clear rim around the
    // stroke.
    const double pad = 0.16 * px;
    const QRectF box = bounds_.adjusted(-pad, -pad, pad, pad);
    image_ = QImage(QSize(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::transparent);
    imageRatio_ = ratio;
    // The image's corner relative to the text's centre; paint adds it to the point to bring the
    // two together.
    imageOrigin_ = box.topLeft();
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-box.topLeft());
    const QColor outline =
        QColor::fromRgbF(float(color.redF() * 0.45), float(color.greenF() * 0.45), float(color.blueF() * 0.45), 1.0f);
    // Stroked before the fill, which then covers the inner half of the outline and leaves the
    // letters at their full weight.
    p.strokePath(glyphs_, QPen(outline, 0.16 * px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(QPointF(0, -px / 2), QPointF(0, px / 2));
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, color);
    p.fillPath(glyphs_, fill);
}

void M3FloatText::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites&)
{
    // Has to come before the test below, because placeAt may lay the text out again and so raise
    // layouts_.
    const QPointF point = placeAt(geo, now);
    const double ratio = canvas.device() != nullptr ? canvas.device()->devicePixelRatioF() : 1.0;
    // The image is rendered anew for a first paint, another pixel ratio or a new layout; movement,
    // pop and fade reuse it.
    if (image_.isNull() || imageRatio_ != ratio || layouts_ != renderedLayout_) {
        render(ratio);
        renderedLayout_ = layouts_;
    }
    const double p = progress(now);
    // The same curve as in placeAt, which keeps the text on the board at this scale; the two must
    // stay alike.
    const double pop = p < 0.18 ? m3EaseOutBack(p / 0.18) : 1;
    const double fade = p < 0.7 ? 1 : 1 - (p - 0.7) / 0.3;
    canvas.save();
    // Outline and fill are one image, so they fade together.
    if (fade < 1) canvas.setOpacity(canvas.opacity() * std::clamp(fade, 0.0, 1.0));
    // Past its pop the image is copied in device pixels: the painter's plain blit, not its scaling one.
    if (pop == 1 && paintBoardImageCopy(canvas, point + imageOrigin_, image_, ratio)) {
        canvas.restore();
        return;
    }
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, pop != 1);
    canvas.setRenderHint(QPainter::Antialiasing, false); // the image's rim is clear
    // The origin moves to the text's centre before scaling, so the pop grows from the middle.
    canvas.translate(point);
    canvas.scale(pop, pop);
    canvas.drawImage(imageOrigin_, image_);
    canvas.restore();
}

void M3Flash::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites&)
{
    const double p = progress(now);
    // Rises to full in the first fifth and falls over the rest: 0.5 at p = 0.1, 1 at 0.2 and 0.5
    // again at 0.6.
    const double v = p < 0.2 ? p / 0.2 : 1 - (p - 0.2) / 0.8;
    const double g = 0.2 * geo.cell;
    canvas.fillRect(geo.board().adjusted(-g, -g, g, g), fxAlpha(Qt::white, 0.9 * v));
}

// The ribbon's height factor: it springs open over the first fifth, passing 1 on the way, holds at
// 1, and closes evenly over the last fifth.
double M3Banner::opening(double now) const
{
    const double p = progress(now);
    if (p < 0.2) return m3EaseOutBack(p / 0.2);
    if (p > 0.8) return 1 - (p - 0.8) / 0.2;
    return 1;
}

void M3Banner::paint(QPainter& canvas, const M3Geo& geo, double now, M3FxSprites&)
{
    const double s = opening(now);
    const double cs = geo.cell;
    const QRectF b = geo.board();
    const double width = b.width() + 0.3 * cs;
    // The clamp limits the spring's overshoot to 1.2 and keeps the height from turning negative.
    const double height = 0.95 * cs * std::clamp(s, 0.0, 1.2);
    const QRectF ribbon(b.center().x() - width / 2, b.center().y() - height / 2, width, height);
    const QColor violet = QColor::fromRgba(0xFF6D5BF0);
    // Solid across the middle 76% and clear at both ends, which lie 0.15 cell outside the board.
    QLinearGradient g(ribbon.topLeft(), ribbon.topRight());
    g.setColorAt(0, fxAlpha(violet, 0));
    g.setColorAt(0.12, fxAlpha(violet, 0.92));
    g.setColorAt(0.88, fxAlpha(violet, 0.92));
    g.setColorAt(1, fxAlpha(violet, 0));
    canvas.save();
    gameFillRounded(canvas, ribbon, g, height / 3);
    if (textShown(now)) {
        const QFont font = fxFont(style, 0.36 * cs, 800);
        canvas.setFont(font);
        // The opening factor passes 1 during the spring, so it is held to the range of an alpha.
        canvas.setPen(fxAlpha(Qt::white, std::clamp(s, 0.0, 1.0)));
        // Leaves 0.3 cell free at each end; longer text is cut with an ellipsis to fit. The floor
        // of 0 keeps the text's rectangle from having a negative width.
        const double room = std::max(0.0, width - 0.6 * cs);
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, room);
        canvas.drawText(QRectF(ribbon.center().x() - room / 2, ribbon.top(), room, ribbon.height()), Qt::AlignCenter, shown);
    }
    canvas.restore();
}

} // namespace kavo::match3
