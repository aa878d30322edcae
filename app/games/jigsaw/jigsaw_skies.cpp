// The three skies of the gallery, each painted back to front with its draws in a fixed order; no draw count
// depends on the canvas size.
#include "games/jigsaw/jigsaw_art_kit.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace kavo::jigsaw {

namespace {

constexpr double kSkyPi = std::numbers::pi;

} // namespace

// Paints sky, star band, trail, moon, ridges, trees and the lit triangles over one another, so
// moving a block changes what covers what. Moving one that takes random values also changes every
// value taken after it.
void JigsawArt::night()
{
    // Each row is one colour role and its three entries are the alternatives, so pal[4] is the
    // fifth row in the chosen column. A new alternative needs an entry in every row. The table is
    // static and is built once, on the first call.
    static const auto palettes = artPalettes({
        {0xFF020412, 0xFF0A0612, 0xFF00110E}, {0xFF0A1335, 0xFF1E0F3B, 0xFF032A33},
        {0xFF1B2A63, 0xFF452A75, 0xFF0B4F5C}, {0xFF3D5A98, 0xFF8D5FB5, 0xFF2B8C8C},
        {0xFF8FA8D8, 0xFFE3B5E6, 0xFFB4F1E5}, {0xFF05070F, 0xFF08040F, 0xFF010807},
    });
    const auto& pal = pick(palettes);
    vertical({pal[0], pal[1], pal[2], pal[3]}, std::vector<double>{0, 0.45, 0.8, 1});

    // The band's axis tilts by up to 0.6 radians, about 34 degrees, either way. along and across
    // are perpendicular unit vectors, so a position in the band is M plus a distance on each.
    const double theta = range(-0.6, 0.6);
    const QPointF M(W / 2, 0.38 * H);
    const QPointF along(std::cos(theta), std::sin(theta));
    const QPointF across(-std::sin(theta), std::cos(theta));
    const double D = std::sqrt(W * W + H * H);
    for (int i = 0; i < 26; ++i) {
        // The values are taken into named locals, one per statement, because C++ leaves the
        // evaluation order of function arguments open. Taken inside the call, they could swap
        // roles between compilers and change the picture for the same seed.
        const double a = range(-0.6, 0.6);
        const double n = range(-60, 60);
        const double r = range(90, 180) * u;
        glow(M + a * D * along + n * u * across, pal[4], r, 0.12);
    }
    for (int i = 0; i < 2600; ++i) {
        // No corner is farther from M than 0.62 of the diagonal, so 0.65 each way carries the band
        // off the canvas at any tilt.
        const double a = range(-0.65, 0.65) * D;
        const double s1 = unit();
        const double s2 = unit();
        const double s3 = unit();
        // The sum of three values clusters around 1.5, which makes the band dense on its axis and
        // thin at its edges. For example 0.9, 0.8 and 0.7 sum to 2.4 and give 99 * u off the axis,
        // while three times 0.5 gives 0.
        const double g = (s1 + s2 + s3 - 1.5) * 110 * u;
        const double k = range(0.25, 0.85);
        const double r = range(0.6, 2.0) * u;
        disc(M + a * along + g * across, r, fill(artAlpha(kArtWhite, k)));
    }
    stars(QRectF(0, 0, W, H), 600, 1.6, 0.05);

    const double x = range(0.1, 0.5) * W;
    const double y = range(0.08, 0.30) * H;
    const QPointF head(x + 220 * u, y + 90 * u);
    // The gradient runs between the same two points as the line, from transparent at the tail to
    // white at the head. If one is moved without the other, the fade no longer fits the stroke.
    QPen trail(artLin(QPointF(x, y), head, {artAlpha(kArtWhite, 0), kArtWhite}), 3 * u);
    trail.setCapStyle(Qt::RoundCap);
    line(QPointF(x, y), head, trail);

    const double mx = range(0.2, 0.8) * W;
    const double my = range(0.12, 0.25) * H;
    glow(QPointF(mx, my), artC(0xFFF7DD), 220 * u, 0.5);
    disc(QPointF(mx, my), 58 * u, fill(artC(0xFFF5DA)));
    for (int i = 0; i < 6; ++i) {
        const double dx = range(-35, 35) * u;
        const double dy = range(-35, 35) * u;
        const double r = range(5, 13) * u;
        disc(QPointF(mx + dx, my + dy), r, fill(artAlpha(artC(0xD9CBA3), 0.6)));
    }

    // The far ridge is mixed halfway between a sky colour and the foreground colour, and the near
    // one takes the foreground colour in full, so depth comes from colour alone.
    fillPath(ridge(6, 0.78 * H, 50 * u, 0.5, std::nullopt, true), fill(artMix(pal[1], pal[5], 0.5)));
    fillPath(ridge(6, 0.88 * H, 30 * u, 0.5, std::nullopt, true), fill(pal[5]));
    // The trees stand around the near ridge's base height and share its colour, so they merge with
    // it into one silhouette.
    for (int i = 0; i < 14; ++i) {
        const double px = unit() * W;
        const double py = range(0.86, 0.95) * H;
        const double h = range(60, 140) * u;
        pine(QPointF(px, py), pal[5], h);
    }
    const double tx = range(0.25, 0.75) * W;
    const double ty = 0.9 * H;
    fillPath(artPolygon({QPointF(tx - 55 * u, ty), QPointF(tx, ty - 60 * u), QPointF(tx + 55 * u, ty)}),
             fill(artC(0xFFB648)));
    fillPath(artPolygon({QPointF(tx - 12 * u, ty), QPointF(tx, ty - 30 * u), QPointF(tx + 12 * u, ty)}),
             fill(artC(0xFFF0B3)));
    // Painted after both triangles, so that its light lies over them as well as around them.
    glow(QPointF(tx, ty - 20 * u), artC(0xFFB648), 160 * u, 0.35);
}

void JigsawArt::sunset()
{
    static const auto palettes = artPalettes({
        {0xFF231942, 0xFF03045E, 0xFF0B1D51}, {0xFF5E548E, 0xFF7B2CBF, 0xFF725AC1},
        {0xFF9F86C0, 0xFFE85D75, 0xFFCA7DF9}, {0xFFE0B1CB, 0xFFFF9F68, 0xFFF4ACB7},
        {0xFFFFC09F, 0xFFFFD07B, 0xFFFFCAD4}, {0xFFFF8C61, 0xFFFFF1C1, 0xFFFFE5D9},
        {0xFF2A1A3D, 0xFF1A0A2E, 0xFF1C1033},
    });
    const auto& pal = pick(palettes);
    // The horizon: sky, clouds, ground, tree, house and fence are all placed from it, so they move
    // together when it changes.
    const double hz = range(0.66, 0.74) * H;
    vertical({pal[0], pal[1], pal[2], pal[3], pal[4], pal[5]}, std::vector<double>{0, 0.25, 0.5, 0.7, 0.88, 1},
             QRectF(0, 0, W, hz));

    const double sx = range(0.3, 0.7) * W;
    // The disc reaches 60 * u below the horizon. The ground painted later starts at 40 * u below
    // it and covers the lowest part, so the sun appears to be setting.
    const QPointF sun(sx, hz - 20 * u);
    glow(sun, pal[5], 520 * u, 0.75);
    disc(sun, 80 * u, fill(artMix(pal[5], kArtWhite, 0.6)));

    for (int i = 0; i < 5; ++i) {
        // The five rows lie at 0.12, 0.28, 0.44, 0.60 and 0.76 of the sky's height, and the colour
        // weights shift with each row toward the horizon.
        const double band = (0.12 + 0.16 * i) * hz;
        const ArtColor top = artAlpha(artMix(pal[1], pal[0], 0.5 - 0.08 * i), 0.9);
        const ArtColor body = artAlpha(artMix(pal[4], pal[5], i / 5.0), 0.85);
        for (int j = 0;; ++j) {
            // The limit is taken anew on every pass, before the test. Passes 0 to 3 always paint,
            // pass 4 stops when k is 0, pass 5 when k is 0 or 1, and pass 6 always, so a row gets
            // four to six clouds. Taking k once before the loop would shift all later random
            // values.
            const int k = int(next() % 3);
            if (j >= 4 + k) break;
            const double x = unit() * W;
            const double dy = range(-20, 20) * u;
            const double width = range(180, 420) * u;
            cloud(QPointF(x, band + dy), top, body, width, 0.8);
        }
    }

    fillPath(ridge(6, hz + 10 * u, 40 * u, 0.5, std::nullopt, true), fill(pal[6]));
    // The rectangle is H high and so runs past the bottom edge, where the canvas cuts it. The
    // gradient is tied to the horizon and the canvas bottom, not to the rectangle.
    fillRect(QRectF(0, hz + 40 * u, W, H), artLin(QPointF(0, hz), QPointF(0, H), {pal[6], artMix(pal[6], pal[1], 0.35)}));

    // Only the chosen branch of the conditional is evaluated, so either side takes one position
    // value.
    const double tx = chance(0.5) ? range(0.12, 0.30) * W : range(0.70, 0.88) * W;
    const QPointF T(tx, hz + 20 * u);
    line(T, T - QPointF(0, 170 * u), stroke(pal[6], 18 * u));
    const QPen branch = stroke(pal[6], 10 * u);
    line(T - QPointF(0, 110 * u), T - QPointF(60 * u, 170 * u), branch);
    line(T - QPointF(0, 130 * u), T + QPointF(55 * u, -190 * u), branch);
    for (int i = 0; i < 26; ++i) {
        const double a = range(-110, 110) * u;
        const double b = range(150, 260) * u;
        const double r = range(28, 52) * u;
        disc(QPointF(tx - a, hz + 20 * u - b), r, fill(pal[6]));
    }

    // The house goes on the half without the tree: with the tree at 0.8 * W it lands between 0.2
    // and 0.45 of the width.
    const double hx = tx >= W / 2 ? range(0.2, 0.45) * W : range(0.55, 0.8) * W;
    // E is the wall width, Hh the wall height and G the line the house stands on. The roof reaches
    // 0.62 * E to each side against the wall's 0.5 * E, which leaves eaves of 0.12 * E.
    const double E = 110 * u;
    const double Hh = 70 * u;
    const double G = hz + 46 * u;
    fillRect(QRectF(QPointF(hx - E / 2, G - Hh), QPointF(hx + E / 2, G)), fill(pal[6]));
    fillPath(artPolygon({QPointF(hx - 0.62 * E, G - Hh), QPointF(hx, G - 1.75 * Hh), QPointF(hx + 0.62 * E, G - Hh)}),
             fill(pal[6]));
    // The lower edge, at 1.25 * Hh, lies inside the roof over the whole width of this block, so no
    // gap shows at the slope.
    fillRect(QRectF(hx + 0.2 * E, G - 1.75 * Hh, 0.14 * E, 0.5 * Hh), fill(pal[6]));
    for (double left : {hx - 0.32 * E, hx + 0.12 * E}) {
        const QRectF window(QPointF(left, G - 0.7 * Hh), QPointF(left + 0.2 * E, G - 0.38 * Hh));
        glow(window.center(), artC(0xFFC46B), 60 * u, 0.45);
        fillRect(window, fill(artC(0xFFD58A)));
        line(QPointF(window.center().x(), window.top()), QPointF(window.center().x(), window.bottom()),
             stroke(pal[6], 2 * u));
    }
    // The puffs start above the middle of the chimney, 0.27 * E from the house's centre. Each is
    // higher, further right, larger and fainter than the last: the radius grows from 9 * u to 24 *
    // u while the opacity falls from 0.35 to 0.10.
    for (int m = 0; m < 6; ++m)
        disc(QPointF(hx + 0.27 * E + 9 * m * u, G - 1.9 * Hh - 22 * m * u), (3 * m + 9) * u,
             fill(artAlpha(pal[3], 0.35 - 0.05 * m)));

    const double px = range(0.3, 0.7) * W;
    const QRectF pond(px - 0.21 * W, 0.9 * H - 0.035 * H, 0.42 * W, 0.07 * H);
    const double pt = pond.top();
    QPainterPath path;
    path.moveTo(hx, G);
    // The path ends slightly inside the pond, and the water is painted after it, which hides the
    // join.
    path.quadTo(hx - 80 * u, (G + pt) / 2, px, pt + 4 * u);
    strokePath(path, stroke(artAlpha(artMix(pal[6], pal[4], 0.35), 0.9), 14 * u));
    QPainterPath water;
    water.addEllipse(pond);
    fillPath(water, artLin(QPointF(px, pond.top()), QPointF(px, pond.bottom()), {pal[4], pal[2]}));
    for (int i = 0; i < 10; ++i) {
        // These limits keep the start of each glint inside the ellipse, even at their extremes.
        const double fy = range(0.25, 0.85);
        const double fx = range(0.2, 0.7);
        const double length = range(20, 60) * u;
        const QPointF from(pond.left() + fx * pond.width(), pond.top() + fy * pond.height());
        line(from, from + QPointF(length, 0), stroke(artAlpha(kArtWhite, 0.5), 2 * u));
    }

    const QPen post = stroke(pal[6], 6 * u);
    // Eighteen posts make seventeen gaps, so the first stands at 0 and the last exactly at W.
    for (int m = 0; m < 18; ++m) line(QPointF(m * W / 17, hz + 60 * u), QPointF(m * W / 17, hz + 20 * u), post);
    line(QPointF(0, hz + 32 * u), QPointF(W, hz + 32 * u), stroke(pal[6], 4 * u));

    const QPen blade = stroke(artAlpha(artMix(pal[6], pal[2], 0.25), 0.9), 2 * u);
    for (int i = 0; i < 160; ++i) {
        const double x = unit() * W;
        const double y = range(40, H - hz) + hz;
        const double dx = range(-8, 8) * u;
        const double length = range(10, 30) * u;
        line(QPointF(x, y), QPointF(x + dx, y - length), blade);
    }
    for (int i = 0; i < 7; ++i) {
        const double x = range(0.15, 0.85) * W;
        const double y = range(0.2, 0.6) * hz;
        const double span = range(10, 18) * u;
        bird(QPointF(x, y), artAlpha(pal[6], 0.85), span);
    }
}

void JigsawArt::aurora()
{
    static const auto palettes = artPalettes({
        {0xFF01030C, 0xFF02010A, 0xFF000507}, {0xFF071233, 0xFF0B0B2B, 0xFF02161E},
        {0xFF0F2A55, 0xFF1D1A4F, 0xFF063443}, {0xFF3DFFB0, 0xFF7CFF6B, 0xFF00F5D4},
        {0xFF6EF3FF, 0xFFFFE66D, 0xFF9B5DE5}, {0xFFB16CFF, 0xFFFF5D8F, 0xFFF15BB5},
        {0xFF0A1A2E, 0xFF090C23, 0xFF041820},
    });
    const auto& pal = pick(palettes);
    const double v = 0.74 * H;
    const QRectF sky(0, 0, W, v);
    vertical({pal[0], pal[1], pal[2]}, std::vector<double>{0, 0.55, 1}, sky);
    stars(sky, 520, 1.4, 0.05);

    // Paints three curtains as thin vertical strips, upright or mirrored in the lake. Each call
    // takes its own random values, so the order of the two calls matters.
    auto curtains = [&](const QRectF& R, bool reflected) {
        for (int i = 0; i < 3; ++i) {
            const double yi = R.top() + (0.35 + 0.12 * i) * R.height();
            const double A = range(40, 90) * u;
            const double f = range(1.2, 2.4);
            const double phi = range(0, 6.28);
            const ArtColor ca = pal[3 + i % 3];
            const ArtColor cb = pal[3 + (i + 1) % 3];
            const double S = range(140, 260) * u;
            // The number of strips depends on the canvas, so no random value may be taken in this
            // loop. Strips are 3.4 * u wide at a step of 3 * u, and the overlap hides seams.
            for (double x = -10; x < W + 10; x += 3 * u) {
                const double e = x / W;
                const double y = yi + A * std::sin(2 * kSkyPi * f * e + phi) + 10 * u * std::sin(17 * e + phi);
                // The strip length swings between 0.2 and 1 times S.
                const double L = (0.6 + 0.4 * std::sin(9 * e + i)) * S;
                const ArtColor c = artMix(ca, cb, 0.5 + 0.5 * std::sin(5 * e + i));
                if (!reflected) {
                    fillRect(QRectF(QPointF(x, y - L), QPointF(x + 3.4 * u, y)),
                             artLin(QPointF(0, y - L), QPointF(0, y), {artAlpha(c, 0), artAlpha(c, 0.5), artAlpha(c, 0.9)},
                                    std::vector<double>{0, 0.7, 1}));
                } else {
                    // Reflects the lower edge across the shore: with v at 0.74 * H, a y of 0.5 * H
                    // becomes 0.98 * H.
                    const double mirrored = 2 * v - y;
                    fillRect(QRectF(QPointF(x, mirrored), QPointF(x + 3.4 * u, mirrored + 0.6 * L)),
                             artLin(QPointF(0, mirrored), QPointF(0, mirrored + 0.6 * L),
                                    {artAlpha(c, 0.35), artAlpha(c, 0)}));
                }
            }
        }
    };
    canvas.save();
    canvas.setClipRect(sky, Qt::IntersectClip);
    curtains(sky, false);
    canvas.restore();

    // The trailing underscore matters: a local called range would hide the range() used for the
    // streaks below.
    const QPainterPath range_ = ridge(7, v - 70 * u, 70 * u, 0.55, v);
    fillPath(range_, fill(artMix(pal[2], pal[6], 0.6)));
    canvas.save();
    // Clipped to the ridge, the pale fill reaches only what rises above v - 90 * u, so just the
    // high parts get a cap.
    canvas.setClipPath(range_, Qt::IntersectClip);
    fillRect(QRectF(QPointF(0, 0), QPointF(W, v - 90 * u)), fill(artAlpha(artC(0xE8F4FF), 0.7)));
    canvas.restore();

    const QRectF lake(QPointF(0, v), QPointF(W, H));
    fillRect(lake, fill(pal[6]));
    canvas.save();
    // Keeps reflections and streaks off the land above the shore; the restore ends the clip before
    // the foreground.
    canvas.setClipRect(lake, Qt::IntersectClip);
    curtains(sky, true);
    const QPen streak = stroke(artAlpha(kArtWhite, 0.12), 1.6 * u);
    for (int i = 0; i < 90; ++i) {
        const double y = v + unit() * (H - v);
        const double x = unit() * W;
        const double length = range(30, 120) * u;
        line(QPointF(x, y), QPointF(x + length, y), streak);
    }
    canvas.restore();

    fillPath(ridge(6, 0.95 * H, 18 * u, 0.5, std::nullopt, true), fill(pal[0]));
    for (int i = 0; i < 24; ++i) {
        const double x = unit() * W;
        const double y = range(0.95, 1.02) * H;
        const double h = range(90, 220) * u;
        pine(QPointF(x, y), pal[0], h);
    }
}

} // namespace kavo::jigsaw
