// The flower and leaf pictures of the gallery, each painted back to front with its draws in a fixed order.
#include "games/jigsaw/jigsaw_art_kit.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kavo::jigsaw {

namespace {

// Paints two pictures, bloom with flowers over leaves and leaves with mixed foliage and berries,
// from random draws and a picked palette. Both lay a background first and then add shapes, so
// later shapes cover earlier ones. Sizes are multiples of u, positions follow W and H. Draws and
// painting are interleaved on one generator, so an added, removed or reordered draw changes
// everything painted after it. Shapes are built along the x axis from the origin, and FloraTurn
// puts them in place.
constexpr double kFloraPi = std::numbers::pi;

// A point drawn from two next() values spread over the canvas.
QPointF floraSpot(std::uint32_t a, std::uint32_t b, double W, double H)
{
    // Dividing by 2^32 maps the full 32-bit range to 0 up to, but not including, 1: 2147483648
    // lands in the middle.
    return {a / 4294967296.0 * W, b / 4294967296.0 * H};
}

// Saves the canvas, moves the origin and turns it by the angle until the guard ends.
class FloraTurn final {
public:
    FloraTurn(QPainter& canvas, QPointF origin, double angle) : canvas_(canvas)
    {
        canvas_.save();
        canvas_.translate(origin);
        // Angles here are in radians, while QPainter::rotate takes degrees. Translating first
        // makes the turn go about the given origin.
        canvas_.rotate(angle * 180 / kFloraPi);
    }
    ~FloraTurn() { canvas_.restore(); }
    // A copy would restore the canvas a second time.
    FloraTurn(const FloraTurn&) = delete;
    FloraTurn& operator=(const FloraTurn&) = delete;

private:
    QPainter& canvas_;
};

} // namespace

void JigsawArt::bloom()
{
    static const auto palettes = artPalettes({
        {0xFF13293D, 0xFFFDF0D5, 0xFF2D1E2F}, {0xFF1B3B5A, 0xFFF2D7B6, 0xFF45304A},
        {0xFFE94560, 0xFFC1121F, 0xFFF7A9A8}, {0xFFF9D923, 0xFFEDAE49, 0xFFEF798A},
        {0xFFFF7B54, 0xFF00798C, 0xFFFCD0A1}, {0xFFF6F1F1, 0xFF30638E, 0xFF7D82B8},
        {0xFF36AE7C, 0xFF6A994E, 0xFF55917F}, {0xFF187498, 0xFF386641, 0xFF9DC88D},
    });
    const auto& pal = pick(palettes);
    // Entries 0 and 1 colour the background, 2 to 5 the flowers and the scattered dots, 6 and 7
    // the leaves.
    vertical({pal[0], pal[1]});

    const double D = 34 * u;
    const QBrush dot = fill(artAlpha(artMix(pal[1], pal[5], 0.5), 0.35));
    // Every other row starts half a step further right: y = D/2 gives row 0 and starts at D/2, y =
    // 1.5 D gives row 1 and starts at D.
    for (double y = D / 2; y < H; y += D)
        for (double x = int(std::floor(y / D)) % 2 == 1 ? D : D / 2; x < W; x += D) disc(QPointF(x, y), 2.4 * u, dot);

    auto leaf = [&](QPointF at, double angle, double L, ArtColor colour) {
        // The guard lives until the lambda returns, so the blade and its midrib are both painted
        // turned.
        FloraTurn turn(canvas, at, angle);
        QPainterPath path;
        path.moveTo(0, 0);
        // A quadratic curve reaches half its control point's distance, so the blade is 0.16 L wide
        // on either side and lies inside the gradient's 0.2 L.
        path.quadTo(0.5 * L, -0.32 * L, L, 0);
        path.quadTo(0.5 * L, 0.32 * L, 0, 0);
        fillPath(path, artLin(QPointF(0, -0.2 * L), QPointF(0, 0.2 * L),
                              {artMix(colour, kArtWhite, 0.15), artMix(colour, kArtBlack, 0.2)}));
        line(QPointF(0, 0), QPointF(0.9 * L, 0), stroke(artAlpha(kArtWhite, 0.3), 2 * u));
    };
    for (int i = 0; i < 90; ++i) {
        // Two separate statements, because C++ doesn't fix the order in which arguments are
        // evaluated; next() written twice inside the call could swap x and y between compilers.
        const std::uint32_t a = next();
        const std::uint32_t b = next();
        const QPointF at = floraSpot(a, b, W, H);
        const double angle = range(0, 2 * kFloraPi);
        const double length = (90 * unit() + 60) * u;
        const ArtColor colour = unit() < 0.5 ? pal[6] : pal[7];
        leaf(at, angle, length, colour);
    }

    struct Site {
        QPointF at;
        double size;
    };
    std::vector<Site> sites;
    // With 5 columns this keeps the cells about square: for W = 1600 and H = 1200, 3.75 rounds to
    // 4 rows. The limits 3 and 9 hold for extreme formats.
    const int rows = std::clamp(int(std::round(5 * H / W)), 3, 9);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < 5; ++j) {
            const double a = unit();
            const double b = unit();
            // The flower is shifted within its own cell: draws of 0 and 1 would put it at 0.15 and
            // 0.85 of the cell, 0.5 in its middle.
            const QPointF at((j + 0.7 * a + 0.15) * W / 5, (0.7 * b + 0.15 + i) * H / rows);
            sites.push_back({at, (80 * unit() + 55) * u});
        }
    // Ten smaller extras, placed without regard to the grid.
    for (int i = 0; i < 10; ++i) {
        const std::uint32_t a = next();
        const std::uint32_t b = next();
        const QPointF at = floraSpot(a, b, W, H);
        sites.push_back({at, (30 * unit() + 30) * u});
    }
    // Large flowers are painted first, so small ones stay visible on top. The order also decides
    // which draws each flower gets below, and the stable sort keeps it defined when sizes are
    // equal.
    std::stable_sort(sites.begin(), sites.end(), [](const Site& x, const Site& y) { return x.size > y.size; });

    auto flower = [&](const Site& site, int n, const std::array<ArtColor, 3>& colours, int kind) {
        const double phi = range(0, kFloraPi);
        // Kind 2 has four layers at 1, 0.8, 0.6 and 0.4 of the radius; the others have three at 1,
        // 0.72 and 0.44.
        const int layers = kind == 2 ? 4 : 3;
        const double shrink = kind == 2 ? 0.2 : 0.28;
        const double R = site.size;
        for (int i = 0; i < layers; ++i) {
            // The fourth layer of kind 2 wraps round to the first colour.
            const ArtColor colour = colours[i % 3];
            const double e = (1 - shrink * i) * R;
            for (int j = 0; j < n; ++j) {
                // Each layer turns on by half the petal spacing, so its petals sit over the gaps
                // below: with 6 petals the spacing is 60 degrees and the shift 30.
                FloraTurn turn(canvas, site.at, j * kFloraPi * 2 / n + phi + i * kFloraPi / n);
                QPainterPath petal;
                if (kind == 0) {
                    petal.moveTo(0, 0);
                    petal.cubicTo(0.25 * e, -0.42 * e, 0.85 * e, -0.32 * e, e, 0);
                    petal.cubicTo(0.85 * e, 0.32 * e, 0.25 * e, 0.42 * e, 0, 0);
                } else if (kind == 1) {
                    petal.addEllipse(QRectF(0.1 * e, -0.26 * e, 0.9 * e, 0.52 * e));
                } else {
                    petal.moveTo(0, 0);
                    petal.cubicTo(0.3 * e, -0.2 * e, 0.8 * e, -0.1 * e, e, 0);
                    petal.cubicTo(0.8 * e, 0.1 * e, 0.3 * e, 0.2 * e, 0, 0);
                }
                fillPath(petal, artLin(QPointF(0, 0), QPointF(e, 0),
                                       {artMix(colour, kArtBlack, 0.22), artMix(colour, kArtWhite, 0.22)}));
                line(QPointF(0.15 * e, 0), QPointF(0.75 * e, 0), stroke(artAlpha(kArtBlack, 0.12), 1.5 * u));
            }
        }
        // Covers the point where the petals meet, so it has to follow them.
        disc(site.at, 0.2 * R, fill(colours[2]));
        // The ring of dots reaches 0.13 R + 0.024 R = 0.154 R and so stays inside the 0.2 R
        // centre.
        for (int i = 0; i < 16; ++i) {
            const double a = i * kFloraPi * 2 / 16;
            disc(site.at + 0.13 * R * QPointF(std::cos(a), std::sin(a)), 0.024 * R,
                 fill(artMix(colours[2], kArtBlack, 0.4)));
        }
    };
    for (const Site& site : sites) {
        std::array<ArtColor, 3> colours;
        // Gives entries 2 to 5; the same colour may come up more than once.
        for (ArtColor& c : colours) c = pal[(next() & 3) + 2];
        // 5 to 9 petals. Count, then kind, then the angle inside flower is the fixed order of
        // draws.
        const int n = int(next() % 5) + 5;
        const int kind = int(next() % 3);
        flower(site, n, colours, kind);
    }

    for (int i = 0; i < 70; ++i) {
        const std::uint32_t a = next();
        const std::uint32_t b = next();
        const QPointF at = floraSpot(a, b, W, H);
        const double r = unit();
        const ArtColor colour = pal[(next() & 3) + 2];
        disc(at, (6 * r + 4) * u, fill(artAlpha(colour, 0.9)));
    }
}

void JigsawArt::leaves()
{
    static const auto palettes = artPalettes({
        {0xFFF3E9D2, 0xFF0E2A2F, 0xFFFFF4E6}, {0xFF1B4332, 0xFF134E5E, 0xFF6B4226},
        {0xFF2D6A4F, 0xFF3E8E7E, 0xFFA0522D}, {0xFF40916C, 0xFF7CB342, 0xFFCD853F},
        {0xFF52B788, 0xFFC0CA33, 0xFFE9A23B}, {0xFF95D5B2, 0xFF2E7D32, 0xFF8A9A5B},
        {0xFFE76F51, 0xFFFF7043, 0xFF9B2226}, {0xFFF4A261, 0xFFEC407A, 0xFF005F73},
    });
    const auto& pal = pick(palettes);
    vertical({pal[0], artMix(pal[0], pal[5], 0.3)});

    auto leafPaint = [](ArtColor colour, double g) {
        // g is the half width the gradient runs across, light on one side of the midrib and dark
        // on the other.
        return artLin(QPointF(0, -g), QPointF(0, g), {artMix(colour, kArtWhite, 0.2), artMix(colour, kArtBlack, 0.25)});
    };
    auto veins = [&](double L, double g, ArtColor colour) {
        line(QPointF(0, 0), QPointF(0.96 * L, 0), stroke(artAlpha(artMix(colour, kArtWhite, 0.55), 0.75), 2.2 * u));
        const QPen side = stroke(artAlpha(artMix(colour, kArtWhite, 0.5), 0.55), 1.3 * u);
        // Six pairs of side veins whose reach follows a sine and so shrinks towards both ends: the
        // third starts at 0.4 L and reaches about 0.76 g.
        for (int i = 1; i <= 6; ++i) {
            const double x = L * i / 7.5;
            const double d = g * 0.8 * std::sin(i * kFloraPi / 7.5);
            line(QPointF(x, 0), QPointF(x + 0.08 * L, -d), side);
            line(QPointF(x, 0), QPointF(x + 0.08 * L, d), side);
        }
    };
    auto leaf = [&](QPointF at, double angle, double L, ArtColor colour, int shape) {
        FloraTurn turn(canvas, at, angle);
        if (shape == 0) {
            const double g = 0.2 * L;
            QPainterPath path;
            path.moveTo(0, 0);
            path.cubicTo(0.25 * L, -1.2 * g, 0.75 * L, -0.8 * g, L, 0);
            path.cubicTo(0.75 * L, 0.8 * g, 0.25 * L, 1.2 * g, 0, 0);
            fillPath(path, leafPaint(colour, g));
            veins(L, g, colour);
        } else if (shape == 1) {
            const double h = 0.42 * L;
            QPainterPath outline;
            outline.moveTo(0, 0);
            outline.cubicTo(0.05 * L, -1.5 * h, 0.95 * L, -1.3 * h, L, 0);
            outline.cubicTo(0.95 * L, 1.3 * h, 0.05 * L, 1.5 * h, 0, 0);
            QPainterPath notches;
            // Four cuts on each side, starting at 0.33, 0.48, 0.63 and 0.78 L. They run out to 1.6
            // h, past the blade's edge, so they open outwards instead of leaving holes; the strip
            // within 0.3 h of the midrib stays whole.
            for (int i = 1; i <= 4; ++i)
                for (double sigma : {-1.0, 1.0}) {
                    const double r = (0.15 * i + 0.18) * L;
                    notches.addPath(artPolygon({QPointF(r, 0.3 * sigma * h), QPointF(r + 0.07 * L, 1.6 * sigma * h),
                                                QPointF(r + 0.11 * L, 1.6 * sigma * h),
                                                QPointF(r + 0.03 * L, 0.3 * sigma * h)}));
                }
            fillPath(outline.subtracted(notches), leafPaint(colour, h));
            line(QPointF(0, 0), QPointF(0.96 * L, 0), stroke(artAlpha(artMix(colour, kArtWhite, 0.5), 0.8), 3 * u));
        } else if (shape == 2) {
            line(QPointF(0, 0), QPointF(L, 0), stroke(artMix(colour, kArtBlack, 0.3), 3 * u));
            for (int i = 1; i <= 12; ++i) {
                // The leaflets get shorter towards the tip: about 0.245 L for the first and 0.08 L
                // for the twelfth.
                const double f = 0.26 * L * (1 - i / 13.0 * 0.75);
                for (double sigma : {-1.0, 1.0}) {
                    // sigma serves as the angle itself: plus or minus 1 radian, about 57 degrees
                    // to either side of the stem.
                    FloraTurn leaflet(canvas, QPointF(L * i / 13, 0), sigma);
                    QPainterPath path;
                    path.addEllipse(QRectF(0, -0.17 * f, f, 0.34 * f));
                    fillPath(path, leafPaint(colour, 0.17 * f));
                }
            }
        } else {
            // A round leaf that touches the origin and extends to 0.76 L.
            const double rho = 0.38 * L;
            disc(QPointF(rho, 0), rho, leafPaint(colour, rho));
            const QPen rib = stroke(artAlpha(artMix(colour, kArtWhite, 0.5), 0.6), 1.6 * u);
            for (int i = 0; i <= 6; ++i) {
                // Seven ribs fan out from -0.8 pi to 0.8 pi, the fourth straight ahead; the gap is
                // left on the side where the leaf is attached.
                const double a = i * kFloraPi * 1.6 / 6 - 0.8 * kFloraPi;
                line(QPointF(0.15 * rho, 0), QPointF(rho + 0.9 * rho * std::cos(a), 0.9 * rho * std::sin(a)), rib);
            }
        }
    };

    // 70 to 85 leaves.
    const int n = int(next() & 15) + 70;
    for (int i = 0; i < n; ++i) {
        // Reaches a tenth beyond the canvas on each side, so leaves also run in from the edges.
        const double x = range(-0.1, 1.1) * W;
        const double y = range(-0.1, 1.1) * H;
        const double c = unit();
        const double angle = range(0, 2 * kFloraPi);
        // Entries 1 to 5; 6 and 7 are kept for the berries.
        const ArtColor colour = pal[1 + next() % 5];
        const int shape = int(next() & 3);
        leaf(QPointF(x, y), angle, (190 * c + 150) * u, colour, shape);
        // After every eighth leaf comes a cluster of berries, 8 to 10 in all. Being painted
        // between leaves, clusters may be partly covered by later ones.
        if (i % 8 == 7) {
            const std::uint32_t a = next();
            const std::uint32_t b = next();
            const QPointF cluster = floraSpot(a, b, W, H);
            const ArtColor berry = pal[(next() & 1) + 6];
            for (int k = 0; k < 6; ++k) {
                const double p = unit();
                const double q = unit();
                const QPointF centre(cluster.x() + (64 * p - 32) * u, cluster.y() + (64 * q - 32) * u);
                const double r = (7 * unit() + 9) * u;
                disc(centre, r, fill(berry));
                // A light spot up and to the left, since y grows downwards.
                disc(centre - QPointF(0.35 * r, 0.35 * r), 0.28 * r, fill(artAlpha(kArtWhite, 0.6)));
            }
        }
    }
    grain(QRectF(0, 0, W, H), 3000, 1.4 * u, 0.08);
}

} // namespace kavo::jigsaw
