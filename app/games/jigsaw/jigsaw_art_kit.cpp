// The built-in pictures' drawing kit and the frame that seeds and dispatches a painting.
#include "games/jigsaw/jigsaw_art_kit.h"

#include "games/jigsaw/jigsaw_gallery.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::jigsaw {

namespace {

// Provides the colours, gradients, shapes and noise that the built-in pictures are drawn with, and
// runs one painting from start to end. paintJigsawArtCounted() mixes the picture's id into the
// seed, sets up a JigsawArt on the clipped canvas and calls the painter that belongs to the id.
// The helpers share one generator, so the order and number of draws are part of the picture: one
// draw more or less changes everything random after it.
double unitClamp(double v) { return std::clamp(v, 0.0, 1.0); }

// Places each colour at its stop, clamped to the 0..1 that Qt accepts. If fewer stops than colours
// are given, the remaining colours all land at 1. Two colours without stops take the second branch
// and land at 0 and 1.
void setStops(QGradient& gradient, const std::vector<ArtColor>& colours, const std::optional<std::vector<double>>& stops)
{
    const auto even = artEven(colours.size(), stops);
    QGradientStops list;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        double at = 0;
        if (even) at = i < even->size() ? (*even)[i] : 1.0;
        else at = colours.size() > 1 ? double(i) / double(colours.size() - 1) : 0.0;
        list.append({std::clamp(at, 0.0, 1.0), artQColor(colours[i])});
    }
    gradient.setStops(list);
}

} // namespace

// Reads red, green and blue from the low 24 bits and ignores the top byte, so the colour is always
// opaque: 0xFF8000 gives 1, about 0.5 and 0.
ArtColor artC(std::uint32_t v)
{
    return {1.0, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// Turns rows into columns: each row holds one colour role in three variants, and palette k
// collects entry k of every row. Rows {a, b, c} and {d, e, f} give {a, d}, {b, e} and {c, f}.
std::vector<std::vector<ArtColor>> artPalettes(const std::vector<std::array<std::uint32_t, 3>>& rows)
{
    std::vector<std::vector<ArtColor>> palettes(3);
    for (const auto& row : rows)
        for (int k = 0; k < 3; ++k) palettes[k].push_back(artC(row[k] & 0xFFFFFFu));
    return palettes;
}

QPainterPath artPolygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    bool first = true;
    for (const QPointF& p : points) {
        if (first) path.moveTo(p);
        else path.lineTo(p);
        first = false;
    }
    path.closeSubpath();
    return path;
}

ArtColor artAlpha(ArtColor c, double a)
{
    c.a = unitClamp(a);
    return c;
}

// Blends alpha along with the colour. t is clamped, so values outside 0..1 return one of the two
// ends.
ArtColor artMix(ArtColor x, ArtColor y, double t)
{
    t = unitClamp(t);
    const auto m = [t](double p, double q) { return unitClamp(p * (1 - t) + q * t); };
    return {m(x.a, y.a), m(x.r, y.r), m(x.g, y.g), m(x.b, y.b)};
}

QColor artQColor(ArtColor c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }

// Given stops pass through unchecked, and two colours need none. Other counts are spread evenly,
// four colours at 0, 1/3, 2/3 and 1; a single colour sits at 0.
std::optional<std::vector<double>> artEven(std::size_t colours, const std::optional<std::vector<double>>& stops)
{
    if (stops) return stops;
    if (colours == 2) return std::nullopt;
    std::vector<double> even;
    for (std::size_t i = 0; i < colours; ++i) even.push_back(colours > 1 ? double(i) / double(colours - 1) : 0.0);
    return even;
}

QBrush artLin(QPointF from, QPointF to, const std::vector<ArtColor>& colours, const std::optional<std::vector<double>>& stops)
{
    QLinearGradient gradient(from, to);
    gradient.setSpread(QGradient::PadSpread);
    setStops(gradient, colours, stops);
    return QBrush(gradient);
}

// u is a thousandth of the shorter side, 1.2 on a 1600 x 1200 picture; sizes given in u keep their
// proportion at any resolution.
JigsawArt::JigsawArt(QPainter& canvas, double width, double height, std::uint32_t state)
    : canvas(canvas), W(width), H(height), u(std::min(width, height) / 1000.0), rng_(state)
{
}

// Counts each draw as it is made; the total is what paintJigsawArtCounted() returns.
std::uint32_t JigsawArt::next()
{
    ++draws_;
    return rng_.next();
}

QBrush JigsawArt::fill(ArtColor c) const { return QBrush(artQColor(c)); }

QPen JigsawArt::stroke(ArtColor c, double width) const
{
    QPen pen(artQColor(c));
    pen.setWidthF(float(width));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

double JigsawArt::diag() const { return std::sqrt(W * W + H * H); }

void JigsawArt::fillPath(const QPainterPath& path, const QBrush& brush) { canvas.fillPath(path, brush); }

void JigsawArt::fillRect(const QRectF& rect, const QBrush& brush)
{
    QPainterPath path;
    path.addRect(rect);
    canvas.fillPath(path, brush);
}

void JigsawArt::disc(QPointF centre, double radius, const QBrush& brush)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    canvas.fillPath(path, brush);
}

// Leaves its pen and the empty brush set on the canvas, unlike the path helpers, which pass theirs
// along with the call.
void JigsawArt::line(QPointF from, QPointF to, const QPen& pen)
{
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(from, to);
}

void JigsawArt::strokePath(const QPainterPath& path, const QPen& pen) { canvas.strokePath(path, pen); }

void JigsawArt::ring(QPointF centre, double radius, const QPen& pen)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    canvas.strokePath(path, pen);
}

// Takes radians that run clockwise on screen from the right, hence the minus signs: start 0 with a
// sweep of pi / 2 goes from the right to the bottom.
void JigsawArt::arc(QPointF centre, double radius, double start, double sweep, const QPen& pen)
{
    // Qt counts degrees anticlockwise on screen.
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double toDegrees = 180.0 / std::numbers::pi;
    QPainterPath path;
    // Without this move the path would begin at the origin, and arcTo would draw a line from there
    // to the arc.
    path.arcMoveTo(box, -start * toDegrees);
    path.arcTo(box, -start * toDegrees, -sweep * toDegrees);
    canvas.strokePath(path, pen);
}

// Fades outwards in two stages: at 35 percent of the radius 35 percent of the strength is left,
// and the rim is fully transparent.
void JigsawArt::glow(QPointF centre, ArtColor colour, double radius, double strength)
{
    if (radius <= 0) return;
    QRadialGradient gradient(centre, radius);
    gradient.setStops({{0.0, artQColor(artAlpha(colour, strength))},
                       {0.35, artQColor(artAlpha(colour, strength * 0.35))},
                       {1.0, artQColor(artAlpha(colour, 0))}});
    disc(centre, radius, QBrush(gradient));
}

void JigsawArt::vertical(const std::vector<ArtColor>& colours, const std::optional<std::vector<double>>& stops,
                         std::optional<QRectF> rect)
{
    const QRectF r = rect.value_or(QRectF(0, 0, W, H));
    fillRect(r, artLin(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()), colours, stops));
}

// Scatters black specks, each taking four draws in the order x, y, opacity, radius. Dividing by 2
// to the 32nd maps a draw to 0 up to but not including 1, so opacity runs from 0.4 to 1 times the
// strength and the radius from 0.5 to 1.5 times the size.
void JigsawArt::grain(const QRectF& rect, int count, double size, double strength)
{
    for (int i = 0; i < count; ++i) {
        // Each draw has its own statement because C++ does not fix the order in which the
        // arguments of one call are evaluated.
        const double x = next() / 4294967296.0 * (rect.right() - rect.left()) + rect.left();
        const double y = next() / 4294967296.0 * (rect.bottom() - rect.top()) + rect.top();
        const double a = unitClamp((next() / 4294967296.0 * 0.6 + 0.4) * strength);
        const double radius = (next() / 4294967296.0 + 0.5) * size;
        disc(QPointF(x, y), radius, fill(artAlpha(kArtBlack, a)));
    }
}

std::vector<double> JigsawArt::fractal(int depth, double amplitude, double roughness)
{
    const std::size_t n = depth > 63 || depth < 0 ? 0 : std::size_t(1) << depth;
    std::vector<double> v(n + 1, 0.0);
    v[0] = range(-1, 1) * amplitude;
    v[n] = range(-1, 1) * amplitude;
    std::size_t step = n;
    double a = amplitude;
    while (step > 1) {
        const std::size_t half = step / 2;
        // Both neighbours were set by a coarser pass. With depth 3 the ends 0 and 8 come first,
        // then 4, then 2 and 6, then the odd ones, each pass shifting its points by an amount
        // scaled by roughness.
        for (std::size_t i = half; i <= n; i += step) v[i] = (v[i - half] + v[i + half]) / 2 + (unit() * 2 - 1) * a;
        step = half;
        a *= roughness;
    }
    return v;
}

QPainterPath JigsawArt::ridge(int depth, double base, double amplitude, double roughness, std::optional<double> bottom,
                              bool smooth)
{
    const std::vector<double> v = fractal(depth, amplitude, roughness);
    const std::size_t m = v.size();
    const double b = bottom.value_or(H + 2);
    std::vector<QPointF> p(m);
    // The line overhangs the picture by 2 on each side so that no edge shows: five points on a
    // width of 1000 lie at -2, 249, 500, 751 and 1002.
    for (std::size_t i = 0; i < m; ++i)
        p[i] = QPointF(m > 1 ? double(i) * (W + 4) / double(m - 1) - 2 : -2, v[i] + base);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(-2, b);
    path.lineTo(p[0]);
    if (smooth) {
        // The curve passes through the midpoints and uses the points themselves as controls, which
        // rounds off every peak; the line after the loop covers the last half step.
        for (std::size_t i = 1; i < m; ++i) path.quadTo(p[i - 1], (p[i - 1] + p[i]) / 2);
        path.lineTo(p[m - 1]);
    } else {
        for (std::size_t i = 1; i < m; ++i) path.lineTo(p[i]);
    }
    path.lineTo(W + 2, b);
    path.closeSubpath();
    return path;
}

void JigsawArt::pine(QPointF base, ArtColor colour, double h, double k)
{
    const double cx = base.x();
    const double by = base.y();
    // Between 4 and 8 tiers, more for taller trees: a height of 150 u gives trunc(2.5) + 4 = 6.
    const int n = int(std::trunc(std::clamp(h / (u * 60), 0.0, 4.0))) + 4;
    const auto d = [&](int i) { return (double(i) / n * 0.75 + 0.25) * (h * k * 0.5); };
    const auto y = [&](int i) { return 0.92 * h * (double(i) / n) + (by - h); };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(cx, by - h);
    // Goes down the right side and then up the left in reverse order, so the outline is
    // symmetrical and does not cross itself. Between tiers it cuts back to 0.45 of the width and
    // rises slightly, which makes the notches.
    for (int i = 1; i <= n; ++i) {
        path.lineTo(cx + d(i), y(i));
        if (i < n) path.lineTo(cx + 0.45 * d(i), y(i) - 0.03 * h);
    }
    for (int i = n; i >= 1; --i) {
        if (i < n) path.lineTo(cx - 0.45 * d(i), y(i) - 0.03 * h);
        path.lineTo(cx - d(i), y(i));
    }
    path.closeSubpath();
    fillPath(path, fill(colour));
    // The lowest tier ends 0.08 h above the base and the trunk starts at 0.1 h, so the two overlap
    // and leave no gap.
    fillRect(QRectF(cx - 0.025 * h, by - 0.1 * h, 0.05 * h, 0.1 * h), fill(colour));
}

// Joins five to seven puffs and a rounded base into one outline. The sine makes the middle puffs
// larger and higher than the outer ones, and winding fill keeps their overlaps solid.
void JigsawArt::cloud(QPointF base, ArtColor top, ArtColor body, double w, double p)
{
    const int k = int(next() % 3);
    const double x0 = base.x() - w / 2;
    const double cy = base.y();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i <= k + 4; ++i) {
        const double t = double(i) / (k + 4);
        const double s = std::sin(t * std::numbers::pi);
        const double r = (s * 0.1 + 0.12) * w * p * (next() / 4294967296.0 * 0.45 + 0.8);
        path.addEllipse(QPointF(x0 + t * w, cy - r * 0.45 * s), r, r);
    }
    path.addRoundedRect(QRectF(x0, cy - 0.06 * w, w, 0.14 * w), 0.07 * w, 0.07 * w);
    fillPath(path, fill(top));
    canvas.save();
    canvas.setClipPath(path, Qt::IntersectClip);
    // The same outline, moved down and clipped to the original, leaves the top colour as a lit rim
    // along the upper edge. The save and restore around it confine the clip to this cloud.
    fillPath(path.translated(0, 0.05 * w), fill(body));
    canvas.restore();
}

void JigsawArt::bird(QPointF centre, ArtColor colour, double s)
{
    const double x = centre.x();
    const double y = centre.y();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(x - s, y - 0.2 * s);
    path.quadTo(x - 0.45 * s, y - 0.55 * s, x, y);
    path.quadTo(x + 0.45 * s, y - 0.55 * s, x + s, y - 0.2 * s);
    path.quadTo(x + 0.45 * s, y - 0.3 * s, x, y + 0.12 * s);
    path.quadTo(x - 0.45 * s, y - 0.3 * s, x - s, y - 0.2 * s);
    fillPath(path, fill(colour));
}

void JigsawArt::stars(const QRectF& rect, int count, double scale, double twinkle)
{
    for (int i = 0; i < count; ++i) {
        const double x = next() / 4294967296.0 * (rect.right() - rect.left()) + rect.left();
        const double y = next() / 4294967296.0 * (rect.bottom() - rect.top()) + rect.top();
        const double e = next() / 4294967296.0;
        const double a = next() / 4294967296.0 * 0.65 + 0.35;
        // Squaring e favours small stars: 0.5 gives a factor of 0.7, while the largest come close
        // to 1.75.
        const double r = scale * u * (e * e * 1.4 + 0.35);
        disc(QPointF(x, y), r, fill(artAlpha(kArtWhite, a)));
        // unit() is called for every star, even when twinkle is 0, and the cross and glow draw no
        // numbers, so changing twinkle does not move the stars.
        if (unit() < twinkle) {
            const QPen pen = stroke(artAlpha(kArtWhite, 0.55), 0.45 * r);
            line(QPointF(x - 5 * r, y), QPointF(x + 5 * r, y), pen);
            line(QPointF(x, y - 5 * r), QPointF(x, y + 5 * r), pen);
            glow(QPointF(x, y), kArtWhite, 6 * r, 0.35);
        }
    }
}

// Hashes the id with FNV-1a over its UTF-16 units, relying on unsigned wraparound, and mixes in
// the low 32 bits of the seed. Pictures with the same seed thus get different sequences, while
// seeds that differ only above bit 31 give the same one.
std::uint32_t jigsawArtSeed(const QString& artId, std::int64_t seed)
{
    std::uint32_t h = 0x811C9DC5u;
    for (const QChar c : artId) h = (h ^ c.unicode()) * 16777619u;
    return std::uint32_t(std::uint64_t(seed) & 0xFFFFFFFFu) ^ h;
}

std::int64_t paintJigsawArtCounted(QPainter& canvas, QSizeF size, const QString& artId, std::int64_t seed)
{
    JigsawArt art(canvas, size.width(), size.height(), jigsawArtSeed(artId, seed));
    // Saved so that the clip, the antialiasing and any pen left by line() do not reach the caller.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setClipRect(QRectF(0, 0, size.width(), size.height()), Qt::IntersectClip);
    using Painter = void (JigsawArt::*)();
    // Matched to jigsawArtIds() by position, so both lists must keep the same order and length; a
    // new picture goes into both at the same index.
    const std::array<Painter, 16> painters{
        &JigsawArt::triangles, &JigsawArt::circles, &JigsawArt::hexagons, &JigsawArt::stripes,
        &JigsawArt::mosaic,    &JigsawArt::waves,   &JigsawArt::bloom,    &JigsawArt::leaves,
        &JigsawArt::mountains, &JigsawArt::sea,     &JigsawArt::city,     &JigsawArt::forest,
        &JigsawArt::desert,    &JigsawArt::night,   &JigsawArt::sunset,   &JigsawArt::aurora};
    const auto& ids = jigsawArtIds();
    // An unknown id is painted as mountains, though its own name still feeds the seed.
    Painter painter = &JigsawArt::mountains;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == artId) {
            painter = painters[i];
            break;
        }
    }
    (art.*painter)();
    canvas.restore();
    return art.draws();
}

} // namespace kavo::jigsaw
