// The six geometric pictures of the gallery, each painted back to front with its draws in a fixed order.
#include "games/jigsaw/jigsaw_art_kit.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kavo::jigsaw {

namespace {

// Paints six abstract pictures, each as a method of one art object that shares its canvas, its
// size and its random generator. A method picks a palette, draws its layout values, then paints
// from the background up, so later shapes cover earlier ones. The sequence of random draws is part
// of the picture: adding, dropping or reordering one shifts every value after it and changes what
// a given seed shows. That is why draws are stored in named locals first, since C++ leaves the
// evaluation order of function arguments open. Loops whose draws depend on a condition follow the
// same rule.
constexpr double kGeoPi = std::numbers::pi;

// mix towards white for a positive shade, towards black for a negative one.
ArtColor geoShade(ArtColor c, double j) { return j > 0 ? artMix(c, kArtWhite, j) : artMix(c, kArtBlack, -j); }

QPointF geoLerp(QPointF p, QPointF q, double t) { return p + (q - p) * t; }

double geoDistance(QPointF p, QPointF q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); }

} // namespace

// Lays a net of equilateral triangles over the whole canvas, colours each from a smooth field
// sampled at its centroid, and sets a sun with rays on top.
void JigsawArt::triangles()
{
    // Each row is one colour slot and each column one palette, so pal[4] is the fifth row's entry
    // in the picked column. A further palette needs one more entry in every row. The other tables
    // here are laid out the same way.
    static const auto palettes = artPalettes({
        {0xFF0F4C81, 0xFF264653, 0xFF3D348B}, {0xFF5B2A86, 0xFF2A9D8F, 0xFF7678ED},
        {0xFFF15A59, 0xFFE9C46A, 0xFFF7B801}, {0xFFFFC75F, 0xFFE76F51, 0xFFF18701},
        {0xFF2EC4B6, 0xFF8338EC, 0xFFF35B04}, {0xFFFFF3B0, 0xFFFFF8E7, 0xFFFFF1D6},
    });
    const auto& pal = pick(palettes);

    std::array<int, 4> order{0, 1, 2, 3};
    // A Fisher-Yates shuffle: slot 3 swaps with one of 0 to 3, slot 2 with one of 0 to 2, slot 1
    // with one of 0 to 1. It decides which of the first four colours goes to which corner.
    for (int i = 3; i >= 1; --i) std::swap(order[i], order[next() % std::uint32_t(i + 1)]);
    const ArtColor c0 = pal[order[0]], c1 = pal[order[1]], c2 = pal[order[2]], c3 = pal[order[3]];

    struct Blob {
        QPointF centre;
        double radius;
        ArtColor colour;
    };
    std::vector<Blob> blobs;
    for (int i = 0; i < 3; ++i) {
        const double x = range(0.1, 0.9) * W;
        const double y = range(0.1, 0.9) * H;
        const double r = range(0.12, 0.22) * W;
        blobs.push_back({QPointF(x, y), r, i == 1 ? pal[5] : pal[4]});
    }
    // Blends the four corner colours across and down, then pulls the result towards each blob by a
    // Gaussian weight: 0.85 at its centre, about 0.52 one radius away. Later blobs act on the
    // colour left by earlier ones.
    auto colourAt = [&](QPointF p) {
        const double a = std::clamp(p.x() / W, 0.0, 1.0);
        const double b = std::clamp(p.y() / H, 0.0, 1.0);
        ArtColor c = artMix(artMix(c0, c1, a), artMix(c2, c3, a), b);
        for (const Blob& blob : blobs) {
            const double d = geoDistance(p, blob.centre);
            c = artMix(c, blob.colour, 0.85 * std::exp(-d * d / (2 * blob.radius * blob.radius)));
        }
        // The jitter makes every call use a draw, so calling colourAt once more or once less
        // alters the rest of the picture.
        return geoShade(c, range(-0.11, 0.11));
    };

    const int k = int(next() % 5);
    const double w = W / (k + 13);
    // The height of an equilateral triangle of side w, which is also the row height. With k from 0
    // to 4, 13 to 17 triangles span the width.
    const double A = std::sqrt(3.0) * w / 2;
    const int n = int(std::ceil(H / A));
    const QPen outline = stroke(artAlpha(kArtWhite, 0x30 / 255.0), 1.4 * u);
    auto triangle = [&](QPointF p, QPointF q, QPointF r, double shade) {
        const QPointF m = (p + q + r) / 3;
        const ArtColor base = colourAt(m);
        const ArtColor colour = shade > 0 ? artMix(base, kArtWhite, shade) : artMix(base, kArtBlack, -shade);
        const QPainterPath path = artPolygon({p, q, r});
        fillPath(path, fill(colour));
        strokePath(path, outline);
        // Drawn for every triangle, after its colour jitter; about 6 in 100 get a smaller copy
        // whose corners lie 42% of the way from the centroid.
        if (unit() < 0.06)
            fillPath(artPolygon({geoLerp(m, p, 0.42), geoLerp(m, q, 0.42), geoLerp(m, r, 0.42)}),
                     fill(artAlpha(pal[5], 0.7)));
    };
    // Rows and columns start one step early and run past the far edges, because odd rows slide
    // left by half a triangle and would otherwise leave gaps at the border.
    for (int i = -1; i <= n + 1; ++i) {
        const double y0 = i * A;
        const double y1 = y0 + A;
        for (int j = -1; j <= k + 14; ++j) {
            const double x = j * w - ((i & 1) != 0 ? w / 2 : 0);
            // The upright triangle and the inverted one beside it share a slanted edge, and
            // together they tile the row. The first is lightened and the second darkened, which
            // gives the net its relief.
            triangle(QPointF(x, y1), QPointF(x + w / 2, y0), QPointF(x + w, y1), 0.1);
            triangle(QPointF(x + w / 2, y0), QPointF(x + 1.5 * w, y0), QPointF(x + w, y1), -0.08);
        }
    }

    const double sx = range(0.25, 0.75) * W;
    const double sy = range(0.25, 0.45) * H;
    const QPointF sun(sx, sy);
    // Twelve rays, 30 degrees apart with a slight wobble, start at 120 units, clear of the
    // outermost ring at 100. The rings below shrink to 64 and grow more opaque towards the disc of
    // 52.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kGeoPi / 6 + range(-0.05, 0.05);
        const QPointF d(std::cos(a), std::sin(a));
        line(sun + 120 * u * d, sun + 190 * u * d, stroke(artAlpha(pal[5], 0.75), 7 * u));
    }
    for (int i = 0; i < 3; ++i) ring(sun, (100 - 18 * i) * u, stroke(artAlpha(pal[5], 0.45 + 0.2 * i), 5 * u));
    disc(sun, 52 * u, fill(pal[5]));
}

// Fills a grid of square tiles with stacks of shrinking discs, some with a wreath of dots, and
// lays grain over it all last.
void JigsawArt::circles()
{
    static const auto palettes = artPalettes({
        {0xFFF2E8CF, 0xFF1D1A31, 0xFFFFF8F0}, {0xFF386641, 0xFF4D2D52, 0xFF0081A7},
        {0xFF6A994E, 0xFF9A4C95, 0xFF00AFB9}, {0xFFA7C957, 0xFFF08CAE, 0xFFFED9B7},
        {0xFFBC4749, 0xFFFCD581, 0xFFF07167}, {0xFF264653, 0xFF7FC8F8, 0xFF3D405B},
        {0xFFE9C46A, 0xFF5AA9E6, 0xFF81B29A}, {0xFFF4A261, 0xFFFFE45E, 0xFFF2CC8F},
    });
    const auto& pal = pick(palettes);
    fillRect(QRectF(0, 0, W, H), fill(pal[0]));

    const int s = int(next() & 1) + 4;
    // The shorter side holds exactly s cells and the longer one is rounded up, so the offsets
    // below are zero or negative and the overhang is shared by both ends. For 2048 by 1536 with s
    // = 4, E is 384, cols is 6 and x0 is -128.
    const double E = std::min(W, H) / s;
    const int cols = int(std::ceil(W / E));
    const int rows = int(std::ceil(H / E));
    const double x0 = (W - cols * E) / 2;
    const double y0 = (H - rows * E) / 2;
    for (int i = 0; i < rows; ++i) {
        const double G = i * E + y0;
        const double I = G + E / 2;
        for (int j = 0; j < cols; ++j) {
            const double J = j * E + x0;
            // Slots 1 to 7 only; slot 0 is the background, which shows as the gap between tiles.
            int previous = 1 + int(next() % 7);
            fillRect(QRectF(J + 0.025 * E, G + 0.025 * E, 0.95 * E, 0.95 * E), fill(pal[previous]));
            const double a = unit();
            const double b = unit();
            const QPointF centre(J + E / 2 + (0.16 * a - 0.08) * E, I + (0.16 * b - 0.08) * E);
            const int n = int(next() % 3) + 4;
            for (int k = 0; k < n; ++k) {
                int q = 1 + int(next() % 7);
                // A disc in the colour beneath it would vanish, so the next slot is taken, with 7
                // wrapping to 1. Colours are compared rather than slots.
                if (pal[q] == pal[previous]) q = q % 7 + 1;
                double radius = 0.44 * E * (1 - double(k) / n);
                // The first disc keeps its full 0.44 E and uses no draw. The others vary from 0.92
                // to 1.04 times their step, too little for a disc to outgrow the one below it:
                // with n = 6 the second reaches at most 0.87 of the first.
                if (k >= 1) radius *= 0.12 * unit() + 0.92;
                disc(centre, radius, fill(pal[q]));
                if (unit() < 0.25) ring(centre, 0.98 * radius, stroke(artAlpha(kArtWhite, 0.25), 2 * u));
                previous = q;
            }
            if (unit() < 0.4) {
                const int m = int(next() % 10) + 8;
                const double R = range(0.3, 0.4) * E;
                for (int l = 0; l < m; ++l) {
                    const double phi = l * kGeoPi * 2 / m;
                    disc(centre + R * QPointF(std::cos(phi), std::sin(phi)), 0.022 * E, fill(artAlpha(pal[0], 0.85)));
                }
            }
        }
    }
    grain(QRectF(0, 0, W, H), 9000, 1.1 * u, 0.08);
}

// Builds a honeycomb that is lightest near a focus point, tints it in round patches, and gives
// each cell a bevel and possibly an inner mark. A glow over the focus comes last.
void JigsawArt::hexagons()
{
    static const auto palettes = artPalettes({
        {0xFF2B1B0E, 0xFF061A2B, 0xFF1F0A1F}, {0xFF7F4F24, 0xFF0B3C5D, 0xFF4A154B},
        {0xFFB6772B, 0xFF328CC1, 0xFF8E3B76}, {0xFFE5A93D, 0xFF6EC6CA, 0xFFD96A8A},
        {0xFFF7D774, 0xFFB9F3E4, 0xFFF4B6A6}, {0xFFFFF3C4, 0xFFF9F871, 0xFFFFE8D6},
        {0xFF2A9D8F, 0xFFFF6B6B, 0xFF3FA7D6}, {0xFFD1495B, 0xFFFFB347, 0xFFFAC05E},
    });
    const auto& pal = pick(palettes);
    fillRect(QRectF(0, 0, W, H), fill(pal[0]));

    const double D = std::min(W, H) / (int(next() & 3) + 10);
    const double fx = range(0.35, 0.65) * W;
    const double fy = range(0.35, 0.65) * H;
    const QPointF focus(fx, fy);

    struct Patch {
        QPointF centre;
        double radius;
        ArtColor colour;
    };
    std::vector<Patch> patches;
    // The limit is drawn anew on each pass, including the one that breaks, so 4 to 6 patches
    // result. Drawing it once ahead of the loop would shift all later values.
    for (int i = 0;; ++i) {
        const int c = int(next() % 3) + 4;
        if (i >= c) break;
        const double x = range(0.05, 0.95) * W;
        const double y = range(0.05, 0.95) * H;
        const double r = range(1.6, 3.2) * D;
        patches.push_back({QPointF(x, y), r, i % 2 == 0 ? pal[6] : pal[7]});
    }

    // Spacing for hexagons that stand on a corner: columns are sqrt(3) D apart, rows 1.5 D, and
    // odd rows move right by half a column so the cells interlock.
    const double Sx = std::sqrt(3.0) * D;
    const double F = diag();
    for (int r = -1; r * 1.5 * D < H + D; ++r) {
        const double y = r * 1.5 * D;
        for (int c = -1; c * Sx < W + Sx; ++c) {
            const double x = c * Sx + ((r & 1) != 0 ? Sx / 2 : 0);
            const QPointF centre(x, y);
            std::array<QPointF, 6> p;
            for (int i = 0; i < 6; ++i) {
                const double a = i * kGeoPi / 3 + kGeoPi / 6;
                // Corners start at 30 degrees and go clockwise on screen, so p[1] is the bottom
                // and p[4] the top. The factor 0.93 leaves a seam of background between cells.
                p[i] = centre + 0.93 * D * QPointF(std::cos(a), std::sin(a));
            }
            const double L = std::clamp(geoDistance(centre, focus) / (0.6 * F), 0.0, 1.0);
            const double s = std::sin(x / W * 7 + y / H * 5);
            const double t = unit();
            // Mostly closeness to the focus, with a slow sine ripple and a small random part, held
            // to 0 to 1 so that it can index the colour ramp.
            const double N = std::clamp((1 - L) * 0.8 + (s * 0.5 + 0.5) * 0.25 + (t * 0.2 - 0.1), 0.0, 1.0);
            // Splits the ramp from pal[1] to pal[5] into four steps: N = 0.6 gives P = 2 and a mix
            // of 0.4 from pal[3] to pal[4]. The cap at 3 matters for N = 1, which would otherwise
            // run on to pal[6], a patch colour.
            const int P = std::min(int(std::floor(4 * N)), 3);
            ArtColor U = artMix(pal[P + 1], pal[P + 2], 4 * N - P);
            bool inside = false;
            for (const Patch& patch : patches) {
                const double d = geoDistance(centre, patch.centre);
                if (d < patch.radius) {
                    // Pure patch colour at the centre, half and half at the rim. Where patches
                    // overlap, the later one is mixed over the earlier.
                    U = artMix(patch.colour, U, 0.5 * d / patch.radius);
                    inside = true;
                }
            }
            const QPainterPath hexagon = artPolygon({p[0], p[1], p[2], p[3], p[4], p[5]});
            fillPath(hexagon, artLin(QPointF(x, y - D), QPointF(x, y + D),
                                     {artMix(U, kArtWhite, 0.2), artMix(U, kArtBlack, 0.2)}));
            // Cells in a patch get a dot or a dark core. Elsewhere 0 to 3 choose a mark and 4 to 6
            // leave the cell plain. Either way one value is taken from next().
            const int o = inside ? int(next() & 1) + 1 : int(next() % 7);
            std::array<QPointF, 6> q;
            for (int i = 0; i < 6; ++i) q[i] = geoLerp(centre, p[i], 0.62);
            const QPainterPath inner = artPolygon({q[0], q[1], q[2], q[3], q[4], q[5]});
            if (o == 0) {
                strokePath(inner, stroke(artAlpha(pal[5], 0.55), 2.5 * u));
            } else if (o == 1) {
                disc(centre, 0.28 * D, fill(artAlpha(pal[5], 0.65)));
                disc(centre, 0.12 * D, fill(artAlpha(U, 0.9)));
            } else if (o == 2) {
                fillPath(inner, fill(artAlpha(artMix(U, kArtBlack, 0.3), 0.7)));
            } else if (o == 3) {
                for (int i = 0; i < 3; ++i)
                    line(geoLerp(centre, p[i], 0.55), geoLerp(centre, p[i + 3], 0.55),
                         stroke(artAlpha(pal[5], 0.4), 2 * u));
            }
            // A light line on the upper left edge and a dark one on the lower right make the cell
            // look raised; each covers the middle 60% of its edge.
            line(geoLerp(p[3], p[4], 0.2), geoLerp(p[3], p[4], 0.8), stroke(artAlpha(kArtWhite, 0.35), 3 * u));
            line(geoLerp(p[0], p[1], 0.2), geoLerp(p[0], p[1], 0.8), stroke(artAlpha(kArtBlack, 0.25), 3 * u));
        }
    }
    glow(focus, pal[5], 0.3 * F, 0.22);
}

// Covers a tilted canvas with bands of uneven height, then returns to the upright canvas for a
// slatted sun and a halftone spot near one corner.
void JigsawArt::stripes()
{
    static const auto palettes = artPalettes({
        {0xFF1B1B3A, 0xFF0D3B66, 0xFF22223B}, {0xFF693668, 0xFF1B998B, 0xFF4A4E69},
        {0xFFA74482, 0xFFFAF0CA, 0xFF9A8C98}, {0xFFF84AA7, 0xFFF4D35E, 0xFFC9ADA7},
        {0xFFFF3562, 0xFFEE964B, 0xFFF2E9E4}, {0xFFFF9F1C, 0xFFF95738, 0xFFE07A5F},
        {0xFFFFE66D, 0xFF2D3047, 0xFF81B29A},
    });
    const auto& pal = pick(palettes);
    const double theta = range(-0.7, -0.35);

    canvas.save();
    // With the origin in the middle, bands can be laid out level around 0 while the canvas does
    // the tilting, here by about 20 to 40 degrees anticlockwise.
    canvas.translate(W / 2, H / 2);
    canvas.rotate(theta * 180 / kGeoPi);
    const double F = diag();
    int n = 0;
    for (double y = -F / 2; y < F / 2;) {
        const double h = (52 * unit() + 18) * u;
        fillRect(QRectF(-F / 2, y, F, h), fill(pal[n % 7]));
        if (unit() < 0.35) fillRect(QRectF(-F / 2, y + 0.45 * h, F, 0.1 * h), fill(artAlpha(kArtWhite, 0.35)));
        if (unit() < 0.25)
            for (double x = -F / 2; x < F / 2; x += 0.54 * h)
                disc(QPointF(x, y + h / 2), 0.18 * h, fill(artAlpha(pal[(n + 3) % 7], 0.9)));
        // Moving on by 1 or 2 of 7 slots means two neighbouring bands never use the same slot.
        n += int(next() & 1) + 1;
        y += h;
    }
    canvas.restore();

    const double sx = range(0.3, 0.7) * W;
    const double sy = range(0.3, 0.6) * H;
    const double r = range(0.22, 0.3) * std::min(W, H);
    const QPointF sun(sx, sy);
    disc(sun, 1.08 * r, fill(artAlpha(kArtBlack, 0.18)));
    canvas.save();
    QPainterPath face;
    face.addEllipse(sun, r, r);
    // The gradient and the slats are plain rectangles, and this clip cuts them to the round face.
    // Intersecting keeps any clip already set, and the restore below removes this one.
    canvas.setClipPath(face, Qt::IntersectClip);
    fillRect(QRectF(sx - r, sy - r, 2 * r, 2 * r), artLin(QPointF(sx, sy - r), QPointF(sx, sy + r), {pal[6], pal[5], pal[4]}));
    for (int i = 0; i < 7; ++i)
        fillRect(QRectF(sx - r, sy + (0.14 * i + 0.05) * r, 2 * r, (0.012 * i + 0.02) * r), fill(pal[0]));
    canvas.restore();

    // Two separate draws, one per axis, choose among the four corners.
    const double hx = chance(0.5) ? 0.1 * W : 0.9 * W;
    const double hy = chance(0.5) ? 0.12 * H : 0.88 * H;
    for (int i = -8; i <= 8; ++i)
        for (int j = -8; j <= 8; ++j) {
            const QPointF point(hx + 18 * i * u, hy + 18 * j * u);
            // Dots shrink from 7 units at the centre to nothing at 150. The grid reaches 144 units
            // along each axis, and its corners, about 204 away, are dropped by the test below.
            const double t = geoDistance(point, QPointF(hx, hy)) / (150 * u);
            if (t <= 1) disc(point, (1 - t) * 7 * u, fill(artAlpha(kArtWhite, 0.7)));
        }
}

// Sets small tiles on dark grout: petalled rings around an off-centre point, a field crossed by
// diagonal lines beyond them, and a frame on top.
void JigsawArt::mosaic()
{
    static const auto palettes = artPalettes({
        {0xFFF1E3C8, 0xFFEDE6D6, 0xFFF7F1E5}, {0xFF8C2F39, 0xFF264653, 0xFF14213D},
        {0xFFB23A48, 0xFF2A9D8F, 0xFF355070}, {0xFFFCB9B2, 0xFFE9C46A, 0xFF6D597A},
        {0xFF2E5266, 0xFFF4A261, 0xFFB56576}, {0xFF6E8898, 0xFFE76F51, 0xFFE56B6F},
        {0xFFD3D0CB, 0xFF8AB17D, 0xFFEAAC8B}, {0xFFE2C044, 0xFF5E3023, 0xFFFCA311},
    });
    const auto& pal = pick(palettes);
    fillRect(QRectF(0, 0, W, H), fill(artMix(pal[0], kArtBlack, 0.35)));

    // The draws are taken in this order and turned into sizes and slots only afterwards, so the
    // arithmetic below can be rearranged without touching the sequence.
    const std::uint32_t a = next();
    const double ox = range(-0.1, 0.1);
    const double oy = range(-0.1, 0.1);
    const std::uint32_t b = next();
    const double g = range(0.07, 0.1);
    const std::uint32_t c = next();
    const double side = std::min(W, H);
    const double F = side / (a % 10 + 48);
    const double cx = W / 2 + ox * W;
    const double cy = H / 2 + oy * H;
    const int p = int(b % 5) + 6;
    const int G = int(c % 7);
    // Slots 1 to 7, tied to the ring colours: iF equals the colour of the sixth ring, so the field
    // picks up the outermost ring, and iL equals that of the fourth.
    const int iF = (G + 5) % 7 + 1;
    const int iL = (G + 3) % 7 + 1;

    for (int row = 0; row * F < H; ++row) {
        const double y = row * F;
        for (int col = 0; col * F < W; ++col) {
            const double x = col * F;
            const double dx = x + F / 2 - cx;
            const double dy = y + F / 2 - cy;
            const double rho = std::sqrt(dx * dx + dy * dy) / side;
            // Bends the rings into p petals by moving the distance by up to 0.035, fading out as
            // rho reaches 1.
            const double rho2 = rho + std::cos(std::atan2(dy, dx) * p) * 0.035 * std::clamp(1 - rho, 0.0, 1.0);
            ArtColor colour;
            // Six rings of width g: with g = 0.08 and rho2 = 0.2 the ring index is 2. Outside
            // them, tiles on either diagonal of a 12-tile lattice take the line colour, and the
            // rest tint gradually towards the lower right.
            if (rho2 < 6 * g) colour = pal[(G + int(std::floor(rho2 / g))) % 7 + 1];
            else if ((col - row) % 12 == 0 || (col + row) % 12 == 0) colour = pal[iL];
            else colour = artMix(pal[0], pal[iF], (x + y) / (W + H) * 0.35);
            colour = geoShade(colour, unit() * 0.14 - 0.07);
            const std::uint32_t e = next();
            const double f = unit();
            const double h = unit();
            // Dividing by 2 to the 32nd maps the 32-bit draw to 0 up to 1, so the inset is 0.07 to
            // 0.12 F. The shift below is at most 0.04 F, so a tile stays inside its cell and grout
            // always shows.
            const double inset = (e / 4294967296.0 * 0.05 + 0.07) * F;
            const double s = F - 2 * inset;
            const double left = x + inset + (0.08 * f - 0.04) * F;
            const double top = y + inset + (0.08 * h - 0.04) * F;
            QPainterPath tile;
            tile.addRoundedRect(QRectF(left, top, s, s), 0.12 * F, 0.12 * F);
            fillPath(tile, fill(colour));
            line(QPointF(left + 0.1 * F, top + 0.15 * F), QPointF(left + s - 0.1 * F, top + 0.15 * F),
                 stroke(artAlpha(kArtWhite, 0.18), 0.08 * F));
        }
    }
    QPainterPath frame;
    // The pen is centred on this rectangle, so the frame covers the strip from 1.05 F to 1.95 F
    // inside the edge.
    frame.addRect(QRectF(0, 0, W, H).adjusted(1.5 * F, 1.5 * F, -1.5 * F, -1.5 * F));
    strokePath(frame, stroke(artAlpha(pal[1], 0.85), 0.9 * F));
}

// Paints sky, sun, clouds, birds and an island, then eight waves from the horizon forward, each
// overlapping the ones behind it.
void JigsawArt::waves()
{
    static const auto palettes = artPalettes({
        {0xFFFFE8C2, 0xFFFFF0F5, 0xFFF1FAEE}, {0xFFF6AA6B, 0xFFFFB4C6, 0xFFFFD6A5},
        {0xFFE85D4A, 0xFFF15BB5, 0xFFFF9F1C}, {0xFF9AD1D4, 0xFFA0E7E5, 0xFFA8DADC},
        {0xFF3A8FB7, 0xFF5E60CE, 0xFF457B9D}, {0xFF1D5C8A, 0xFF3A0CA3, 0xFF1D3557},
        {0xFF0B2F59, 0xFF240046, 0xFF0B1A33}, {0xFFFFFFFF, 0xFFFFF8FC, 0xFFF8F9FA},
    });
    const auto& pal = pick(palettes);
    const double hz = range(0.36, 0.44) * H;
    vertical({pal[0], pal[1], pal[1]}, std::vector<double>{0, hz / H, 1});

    const double sx = range(0.2, 0.8) * W;
    const double sy = range(0.4, 0.6) * hz;
    const QPointF sun(sx, sy);
    glow(sun, pal[2], 320 * u, 0.45);
    for (int i = 0; i < 4; ++i) ring(sun, (140 - 22 * i) * u, stroke(artAlpha(pal[2], 0.2 + 0.1 * i), 4 * u));
    disc(sun, 70 * u, fill(pal[2]));

    for (int i = 0; i < 3; ++i) {
        const double x = unit() * W;
        const double y = range(0.15, 0.5) * hz;
        const double width = range(180, 320) * u;
        cloud(QPointF(x, y), artAlpha(kArtWhite, 0.85), artAlpha(pal[1], 0.35), width);
    }
    for (int i = 0; i < 5; ++i) {
        const double x = range(0.1, 0.9) * W;
        const double y = range(0.2, 0.7) * hz;
        const double size = range(9, 15) * u;
        bird(QPointF(x, y), artAlpha(pal[6], 0.7), size);
    }
    const double x0 = range(0.1, 0.7) * W;
    QPainterPath island;
    island.moveTo(x0, hz + 4 * u);
    island.quadTo(x0 + 90 * u, hz - 90 * u, x0 + 170 * u, hz - 40 * u);
    island.quadTo(x0 + 230 * u, hz - 70 * u, x0 + 320 * u, hz + 4 * u);
    island.closeSubpath();
    fillPath(island, fill(artAlpha(pal[5], 0.55)));

    const std::array<ArtColor, 4> bands{pal[3], pal[4], pal[5], pal[6]};
    // From far to near, t runs from 0 to 1 and drives everything that suggests depth: lower
    // position, taller swell, darker mix, larger scales and thicker foam.
    for (int i = 0; i < 8; ++i) {
        const double t = i / 7.0;
        const double f = range(1.4, 2.6);
        const double phi = range(0, 2 * kGeoPi);
        const ArtColor K = artMix(bands[i % 4], pal[6], 0.35 * t);
        const double L = (0.9 * t + 0.04) * (H - hz) + hz;
        const double M = (46 * t + 10) * u;
        std::vector<QPointF> crest;
        for (double x = -4; x <= W + 4; x += 5 * u) {
            const double a = x / W * kGeoPi * 2 * (f + 1.5 * t);
            // A second, faster sine at 0.3 of the height keeps the swell from looking regular. The
            // points are kept because the body, the foam line and the peak search below all use
            // them.
            crest.emplace_back(x, std::sin(a + phi) * M + L + std::sin(2.3 * a + 1.7 * phi) * M * 0.3);
        }
        QPainterPath body;
        // The body closes 4 beyond the sides and bottom, which keeps its straight edges out of
        // sight.
        body.moveTo(-4, H + 4);
        for (const QPointF& p : crest) body.lineTo(p);
        body.lineTo(W + 4, H + 4);
        body.closeSubpath();
        fillPath(body, artLin(QPointF(0, L - M), QPointF(0, L + 0.25 * (H - hz)), {artMix(K, pal[7], 0.18), K}));

        canvas.save();
        // Keeps the scale arcs within this wave, so none rises above its crest.
        canvas.setClipPath(body, Qt::IntersectClip);
        const double X = (26 * t + 14) * u;
        const QPen scale = stroke(artAlpha(pal[7], 0.06 * t + 0.14), (t + 1.6) * u);
        for (int j = 0; j < 3; ++j) {
            const double y = (1.1 * j + 1.2) * X + L + 0.4 * M;
            // The middle row starts half a step over, so the scales overlap like roof tiles; each
            // is three concentric arcs.
            for (double x = j == 1 ? 0 : -X; x < W + X; x += 2 * X)
                for (int k = 1; k <= 3; ++k) arc(QPointF(x, y), k * X / 3, kGeoPi, kGeoPi, scale);
        }
        canvas.restore();

        QPainterPath crestLine;
        // Built again from the crest points alone, since stroking the body would also outline its
        // sides and bottom.
        crestLine.moveTo(crest.front());
        for (std::size_t j = 1; j < crest.size(); ++j) crestLine.lineTo(crest[j]);
        strokePath(crestLine, stroke(artAlpha(pal[7], 0.9), (5 * t + 3) * u));

        // Adding 3 on the left avoids subtracting from an unsigned size, and the bounds keep both
        // neighbours in range.
        for (std::size_t j = 2; j + 3 <= crest.size(); ++j) {
            const QPointF p = crest[j];
            // y grows downwards, so a peak is a point strictly smaller than both neighbours; two
            // equal samples at the top count as no peak. The chance below is drawn only at peaks,
            // so the shape of the crest decides how many draws a wave uses.
            if (!(crest[j - 1].y() > p.y() && p.y() < crest[j + 1].y())) continue;
            if (unit() >= 0.9) continue;
            const double s = (18 * t + 8) * u;
            arc(QPointF(p.x() + 0.6 * s, p.y() + 0.7 * s), s, 0.9 * kGeoPi, 1.3 * kGeoPi,
                stroke(artAlpha(pal[7], 0.95), (3 * t + 2.5) * u));
            for (int d = 0; d < 4; ++d) {
                const double a = unit();
                const double b = unit();
                // Spray lands up to 1.5 s to either side of the peak and 0.3 to 1.5 s above it.
                const QPointF centre(p.x() + (3 * a - 1.5) * s, p.y() - (1.2 * b + 0.3) * s);
                const double c = unit();
                disc(centre, (2 * c + 1.5) * u, fill(artAlpha(pal[7], 0.9)));
            }
        }
    }
}

} // namespace kavo::jigsaw
