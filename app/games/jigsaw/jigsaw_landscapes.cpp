// The five landscapes of the gallery, each painted back to front with its draws in a fixed order.
#include "games/jigsaw/jigsaw_art_kit.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>

namespace kavo::jigsaw {

namespace {

using LandPalette = std::vector<ArtColor>;

} // namespace

// Paints five scenes, each from one palette picked at the start: first the sky and its light, then
// layers that come nearer and lower, then small foreground details. The scenes share the canvas
// and one sequence of draws, so adding, removing or swapping a draw changes what comes after it.
// Draws are stored in named locals before they are used, because C++ leaves the order in which
// function arguments are evaluated open. Clips are set between save and restore so that they end
// with their layer.
void JigsawArt::mountains()
{
    // Each row holds one colour slot and each column one palette, which is why pal is indexed up
    // to 7 although a row has three entries. A new slot needs a value in every column. The table
    // is built on the first call and kept.
    static const std::vector<LandPalette> palettes = artPalettes({
        {0xFFFDE2C5, 0xFFDDF1FF, 0xFFFFF3D6}, {0xFFF7B98B, 0xFFB4D9F5, 0xFFFFD59E},
        {0xFFE38B6F, 0xFF8AB6D6, 0xFFC6B38E}, {0xFF9C6D8F, 0xFF6491B6, 0xFF8E9F79},
        {0xFF6A5C8E, 0xFF456E94, 0xFF617F61}, {0xFF46457A, 0xFF2D4E72, 0xFF40624A},
        {0xFF2A2D52, 0xFF1C3452, 0xFF274635}, {0xFF15183A, 0xFF0E1E36, 0xFF13291F},
    });
    const LandPalette& pal = pick(palettes);
    vertical({pal[0], pal[1], pal[2]}, std::vector<double>{0, 0.45, 0.75});

    const double sx = range(0.2, 0.8) * W;
    const double sy = range(0.14, 0.24) * H;
    glow(QPointF(sx, sy), kArtWhite, 320 * u, 0.5);
    disc(QPointF(sx, sy), 58 * u, fill(artAlpha(artC(0xFFFBEA), 0.95)));

    for (int i = 0; i < 4; ++i) {
        const double x = unit() * W;
        const double y = range(0.06, 0.22) * H;
        const double w = range(160, 300) * u;
        cloud(QPointF(x, y), artAlpha(kArtWhite, 0.6), artAlpha(pal[2], 0.25), w);
    }
    for (int i = 0; i < 7; ++i) {
        const double x = range(0.15, 0.85) * W;
        const double y = range(0.12, 0.30) * H;
        const double span = range(8, 14) * u;
        bird(QPointF(x, y), artAlpha(pal[6], 0.8), span);
    }
    // Six ridges run from far to near as t goes from 0 to 1: the base line B sinks from 0.42 * H
    // to 0.82 * H, while the height A falls from 170 * u for the first and 106 * u for the second
    // to 50 * u for the last.
    for (int i = 0; i <= 5; ++i) {
        const double t = i / 5.0;
        const double A = i == 0 ? 170 * u : (120 - 70 * t) * u;
        const ArtColor C = artMix(pal[2], pal[7], 0.2 + 0.8 * t);
        const double B = (0.42 + 0.4 * t) * H;
        // The trailing underscore keeps the path from hiding range(), which is still called
        // further down in this loop.
        const QPainterPath range_ = ridge(8, B, A, i < 2 ? 0.62 : 0.52);
        fillPath(range_, artLin(QPointF(0, B - A), QPointF(0, B + 260 * u), {C, artMix(C, pal[7], 0.4)}));
        if (i < 2) {
            // Snow and streaks are painted as loose shapes and cut to the ridge by this clip.
            // Without the restore below, the haze and the nearer ridges would be cut to it as
            // well.
            canvas.save();
            canvas.setClipPath(range_, Qt::IntersectClip);
            fillRect(QRectF(QPointF(0, B - 2.2 * A), QPointF(W, B - 0.2 * A)),
                     artLin(QPointF(0, B - 1.4 * A), QPointF(0, B - 0.25 * A),
                            {artAlpha(kArtWhite, 0.92), artAlpha(kArtWhite, 0)}));
            for (int s = 0; s < 40; ++s) {
                const double x = unit() * W;
                const double y = B - range(-0.2, 1.2) * A;
                const double dx = range(20, 60) * u;
                const double dy = range(30, 80) * u;
                const double w = range(3, 8) * u;
                // Streaks run downwards and lean towards the sun's column: to the right when they
                // start left of sx, otherwise to the left.
                const double side = x < sx ? 1.0 : -1.0;
                line(QPointF(x, y), QPointF(x + side * dx, y + dy), stroke(artAlpha(pal[7], 0.14), w));
            }
            canvas.restore();
        }
        // The haze is clear at both edges, so the band shows no border. It lies over this ridge
        // but under its pines and under the next ridge.
        fillRect(QRectF(0, B - 10 * u, W, 140 * u),
                 artLin(QPointF(0, B - 10 * u), QPointF(0, B + 130 * u),
                        {artAlpha(pal[1], 0), artAlpha(pal[1], 0.26), artAlpha(pal[1], 0)}, std::vector<double>{0, 0.5, 1}));
        if (i >= 3) {
            // The three nearest ridges carry 47, 56 and 65 pines, and the base size grows with t
            // from 78 * u to 110 * u before the random factor s.
            for (int k = 0; k < 9 * i + 20; ++k) {
                const double s = range(0.6, 1.2);
                const double x = unit() * W;
                const double y = B + range(0, 70) * u;
                pine(QPointF(x, y), artMix(C, pal[7], 0.5), (80 * t + 30) * u * s);
            }
        }
    }
    fillRect(QRectF(QPointF(0, 0.9 * H), QPointF(W, H)),
             artLin(QPointF(0, 0.9 * H), QPointF(0, H), {artMix(pal[2], pal[5], 0.5), pal[6]}));
    for (int i = 0; i < 50; ++i) {
        // Here y is drawn before x, unlike in the loops above; the order is part of the picture.
        const double y = 0.9 * H + unit() * (H - 0.9 * H);
        const double x = unit() * W;
        const double length = range(20, 80) * u;
        line(QPointF(x, y), QPointF(x + length, y), stroke(artAlpha(kArtWhite, 0.25), 2 * u));
    }
}

void JigsawArt::sea()
{
    static const std::vector<LandPalette> palettes = artPalettes({
        {0xFF2E1F47, 0xFF0D1B2A, 0xFF3A0CA3}, {0xFF8E3B6A, 0xFF415A77, 0xFF7209B7},
        {0xFFF26B5B, 0xFFE0A458, 0xFFF72585}, {0xFFFFB36B, 0xFFFFDBB5, 0xFFFF9E00},
        {0xFFFFE8A3, 0xFFFFF3E0, 0xFFFFE066}, {0xFF1D3557, 0xFF1B263B, 0xFF23395B},
        {0xFF0B2340, 0xFF10192B, 0xFF161B33}, {0xFF061428, 0xFF070D18, 0xFF0A0E1F},
    });
    const LandPalette& pal = pick(palettes);
    // The horizon: the sky is filled down to it and the water from it, so both must use this same
    // value.
    const double hz = range(0.52, 0.60) * H;
    vertical({pal[0], pal[1], pal[2], pal[3]}, std::vector<double>{0, 0.4, 0.78, 1}, QRectF(0, 0, W, hz));
    stars(QRectF(0, 0, W, 0.35 * hz), 120, 1.2);

    const double sx = range(0.3, 0.7) * W;
    const double d = range(30, 90) * u;
    // The sun's centre sits 30 to 90 * u above the horizon and its radius is 95 * u, so at least 5
    // * u of it reaches below. The water painted later covers that part, which makes the sun look
    // half set.
    const double sy = hz - d;
    glow(QPointF(sx, sy), pal[3], 420 * u, 0.7);
    disc(QPointF(sx, sy), 95 * u, artLin(QPointF(sx, sy - 95 * u), QPointF(sx, sy + 95 * u), {pal[4], pal[3]}));

    for (int i = 0; i < 9; ++i) {
        const double y = range(0.15, 0.8) * hz;
        const double x = unit() * W;
        const double L = range(160, 420) * u;
        const double T = range(8, 20) * u;
        QPainterPath streak;
        streak.addRoundedRect(QRectF(x - L / 2, y - T / 2, L, T), T, T);
        fillPath(streak, fill(artAlpha(artMix(pal[1], pal[0], 0.4), 0.75)));
        QPainterPath lit;
        // The lit strip stays inside its streak: for T = 20 * u it is 7 * u thick and centred 6 *
        // u below the middle, so it ends at 9.5 * u where the streak ends at 10 * u.
        lit.addRoundedRect(QRectF(x - 0.85 * L / 2, y + 0.3 * T - 0.35 * T / 2, 0.85 * L, 0.35 * T), T, T);
        fillPath(lit, fill(artAlpha(pal[3], 0.7)));
    }

    QPainterPath island;
    island.moveTo(0.02 * W, hz);
    island.quadTo(0.12 * W, hz - 60 * u, 0.2 * W, hz - 30 * u);
    island.quadTo(0.26 * W, hz - 70 * u, 0.34 * W, hz);
    island.closeSubpath();
    // The chance is drawn whether or not the island appears, and the path itself uses no draws, so
    // both outcomes leave the sequence at the same place.
    if (chance(0.5)) fillPath(island, fill(artAlpha(pal[0], 0.85)));

    fillRect(QRectF(QPointF(0, hz), QPointF(W, H)), artLin(QPointF(0, hz), QPointF(0, H), {pal[5], pal[6], pal[7]}));

    for (int i = 0; i < 260; ++i) {
        const double dd = unit();
        const double v = range(-1, 1);
        const double k = unit();
        // The product v * k gathers the glints around the sun's column, and the spread grows with
        // dd from 30 * u to 290 * u, so the path of light widens towards the viewer.
        const double cx = sx + (260 * dd + 30) * u * v * k;
        // Squaring dd crowds the glints near the horizon: dd = 0.5 lands a quarter of the way
        // down. They also grow longer, thicker and fainter with dd.
        const double cy = hz + 4 * u + dd * dd * (H - hz);
        const double half = (50 * dd + 8) * u / 2;
        line(QPointF(cx - half, cy), QPointF(cx + half, cy),
             stroke(artAlpha(pal[4], 0.35 + 0.5 * (1 - dd)), (3 * dd + 1.5) * u));
    }
    for (int i = 0; i < 70; ++i) {
        const double dd = unit();
        const double x = unit() * W;
        const double y = hz + 10 * u + dd * (H - hz);
        const double L = (90 * dd + 20) * u;
        QPainterPath crest;
        crest.moveTo(x, y);
        // The control point lies 6 to 12 * u above the ends, and a quadratic curve rises to half
        // of that, so crests stay 3 to 6 * u high.
        crest.quadTo(x + L / 2, y - 6 * u * (dd + 1), x + L, y);
        canvas.strokePath(crest, stroke(artAlpha(kArtWhite, 0.18 + 0.2 * dd), (2 * dd + 1.5) * u));
    }

    // The boat keeps to one side, clear of the middle 0.3 to 0.7 where the sun's centre is drawn.
    // Either branch takes exactly one further draw.
    const double bx = chance(0.5) ? range(0.12, 0.30) * W : range(0.70, 0.88) * W;
    const double y0 = hz + 50 * u;
    fillPath(artPolygon({{bx - 40 * u, y0}, {bx + 40 * u, y0}, {bx + 28 * u, y0 + 12 * u}, {bx - 30 * u, y0 + 12 * u}}),
             fill(pal[7]));
    // The two sails stop 2 * u short of bx on either side, and the gap between them reads as the
    // mast.
    fillPath(artPolygon({{bx - 2 * u, y0 - 4 * u}, {bx - 2 * u, y0 - 90 * u}, {bx - 40 * u, y0 - 6 * u}}),
             fill(artAlpha(pal[7], 0.95)));
    fillPath(artPolygon({{bx + 2 * u, y0 - 80 * u}, {bx + 34 * u, y0 - 8 * u}, {bx + 2 * u, y0 - 8 * u}}),
             fill(artAlpha(pal[7], 0.85)));

    for (int i = 0; i < 5; ++i) {
        const double x = range(0.15, 0.85) * W;
        const double y = range(0.30, 0.75) * hz;
        const double span = range(10, 18) * u;
        bird(QPointF(x, y), artAlpha(pal[7], 0.85), span);
    }
}

void JigsawArt::city()
{
    static const std::vector<LandPalette> palettes = artPalettes({
        {0xFF0B0C2A, 0xFF020617, 0xFF1A0B2E}, {0xFF1B1F5E, 0xFF0F2747, 0xFF3E1E68},
        {0xFF4B3F8C, 0xFF1E4D7B, 0xFF7A3E9D}, {0xFFC56183, 0xFF2EC4B6, 0xFFF15BB5},
        {0xFFFFD369, 0xFFFFE8A1, 0xFFFEE440}, {0xFF0F1029, 0xFF040B1A, 0xFF12061F},
        {0xFF171A3D, 0xFF0A1830, 0xFF24103A},
    });
    const LandPalette& pal = pick(palettes);
    const double A = 0.8 * H;
    vertical({pal[0], pal[1], pal[2], pal[3]}, std::vector<double>{0, 0.45, 0.8, 1}, QRectF(0, 0, W, A));
    stars(QRectF(0, 0, W, 0.5 * A), 260, 1.3, 0.05);

    const double mx = range(0.15, 0.85) * W;
    const double my = range(0.1, 0.2) * H;
    glow(QPointF(mx, my), artC(0xFFF4D6), 200 * u, 0.45);
    disc(QPointF(mx, my), 46 * u, fill(artC(0xFFF4D6)));
    // A second disc in a sky colour, shifted right and up, covers part of the moon and leaves a
    // crescent open to the lower left.
    disc(QPointF(mx + 18 * u, my - 10 * u), 40 * u, fill(artAlpha(pal[1], 0.9)));

    // One paint serves every lit window; only its colour changes.
    QBrush window(Qt::SolidPattern);
    // Three rows of buildings from far to near. The far rows are lifted by 60 and 30 * u and the
    // near one by 0, so roofs behind can show above those in front, while window size grows from 6
    // by 8 to 9 by 12 * u.
    for (int i = 0; i <= 2; ++i) {
        const double t = i / 2.0;
        const ArtColor C = artMix(pal[2], pal[5], 0.35 + 0.65 * t);
        const double Pw = 6 * u * (1 + 0.5 * t);
        const double Ph = 8 * u * (1 + 0.5 * t);
        const double L = (60 - 30 * i) * u;
        double x = -20 * u;
        // The row starts left of the edge so that the first building can be cut off. A building is
        // at least 40 * u wide and the gap at least -6 * u, so x grows on every pass and the loop
        // ends.
        while (x < W) {
            const double w = range(40, 110) * u * (1 + 0.4 * t);
            const double h = range(0.12, 0.42) * H * (1 - 0.25 * t);
            // Values 1 to 3 choose a gable, a stepped top with a mast and a dome; 0 and 4 leave
            // the roof flat.
            const std::uint32_t roof = next() % 5;
            const double yt = A - h - L;
            QPainterPath body;
            // The lower half of the dome's ellipse overlaps the wall. The default odd-even rule
            // would leave a hole there, while winding fills the union.
            body.setFillRule(Qt::WindingFill);
            body.addRect(QRectF(QPointF(x, yt), QPointF(x + w, A)));
            if (roof == 1) {
                body.addPath(artPolygon({{x, yt}, {x + w / 2, yt - w / 2}, {x + w, yt}}));
            } else if (roof == 2) {
                body.addRect(QRectF(x + 0.3 * w, yt - 0.15 * h, 0.4 * w, 0.15 * h));
                body.addRect(QRectF(x + 0.48 * w, yt - 0.3 * h, 0.04 * w, 0.15 * h));
            } else if (roof == 3) {
                body.addEllipse(QRectF(QPointF(x, yt - w / 4), QPointF(x + w, yt + w / 4)));
            }
            fillPath(body, fill(C));
            const double lights = unit();
            const ArtColor lit = lights < 0.7 ? pal[4] : artMix(pal[3], kArtWhite, 0.4);
            for (double y = yt + Ph; y < A - 2 * Ph; y += 1.9 * Ph) {
                for (double c = x + Pw; c < x + w - 1.5 * Pw; c += 2.1 * Pw) {
                    const double on = unit();
                    // The brightness is drawn for lit windows alone, so the number of draws a
                    // building uses depends on the earlier ones. The share of lit windows rises
                    // from 45 percent in the far row to 55 in the near one.
                    if (on < 0.45 + 0.1 * t) {
                        const double a = range(0.45, 1.0);
                        window.setColor(artQColor(artAlpha(lit, a)));
                        fillRect(QRectF(c, y, Pw, Ph), window);
                    }
                }
            }
            if (chance(0.25)) {
                line(QPointF(x + w / 2, yt - 12 * u), QPointF(x + w / 2, yt), stroke(C, 2 * u));
                glow(QPointF(x + w / 2, yt - 12 * u), artC(0xFF4D4D), 14 * u, 0.9);
            }
            const double gap = range(-6, 14) * u;
            x = x + w + gap;
        }
    }
    // The water starts at the line where the building bodies end.
    fillRect(QRectF(QPointF(0, A), QPointF(W, H)), artLin(QPointF(0, A), QPointF(0, H), {pal[6], pal[5]}));
    for (int i = 0; i < 420; ++i) {
        const double x = unit() * W;
        const double d = unit();
        const double length = range(6, 40) * u;
        const bool warm = chance(0.7);
        const double y = A + 4 * u + d * (H - A);
        // Reflections are strongest at the shore, with alpha 0.65 at d = 0, and fade to 0.15 at d
        // = 1.
        line(QPointF(x, y), QPointF(x + length, y), stroke(artAlpha(warm ? pal[4] : pal[3], 0.15 + 0.5 * (1 - d)), 2.2 * u));
    }
    line(QPointF(0, A), QPointF(W, A), stroke(artAlpha(pal[4], 0.4), 2 * u));
}

void JigsawArt::forest()
{
    static const std::vector<LandPalette> palettes = artPalettes({
        {0xFFFFE3B3, 0xFFE3F2FD, 0xFFFCE4EC}, {0xFFF4A259, 0xFFBBDEFB, 0xFFF8BBD0},
        {0xFFBC4B51, 0xFF90CAF9, 0xFFCE93D8}, {0xFF5B8E7D, 0xFF5C8D89, 0xFF7E57C2},
        {0xFF3B6158, 0xFF3E6E68, 0xFF5E35B1}, {0xFF274542, 0xFF2C524E, 0xFF45278F},
        {0xFF15302D, 0xFF1B3835, 0xFF2F1A66}, {0xFF0A1F1C, 0xFF0D211F, 0xFF1A0E3D},
    });
    const LandPalette& pal = pick(palettes);
    vertical({pal[0], pal[1], pal[2]}, std::vector<double>{0, 0.5, 1});

    const double sx = range(0.25, 0.75) * W;
    const double sy = range(0.22, 0.34) * H;
    glow(QPointF(sx, sy), kArtWhite, 380 * u, 0.55);
    disc(QPointF(sx, sy), 66 * u, fill(artAlpha(artC(0xFFFDF2), 0.95)));

    // The diagonal is at least as long as the way from the sun to any corner, so the rays run out
    // of the picture.
    const double D = std::sqrt(W * W + H * H);
    for (int i = 0; i < 9; ++i) {
        // Angles are in radians and y grows downwards, so 0.3 to 2.8 sends each ray down from the
        // sun. The offsets of 0.04 make it 0.08 wide.
        const double a = range(0.3, 2.8);
        fillPath(artPolygon({{sx, sy},
                              {sx + D * std::cos(a - 0.04), sy + D * std::sin(a - 0.04)},
                              {sx + D * std::cos(a + 0.04), sy + D * std::sin(a + 0.04)}}),
                 fill(artAlpha(kArtWhite, 0.07)));
    }
    for (int i = 0; i < 6; ++i) {
        const double x = range(0.1, 0.9) * W;
        const double y = range(0.1, 0.3) * H;
        const double span = range(8, 13) * u;
        bird(QPointF(x, y), artAlpha(pal[6], 0.7), span);
    }
    fillPath(ridge(7, 0.42 * H, 80 * u, 0.5, std::nullopt, true), fill(artAlpha(pal[3], 0.5)));

    for (int j = 0; j <= 4; ++j) {
        const double t = j / 4.0;
        const ArtColor E = artMix(pal[3], pal[7], t);
        const double B = (0.5 + 0.32 * t) * H;
        fillPath(ridge(6, B, 22 * u, 0.5, std::nullopt, true), fill(E));
        // Five rows hold 22, 26, 30, 34 and 38 pines, from far to near.
        const int n = 4 * j + 22;
        for (int k = 0; k < n; ++k) {
            const double f = unit();
            const double s = range(0.7, 1.25);
            const double dy = range(0, 30) * u;
            const double wd = range(0.36, 0.48);
            // Each pine gets its own slot of the row and moves at random only within it, which
            // avoids large gaps and heaps. The slots span -40 * u to W + 40 * u, so the row also
            // runs past both edges.
            const double x = (k + f) / n * (W + 80 * u) - 40 * u;
            pine(QPointF(x, B + dy), E, (200 * t + 110) * u * s, wd);
        }
        // Mist lies over the feet of this row and is covered in turn by the next one. Its peak
        // alpha drops from 0.26 to 0.21 towards the viewer.
        fillRect(QRectF(0, B - 80 * u, W, 160 * u),
                 artLin(QPointF(0, B - 80 * u), QPointF(0, B + 80 * u),
                        {artAlpha(pal[1], 0), artAlpha(pal[1], 0.26 - 0.05 * t), artAlpha(pal[1], 0)},
                        std::vector<double>{0, 0.55, 1}));
    }
    const double G = 0.86 * H;
    fillPath(ridge(6, G, 16 * u, 0.5, std::nullopt, true),
             artLin(QPointF(0, G), QPointF(0, H), {artMix(pal[4], pal[7], 0.55), pal[7]}));
    for (int i = 0; i < 420; ++i) {
        const double x = unit() * W;
        const double y = range(10, H - G + 10) + G;
        const double dx = range(-7, 7) * u;
        const double len = range(10, 26) * u;
        line(QPointF(x, y), QPointF(x + dx, y - len), stroke(artAlpha(artMix(pal[4], pal[1], 0.3), 0.55), 1.8 * u));
    }
    const std::array<std::uint32_t, 4> petals{0xFFF3B0, 0xFFB4A2, 0xE5989B, 0xBDE0FE};
    for (int i = 0; i < 26; ++i) {
        const double x = unit() * W;
        const double y = range(20, H - G) + G;
        // The divisor must match the size of petals.
        const ArtColor petal = artC(petals[next() % 4]);
        for (int m = 0; m < 5; ++m) {
            // Five petals stand 72 degrees apart, and the centre is painted after them to cover
            // where they meet.
            const double angle = 2 * std::numbers::pi * m / 5;
            disc(QPointF(x + 5 * u * std::cos(angle), y + 5 * u * std::sin(angle)), 4 * u, fill(petal));
        }
        disc(QPointF(x, y), 3 * u, fill(artC(0xFFD166)));
    }
    for (int i = 0; i < 5; ++i) {
        const double x = range(0.1, 0.9) * W;
        const double y = range(0.92, 0.98) * H;
        fillRect(QRectF(x - 4 * u, y - 16 * u, 8 * u, 16 * u), fill(artC(0xF1E3D3)));
        QPainterPath cap;
        const QRectF oval(x - 17 * u, y - 16 * u - 13 * u, 34 * u, 26 * u);
        cap.moveTo(oval.center());
        // The arc goes from the left end clockwise over the top to the right end, so closing it
        // gives the upper half of the oval. Its flat side lies at y - 16 * u, exactly the top of
        // the stem.
        cap.arcTo(oval, 180, -180);
        cap.closeSubpath();
        fillPath(cap, fill(artC(0xD62828)));
        disc(QPointF(x - 5 * u, y - 23 * u), 2.6 * u, fill(kArtWhite));
    }
    const double x1 = range(-0.04, 0.08) * W;
    const double x2 = range(0.9, 1.04) * W;
    // Both positions are drawn before either height, so the order is x1, x2, then the two heights.
    // The feet stand below H, and the two dark trees frame the scene.
    for (const double x : {x1, x2}) {
        const double h = range(0.5, 0.62) * H;
        pine(QPointF(x, H + 20 * u), pal[7], h, 0.5);
    }
    for (int i = 0; i < 36; ++i) {
        const double x = unit() * W;
        const double y = range(0.62, 0.95) * H;
        glow(QPointF(x, y), artC(0xFFF59D), 10 * u, 0.8);
        disc(QPointF(x, y), 2 * u, fill(artC(0xFFFDE7)));
    }
}

void JigsawArt::desert()
{
    static const std::vector<LandPalette> palettes = artPalettes({
        {0xFF6EC1E4, 0xFF2B2D42, 0xFFF6D6AD}, {0xFFB9E3F2, 0xFF8D5B4C, 0xFFFFE8C2},
        {0xFFFFE0A3, 0xFFF4A261, 0xFFFFD0A1}, {0xFFF2B263, 0xFFE9C46A, 0xFFF8B07A},
        {0xFFE08E45, 0xFFE76F51, 0xFFEE8E5E}, {0xFFC2693C, 0xFFB5543C, 0xFFC96B48},
        {0xFF8D4A2D, 0xFF7F3B2D, 0xFF985238}, {0xFF5A2E1D, 0xFF4A2219, 0xFF5E3324},
    });
    const LandPalette& pal = pick(palettes);
    const double b = 0.46 * H;
    // Gradient stops are fractions of the whole height, so the horizon b becomes b / H, or 0.46,
    // and the stop before it about 0.32.
    vertical({pal[0], pal[1], pal[2], pal[3]}, std::vector<double>{0, 0.7 * b / H, b / H, 1});

    const double sx = range(0.2, 0.8) * W;
    const double sy = range(0.13, 0.22) * H;
    glow(QPointF(sx, sy), artC(0xFFF3C4), 300 * u, 0.7);
    disc(QPointF(sx, sy), 66 * u, fill(artC(0xFFF7DA)));

    for (int i = 0; i < 3; ++i) {
        const double x = unit() * W;
        const double y = range(0.06, 0.25) * H;
        const double w = range(160, 280) * u;
        cloud(QPointF(x, y), artAlpha(kArtWhite, 0.45), artAlpha(pal[2], 0.3), w, 0.7);
    }

    double x = range(-60, 40) * u;
    // A mesa is at least 90 * u wide and the gap at least 30 * u, so x moves on in every pass and
    // the loop ends.
    while (x < W) {
        const double rise = range(30, 110) * u;
        const double w = range(90, 240) * u;
        const double yt = b - rise;
        const double yf = b + 20 * u;
        const QPainterPath body = artPolygon({{x, yf}, {x + 0.14 * w, yt}, {x + 0.86 * w, yt}, {x + w, yf}});
        const ArtColor m = artMix(pal[5], pal[1], 0.4);
        fillPath(body, fill(m));
        canvas.save();
        // The bands and the shade are plain rectangles across the mesa; the clip cuts them to its
        // sloping sides.
        canvas.setClipPath(body, Qt::IntersectClip);
        for (double y = yt + 12 * u; y < yf; y += 14 * u)
            fillRect(QRectF(QPointF(x, y), QPointF(x + w, y + 4 * u)), fill(artAlpha(artMix(m, kArtBlack, 0.2), 0.5)));
        fillRect(QRectF(x + 0.55 * w, yt, 0.5 * w, b), fill(artAlpha(kArtBlack, 0.15)));
        canvas.restore();
        const double gap = range(30, 160) * u;
        x = x + w + gap;
    }

    for (int i = 0; i <= 3; ++i) {
        const double t = i / 3.0;
        const double e = b + (0.1 + 0.52 * t) * (H - b);
        const double cx = range(0.2, 0.8) * W;
        const double k = range(90, 170) * u * (1 - 0.3 * t);
        const double cy = e - k;
        // The crest line moved down by s. The dune's outline uses it with 0 and the ripples with
        // growing offsets, so they follow the crest. It starts at -10 and ends at W + 10 to keep
        // its ends out of the picture.
        const auto top = [&](double s) {
            QPainterPath path;
            path.moveTo(-10, e + 70 * u + s);
            path.cubicTo(0.35 * cx, e + 40 * u + s, 0.75 * cx, cy + 30 * u + s, cx, cy + s);
            path.cubicTo(cx + 0.3 * (W - cx), cy + 15 * u + s, cx + 0.65 * (W - cx), e + 50 * u + s, W + 10, e + 90 * u + s);
            return path;
        };
        const ArtColor l = artMix(pal[3], pal[6], 0.45 * t);
        const ArtColor m = artMix(pal[5], pal[7], 0.5 * t);
        QPainterPath body = top(0);
        body.lineTo(W + 10, H + 10);
        body.lineTo(-10, H + 10);
        body.closeSubpath();
        fillPath(body, artLin(QPointF(0, cy), QPointF(0, H), {artMix(l, kArtWhite, 0.15), l}));
        canvas.save();
        canvas.setClipPath(body, Qt::IntersectClip);
        // The shaded side begins at the crest point and follows a curve down to the bottom. Its
        // right part rises above the crest line, and the clip to the body trims that off.
        QPainterPath flank;
        flank.moveTo(cx, cy);
        flank.cubicTo(cx + 40 * u, cy + 120 * u, cx - 30 * u, cy + 260 * u, cx - 120 * u, H + 10);
        flank.lineTo(W + 10, H + 10);
        flank.lineTo(W + 10, cy - 10);
        flank.closeSubpath();
        fillPath(flank, artLin(QPointF(cx, cy), QPointF(W, H), {m, artMix(m, pal[7], 0.3)}));
        for (int j = 1; j <= 25; ++j) {
            // Ripples lie 16 * u apart and shift by at most 4 * u, so neighbours keep at least 8 *
            // u between them and do not cross. Odd ones are dark and even ones light.
            const double o = range(-4, 4) * u;
            canvas.strokePath(top(16 * j * u + o), stroke(artAlpha(j % 2 ? kArtBlack : kArtWhite, 0.08), 2.2 * u));
        }
        // The clip has to end here, or the cactus would be cut off at the dune's crest.
        canvas.restore();
        // The second and the fourth dune get a cactus, about 157 * u and 250 * u tall. The nearer
        // dunes are painted after the first one and may hide part of it.
        if (i == 1 || i == 3) {
            const double cxs = chance(0.5) ? range(0.08, 0.30) * W : range(0.70, 0.92) * W;
            const double y = e + 60 * u;
            const double S = (140 * t + 110) * u;
            const QPen pen = stroke(artMix(artC(0x2F6B3A), pal[7], 0.25), 0.15 * S);
            line(QPointF(cxs, y), QPointF(cxs, y - S), pen);
            // Two separate arms in one path: each leaves the trunk sideways, at 0.45 and 0.6 of
            // its height, and then turns up.
            QPainterPath arms;
            arms.moveTo(cxs, y - 0.45 * S);
            arms.lineTo(cxs - 0.3 * S, y - 0.45 * S);
            arms.lineTo(cxs - 0.3 * S, y - 0.78 * S);
            arms.moveTo(cxs, y - 0.6 * S);
            arms.lineTo(cxs + 0.26 * S, y - 0.6 * S);
            arms.lineTo(cxs + 0.26 * S, y - 0.88 * S);
            canvas.strokePath(arms, pen);
            line(QPointF(cxs - 0.03 * S, y), QPointF(cxs - 0.03 * S, y - 0.95 * S), stroke(artAlpha(kArtWhite, 0.2), 0.03 * S));
        }
    }
    for (int j = 0; j < 12; ++j) {
        // The footprints use no draws. They run from 0.15 * W to 0.81 * W, climb 9 * u a step and
        // swing 6 * u to either side like left and right feet.
        const double fx = (0.15 + 0.06 * j) * W;
        const double fy = 0.9 * H - 9 * j * u + (j % 2 == 0 ? 6 * u : -6 * u);
        QPainterPath oval;
        oval.addEllipse(QPointF(fx, fy), 6 * u, 3.5 * u);
        fillPath(oval, fill(artAlpha(pal[7], 0.35)));
    }
    // The grain comes last so that it lies over the dunes, cacti and footprints alike, from the
    // horizon down.
    grain(QRectF(QPointF(0, b), QPointF(W, H)), 6000, 1.2 * u, 0.1);
}

} // namespace kavo::jigsaw
