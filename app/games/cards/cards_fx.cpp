/*
 * Paints short full-table card effects as a function of an item's progress from 0 to 1 and its
 * serial, which seeds the random numbers. On each step the layer stores the advanced items and
 * derives the table shake; its paint event then builds a short-lived painter per started item,
 * which hands over to a scene method chosen by kind. A scene draws its particles first and its
 * label stamp last, and with motion reduced only the stamp remains. What lasts between frames,
 * besides the items, is two stores of ready-drawn images for stamps and sparks. The free helpers
 * at the end copy those images or fill round shapes in whole device pixels, and give way to plain
 * drawing under a turn or shear where alignment matters.
 */
#include "games/cards/cards_fx.h"

#include "games/cards/cards_fx_curves.h"
#include "games/cards/cards_painters.h"
#include "games/shell/game_easing.h"
#include "verad/verad_motion.h"
#include "verad/verad_raster_cache.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kavo::cards {
namespace {

constexpr double kFxPi = std::numbers::pi;

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double fxEase(double x) { return gameEaseOutCubic().valueForProgress(clamp01(x)); }
// Runs 0 to 0, 0.5 to 0.5 and 1 to 1, slow at both ends. It does not clamp, so the argument must
// already lie in 0..1.
double easeInOutSine(double x) { return -(std::cos(kFxPi * x) - 1) / 2; }

// A negative opacity, the default, keeps the alpha held in the value; 0 or more replaces that
// alpha, so passing 0 gives a clear colour and not the default.
QColor fxColour(QRgb value, double opacity = -1)
{
    QColor c = QColor::fromRgba(value);
    if (opacity >= 0) c.setAlphaF(clamp01(opacity));
    return c;
}

// Mixes the three colour channels and drops both alphas, so the result is opaque and the caller
// sets its own alpha. Halfway from green 247 to green 77 gives 247 - 170 * 0.5 = 162. A t outside
// 0..1 could push a channel out of range.
QColor lerpColour(QRgb from, QRgb to, double t)
{
    const QColor a = QColor::fromRgba(from);
    const QColor b = QColor::fromRgba(to);
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// Leaves its pen and brush set on the painter, so code that follows a disc has to set its own
// before drawing.
void disc(QPainter& p, QPointF c, double r, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(c, r, r);
}

// A circle's outline of the pen width, filled as a radial gradient with edges one device pixel soft: a
// wide antialiased stroke of a large circle costs the rasteriser many times the pixels it covers.
void ring(QPainter& p, QPointF c, double r, double width, QColor colour)
{
    // Written as negations so that a NaN radius or width is turned away along with zero and
    // negative ones.
    if (!(r > 0) || !(width > 0)) return;
    const double outer = r + width / 2 + 1;
    // Half a device pixel as a fraction of the gradient's radius, since stops are given in
    // fractions. With radius 100, width 16 and ratio 1 the outer radius is 109, the band runs from
    // 92/109 to 108/109, and each edge blurs by 0.5/109 either way.
    const double soft = 0.5 / (veradPixelRatio(p) * outer);
    const double from = std::max(0.0, (r - width / 2) / outer);
    const double to = std::min(1.0, (r + width / 2) / outer);
    QColor clear = colour;
    clear.setAlpha(0);
    QRadialGradient g(c, outer);
    g.setColorAt(std::max(0.0, from - soft), clear);
    g.setColorAt(std::min(1.0, from + soft), colour);
    g.setColorAt(std::max(0.0, to - soft), colour);
    g.setColorAt(std::min(1.0, to + soft), clear);
    g.setColorAt(1, clear);
    ddzFillRound(p, c, outer, std::max(0.0, from - soft) * outer, std::min(1.0, to + soft) * outer, g);
}

QRadialGradient radial(QPointF c, double r, std::initializer_list<std::pair<double, QColor>> stops)
{
    QRadialGradient g(c, r);
    for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
    return g;
}

// A disc of a radial gradient that fades out at its rim, filled as its square: past the rim the gradient
// is clear, and a square spares the rasteriser the large antialiased circle.
void glow(QPainter& p, QPointF c, double r, const QRadialGradient& gradient)
{
    if (!(r > 0)) return;
    // A clear radius of 0 turns the hole off: the centre of a glow is its brightest part and must
    // be filled.
    ddzFillRound(p, c, r, 0, r, gradient);
}

// Used both to measure the label and to draw it, so the text fits its box. The letter spacing
// grows with the size, and the pixel size stays at 1 or more because Qt does not accept zero.
QFont stampFont(const QString& family, double fs)
{
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    font.setPixelSize(std::max(1, int(std::lround(fs))));
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.06 * fs);
    return font;
}

// Lives for one paint call and holds references to the painter and the effect, so both must
// outlive it. Sizes are mostly fractions of s, the shorter side, which keeps shapes in proportion
// on wide and tall tables.
class FxScene {
public:
    FxScene(QPainter& painter, QSizeF size, const DdzFxPainter& fx)
        : p(painter), w(size.width()), h(size.height()), s(std::min(w, h)), t(clamp01(fx.progress)), fx_(fx)
    {
    }

    void stamp(QPointF centre, std::initializer_list<QRgb> colours, double delay, double vanish = 0.82);
    void bomb();
    void rocket();
    void plane();
    void sweep(bool pairs);
    void spring(bool anti);

    QPainter& p;
    // The order matters: members are initialised as declared, and s is computed from w and h.
    double w, h, s, t;

private:
    const DdzFxPainter& fx_;
};

// The plate and the label of a stamp in its text box, every colour at the opacity.
void paintStampArt(QPainter& p, const QRectF& textBox, QSizeF box, const QFont& font, const QString& label,
                   std::initializer_list<QRgb> colours, double fs, double o)
{
    const double g = 0.25 * fs;
    QPainterPath plate;
    plate.addRoundedRect(textBox.adjusted(-g, -g, g, g), 0.4 * fs, 0.4 * fs);
    // The plate takes the last colour of the list, so the list must not be empty. It is drawn
    // before the label check, so an empty label still shows a plate.
    ddzPaintSoftPath(p, plate, fxColour(*(colours.end() - 1), 0.55 * o), 0.35 * fs);
    if (label.isEmpty()) return;
    const QFontMetricsF metrics(font);
    QPainterPath text;
    // Centres the font's full height in the box and then steps down by the ascent, because text in
    // a path is placed by its baseline.
    const double baseline = textBox.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    text.addText(QPointF(textBox.left(), baseline), font, label);
    p.setBrush(Qt::NoBrush);
    // The outline goes down before the fill, which covers its inner half; of the 0.14 fs stroke
    // about 0.07 fs shows outside the letters.
    p.setPen(QPen(fxColour(0xFF2A1430, o), 0.14 * fs, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text);
    QLinearGradient fill(textBox.topLeft(), textBox.bottomLeft());
    const int n = int(colours.size());
    int i = 0;
    // Spreads the colours evenly from top to bottom: two land at 0 and 1, three at 0, 0.5 and 1.
    // The test on n avoids dividing by zero for a single colour.
    for (const QRgb c : colours) fill.setColorAt(n > 1 ? double(i++) / (n - 1) : 0, fxColour(c, o));
    p.fillPath(text, fill);
}

void FxScene::stamp(QPointF centre, std::initializer_list<QRgb> colours, double delay, double vanish)
{
    const double o = DdzFxPainter::stampOpacity(t, delay, vanish);
    if (t < delay || t > 1 || o <= 0) return;
    // The same 0.16 window as the fade-in of stampOpacity, so the pop and the fade end together:
    // with a delay of 0.06 both are done at 0.22.
    const double a = clamp01((t - delay) / 0.16);
    const double pop = fx_.reduced ? 1 : easeOutBack(a);
    const double fs = 0.12 * s;
    const QFont font = stampFont(fx_.fontFamily, fs);
    const QSizeF box = DdzFxPainter::labelBox(fx_.label, fx_.fontFamily, fs);
    const QRectF textBox(centre - QPointF(box.width() / 2, box.height() / 2), box);
    // Shrinks from 2.1 times the size to 1 as pop goes from 0 to 1, and dips below 1 while pop
    // overshoots. Reduced motion fixes pop at 1, which leaves only the fade.
    const double zoom = 2.1 - 1.1 * pop;
    p.save();
    if (fx_.stamps == nullptr) {
        p.translate(centre);
        p.scale(zoom, zoom);
        p.translate(-centre);
        paintStampArt(p, textBox, box, font, fx_.label, colours, fs, o);
        p.restore();
        return;
    }
    // The art reaches past the plate by the soft edge (1.5 sigma) and half the outline.
    const double reach = 0.25 * fs + 0.53 * fs + 2;
    const QRectF art = textBox.adjusted(-reach, -reach, reach, reach);
    // The key names what changes the drawn art: text, family, size and colours. The opacity stays
    // out, since the art is kept at full strength and faded while copying; otherwise each frame of
    // a fade would need an image of its own.
    QString key = fx_.label + u'|' + fx_.fontFamily + u'|' + QString::number(fs);
    for (const QRgb c : colours) key += u'|' + QString::number(c, 16);
    ddzPaintKeptStamp(p, *fx_.stamps, key, art, centre, zoom, o,
                      [&](QPainter& q) { paintStampArt(q, textBox, box, font, fx_.label, colours, fs, 1); });
    p.restore();
}

// Layers a white flash, a fireball, two shock rings, sparks and smoke from back to front, each
// with its own share of the progress, and puts the label on top.
void FxScene::bomb()
{
    const QPointF c(w / 2, 0.42 * h);
    if (!fx_.reduced) {
        if (t < 0.18) glow(p, c, 0.6 * s, radial(c, 0.6 * s, {{0, fxColour(0xFFFFFFFF, 0.75 * (1 - t / 0.18))}, {1, Qt::transparent}}));
        if (t < 0.5) {
            const double f = 1 - t / 0.5;
            // The fireball grows from 0.08 to 0.30 of s by half time while f takes its colour to
            // nothing, so it does not vanish at full strength.
            const double r = (0.08 + 0.22 * fxEase(t / 0.5)) * s;
            glow(p, c, r, radial(c, r, {{0, fxColour(0xFFFFF3B0, f)}, {0.45, fxColour(0xFFFF9F1C, 0.9 * f)}, {1, fxColour(0xFFE63946, 0)}}));
        }
        for (int i = 0; i < 2; ++i) {
            // The second ring starts 0.1 later and each lasts 0.6. At t = 0.4 the second has d =
            // 0.5, so its width is 7 * 0.5 = 3.5.
            const double d = clamp01((t - 0.1 * i) / 0.6);
            // After clamping, 0 means not yet started and 1 means finished, and neither has
            // anything to draw.
            if (d <= 0 || d >= 1) continue;
            ring(p, c, 0.7 * s * fxEase(d), (i == 0 ? 16 : 7) * (1 - d), fxColour(i == 0 ? 0xFFFFB020 : 0xFFFF4D6D, 1 - d));
        }
        // Seeded anew on each frame from the serial, so a spark gets the same numbers throughout
        // one effect while another serial gives another pattern.
        FxRandom random(std::uint32_t(fx_.serial * 31 + 7));
        constexpr QRgb sparks[4] = {0xFFFFF3B0, 0xFFFFB020, 0xFFFF6B35, 0xFFFFFFFF};
        for (int i = 0; i < 40; ++i) {
            const double u1 = random.next();
            const double u2 = random.next();
            // All three numbers are drawn before a burnt-out spark is skipped. Skipping earlier
            // would shift the sequence and make the later sparks jump.
            const double u3 = random.next();
            // A spark lives for 0.55 to 0.95 of the progress, depending on its third number.
            const double m = clamp01(t / (0.55 + 0.4 * u3));
            if (m >= 1) continue;
            const double a = 2 * kFxPi * u1;
            const double r = (0.25 + 0.55 * u2) * s * fxEase(m);
            const QPointF dir(std::cos(a), std::sin(a));
            const QPointF head = c + dir * r + QPointF(0, 0.25 * s * m * m);
            // With kept images the stroke's size follows the age in steps of 1/64.
            const double age = fx_.sparks ? std::round(m * kDdzSparkSteps) / kDdzSparkSteps : m;
            const QPointF tail = head - dir * ((1 - age) * 14 + 2);
            ddzPaintSpark(p, fx_.sparks, head, tail, (1 - age) * 3 + 1, fxColour(sparks[i % 4], 1 - m));
        }
        const double e = clamp01(t / 0.95);
        std::vector<QPointF> smoke;
        for (int i = 0; i < 9; ++i) {
            // Nine puffs at equal angles; the serial, taken as radians, turns the whole circle so
            // that successive bombs differ.
            const double b = i * 2 * kFxPi / 9 + fx_.serial;
            smoke.push_back(c + QPointF(std::cos(b), std::sin(b)) * 0.16 * s * fxEase(e));
        }
        ddzPaintDiscs(p, smoke, (0.05 + 0.07 * e) * s, fxColour(0xFF3A3A44, 0.28 * (1 - e)));
    }
    stamp(c, {0xFFFFF1A8, 0xFFFF8A00}, DdzFxPainter::stampDelay(DdzFx::bomb));
}

// Has two overlapping phases: the flight is drawn until 0.59 and the burst begins at 0.55, so the
// flash covers the rocket's disappearance.
void FxScene::rocket()
{
    const double x0 = w / 2;
    const QPointF burst(x0, 0.2 * h);
    if (!fx_.reduced) {
        const double rise = easeInCubic(clamp01(t / 0.55));
        FxRandom random(std::uint32_t(fx_.serial * 13 + 3));
        if (t < 0.59) {
            const double y0 = h + 0.2 * s;
            // Climbs from 0.2 s below the bottom edge to the burst point at 0.2 h. The rise is
            // complete at 0.55, so the rocket stands still there for its last frames.
            const double y = y0 - (y0 - 0.2 * h) * rise;
            const double ft = y + 0.1 * s;
            for (int i = 0; i < 34; ++i) {
                const double u = random.next();
                const double k = i / 34.0;
                const double wobble = std::sin(1.7 * i + 90 * t);
                const double flicker = std::sin(70 * t + i);
                // The sideways swing is zero at the nozzle and grows down the trail, which makes
                // the flame widen with distance.
                const double A = 0.05 * s * k;
                const double dx = wobble * A + (u - 0.5) * A;
                const double r = 0.038 * s * (1 - i / 40.0) * (0.75 + 0.25 * flicker);
                const QPointF at(x0 + dx, ft + 0.022 * s * i);
                QColor flame = lerpColour(0xFFFFF7C2, 0xFFFF4D2E, clamp01(i / 20.0));
                flame.setAlphaF(clamp01(0.85 * (1 - k)));
                disc(p, at, std::max(r, 0.0), flame);
                // Smoke starts at the fourteenth puff, swings opposite to the flame and is 1.6
                // times as large, so it shows beside the fire.
                if (i > 12) disc(p, QPointF(x0 - 1.6 * dx, at.y() + 6), std::max(1.6 * r, 0.0), fxColour(0xFF9AA0AE, 0.18 * (1 - k)));
            }
            const double g = 0.08 * s;
            for (const double side : {-1.0, 1.0}) {
                QPainterPath fin;
                fin.moveTo(x0 + 0.28 * g * side, y + 0.1 * g);
                fin.lineTo(x0 + 0.62 * g * side, y + 0.7 * g);
                fin.lineTo(x0 + 0.26 * g * side, y + 0.55 * g);
                fin.closeSubpath();
                p.fillPath(fin, fxColour(0xFFE63946));
            }
            QPainterPath body;
            body.moveTo(x0, y - g);
            body.quadTo(x0 + 0.42 * g, y - 0.5 * g, x0 + 0.3 * g, y + 0.55 * g);
            body.lineTo(x0 - 0.3 * g, y + 0.55 * g);
            body.quadTo(x0 - 0.42 * g, y - 0.5 * g, x0, y - g);
            QLinearGradient metal(QPointF(x0 - g, y), QPointF(x0 + g, y));
            metal.setColorAt(0, Qt::white);
            metal.setColorAt(1, fxColour(0xFFD7DCE8));
            p.fillPath(body, metal);
            disc(p, QPointF(x0, y - 0.25 * g), 0.17 * g, fxColour(0xFF4F46E5));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(fxColour(0xFFE63946), 0.06 * g));
            p.drawEllipse(QPointF(x0, y - 0.25 * g), 0.17 * g, 0.17 * g);
        }
        if (t > 0.55) {
            const double q = clamp01((t - 0.55) / 0.45);
            const double e = fxEase(q);
            constexpr QRgb dots[4] = {0xFFFFD166, 0xFFEF476F, 0xFF06D6A0, 0xFF7C9CFF};
            for (int i = 0; i < 3; ++i) {
                // Three rings of 18, 24 and 30 dots, reaching 0.18, 0.29 and 0.40 of s. The q * q
                // term in their position lets them sag faster and faster, as if falling.
                const int n = 18 + 6 * i;
                for (int j = 0; j < n; ++j) {
                    const double a = j * 2 * kFxPi / n + 0.3 * i;
                    const QPointF at = burst + QPointF(std::cos(a), std::sin(a)) * (0.18 + 0.11 * i) * s * e + QPointF(0, 0.12 * s * q * q);
                    disc(p, at, (3.2 - 0.6 * i) * (1 - q) + 0.8, fxColour(dots[(i + j) % 4], 1 - q));
                }
            }
            if (q < 0.25)
                glow(p, burst, 0.25 * s, radial(burst, 0.25 * s, {{0, fxColour(0xFFFFFFFF, 0.8 * (1 - q / 0.25))}, {1, Qt::transparent}}));
        }
    }
    stamp(QPointF(x0, 0.44 * h), {0xFFFFE27A, 0xFFE63946}, DdzFxPainter::stampDelay(DdzFx::rocket));
}

void FxScene::plane()
{
    if (!fx_.reduced) {
        const double L = 0.34 * s;
        const double bob = std::sin(3 * kFxPi * t);
        // Runs from 0.3 s left of the table to 0.3 s right of it, so the plane enters and leaves
        // out of sight.
        const double X = -0.3 * s + (w + 0.6 * s) * easeInOutSine(t);
        const double Y = 0.36 * h + 6 * bob;
        for (const double offset : {-0.1 * L, 0.1 * L}) {
            const double from = X - 0.7 * w;
            QLinearGradient trail(QPointF(from, 0), QPointF(X - 0.45 * L, 0));
            trail.setColorAt(0, fxColour(0xFFFFFFFF, 0.75));
            trail.setColorAt(1, fxColour(0xFFFFFFFF, 0));
            p.setPen(QPen(QBrush(trail), 3, Qt::SolidLine, Qt::RoundCap));
            // The far end is cut 10 units past the left edge, which keeps the line from running
            // far outside the table.
            p.drawLine(QPointF(X - 0.45 * L, Y + offset), QPointF(std::max(X - 0.7 * w, -10.0), Y + offset));
        }
        FxRandom random(std::uint32_t(fx_.serial * 17 + 5));
        const double c = clamp01(std::sin(kFxPi * t));
        for (int k = 0; k < 5; ++k) {
            const double cx = random.next();
            const double cy = random.next();
            // Three discs make one cloud, the middle one larger and 6 units higher. Clouds drift
            // left by 0.25 s over the effect, against the plane's flight.
            for (int j = 0; j < 3; ++j)
                disc(p, QPointF(cx * w - 0.25 * s * t + 14 * j, (0.24 + 0.25 * cy) * h - (j == 1 ? 6 : 0)), j == 1 ? 17 : 12,
                     fxColour(0xFFFFFFFF, 0.22 * c));
        }
        // The move and tilt apply to the plane alone; without the restore below, the stamp would
        // be shifted and turned too. The tilt is at most 0.04 radians, about 2.3 degrees.
        p.save();
        p.translate(X, Y);
        p.rotate(0.04 * bob * 180 / kFxPi);
        // Takes points in units of the plane's length, with the origin at its middle, and closes
        // the outline itself.
        const auto poly = [this, L](std::initializer_list<QPointF> points, QRgb colour) {
            QPainterPath path;
            bool first = true;
            for (const QPointF& pt : points) {
                if (first) path.moveTo(pt * L); else path.lineTo(pt * L);
                first = false;
            }
            path.closeSubpath();
            p.fillPath(path, fxColour(colour));
        };
        // This wing goes under the fuselage and the other wing is painted after it, so one looks
        // far and one near.
        poly({{-0.05, -0.02}, {-0.32, -0.42}, {-0.2, -0.42}, {0.14, -0.03}}, 0xFF4F46E5);
        QPainterPath fuselage;
        fuselage.addRoundedRect(QRectF(-0.5 * L, -0.085 * L, L, 0.17 * L), 0.09 * L, 0.09 * L);
        p.fillPath(fuselage, Qt::white);
        QPainterPath nose;
        nose.moveTo(0.5 * L, 0);
        nose.quadTo(0.62 * L, 0, 0.5 * L, 0.085 * L);
        nose.lineTo(0.36 * L, 0.085 * L);
        nose.closeSubpath();
        p.fillPath(nose, Qt::white);
        poly({{-0.38, -0.05}, {-0.5, -0.26}, {-0.42, -0.26}, {-0.28, -0.05}}, 0xFF4F46E5);
        poly({{-0.05, 0.03}, {-0.26, 0.4}, {-0.14, 0.4}, {0.14, 0.04}}, 0xFF4F46E5);
        for (const double x : {0.3, 0.2, 0.1, 0.0, -0.1}) disc(p, QPointF(x * L, -0.01 * L), 0.022 * L, fxColour(0xFF7C9CFF));
        p.restore();
    }
    stamp(QPointF(w / 2, 0.5 * h), {0xFFBEE3FF, 0xFF3A86FF}, DdzFxPainter::stampDelay(DdzFx::plane));
}

void FxScene::sweep(bool pairs)
{
    if (!fx_.reduced) {
        const double bw = 0.28 * w;
        const QRgb tint = pairs ? 0xFFFFD6F5 : 0xFFB8FFF0;
        for (int i = 0; i < (pairs ? 2 : 1); ++i) {
            const double r = clamp01((t - 0.12 * i) / 0.75);
            const double e = easeInOutCubic(r);
            // At e = 0 the band spans -1.5 bw to -0.5 bw, and at e = 1 it starts at w + 0.5 bw, so
            // before the shear it begins and ends half a band width beyond the table.
            const QRectF band(e * (w + 2 * bw) - 1.5 * bw, 0.3 * h + 26 * i, bw, 0.26 * h);
            p.save();
            const QPointF centre = band.center();
            // Shearing about the band's own centre makes it lean without shifting it sideways;
            // about the origin, the shift would depend on its height on the table.
            p.translate(centre);
            p.shear(-0.5, 0);
            p.translate(-centre);
            QLinearGradient light(band.topLeft(), band.topRight());
            light.setColorAt(0, fxColour(0xFFFFFFFF, 0));
            light.setColorAt(0.5, fxColour(tint, 0.85 * (1 - 0.5 * r)));
            light.setColorAt(1, fxColour(0xFFFFFFFF, 0));
            p.fillRect(band, light);
            p.restore();
        }
        FxRandom random(std::uint32_t(fx_.serial * 7 + 11));
        for (int k = 0; k < 18; ++k) {
            const double px = random.next();
            const double py = random.next();
            const double phase = random.next();
            const double size = random.next();
            // Each star twinkles on its own phase: the negative half of the sine is cut to 0, so
            // it goes dark for a while, and 1 - t dims them all towards the end.
            const double o = std::max(0.0, std::sin((phase + 2 * t) * kFxPi)) * (1 - t);
            const QPointF c(px * w, 0.46 * h + (py - 0.5) * 0.3 * h);
            const double r = 3 + 5 * size;
            QPainterPath star;
            star.moveTo(c.x(), c.y() - r);
            // With the star's centre as control point each side bends inwards, giving four sharp
            // tips.
            star.quadTo(c, QPointF(c.x() + r, c.y()));
            star.quadTo(c, QPointF(c.x(), c.y() + r));
            star.quadTo(c, QPointF(c.x() - r, c.y()));
            star.quadTo(c, QPointF(c.x(), c.y() - r));
            p.fillPath(star, fxColour(0xFFFFFFFF, o));
        }
    }
    if (pairs) stamp(QPointF(w / 2, 0.46 * h), {0xFFFFE3F6, 0xFFE056FD}, DdzFxPainter::stampDelay(DdzFx::pairs));
    else stamp(QPointF(w / 2, 0.46 * h), {0xFFD5FFF4, 0xFF00B894}, DdzFxPainter::stampDelay(DdzFx::straight));
}

void FxScene::spring(bool anti)
{
    const QPointF g(w / 2, 0.4 * h);
    if (!fx_.reduced) {
        FxRandom random(std::uint32_t(fx_.serial * 19 + 1));
        const QRgb springColours[3] = {0xFFFFC2D6, 0xFFFF8FB1, 0xFFFFE5EC};
        const QRgb antiColours[3] = {0xFFB8E1FF, 0xFF7FB3FF, 0xFFFFFFFF};
        // Chosen once: gcc 12's bounds check on `(anti ? a : b)[i]` reads the index unset in one branch.
        const QRgb(&colours)[3] = anti ? antiColours : springColours;
        // Full until 0.85, then down to 0 at the end: at t = 0.925 it is 0.5.
        const double fade = t > 0.85 ? (1 - t) / 0.15 : 1;
        for (int i = 0; i < 44; ++i) {
            const double px = random.next();
            const double speed = random.next();
            const double wait = random.next();
            // Petals start up to 0.35 late but all finish at t = 1. With wait = 1 and t = 0.675
            // the result is 0.325 / 0.65 = 0.5.
            const double o = clamp01((t - 0.35 * wait) / (1 - 0.35 * wait));
            if (o <= 0) continue;
            const double size = random.next();
            const double ph = o * kFxPi;
            const QPointF at(px * w + 22 * std::sin(3 * ph + i), (h + 40) * o * (0.55 + 0.6 * speed) - 20);
            const double A = 5 + 4 * size;
            p.save();
            p.translate(at);
            // Odd and even petals spin in opposite directions, and the index adds a different
            // starting angle in radians. Qt's rotate takes degrees, hence the factor.
            p.rotate((4 * ph * (i % 2 == 1 ? -1 : 1) + i) * 180 / kFxPi);
            p.setPen(Qt::NoPen);
            p.setBrush(fxColour(colours[i % 3], fade));
            p.drawEllipse(QRectF(-A, -0.55 * A, 2 * A, 1.1 * A));
            p.restore();
        }
        if (t > 0.05 && t < 0.95) {
            // Rises from 0.05 to 0.2, holds at 1, and falls from 0.8 to 0.95, so the glow neither
            // appears nor ends with a jump.
            const double k = std::min((t - 0.05) / 0.15, 1.0) * (t > 0.8 ? (0.95 - t) / 0.15 : 1);
            const QRgb tint = anti ? 0xFF7FB3FF : 0xFFFF8FB1;
            glow(p, g, 0.35 * s, radial(g, 0.35 * s, {{0, fxColour(tint, 0.35 * k)}, {1, Qt::transparent}}));
        }
    }
    if (anti) stamp(g, {0xFFE0F0FF, 0xFF3A86FF}, 0.05, 0.85);
    else stamp(g, {0xFFFFF0F5, 0xFFFF4D8D}, 0.05, 0.85);
}

} // namespace

int ddzFxDurationMs(DdzFx kind)
{
    switch (kind) {
    case DdzFx::bomb: return 1050;
    case DdzFx::rocket:
    case DdzFx::plane: return 1280;
    case DdzFx::straight:
    case DdzFx::pairs: return 860;
    case DdzFx::spring:
    case DdzFx::antiSpring: return 1800;
    }
    return 1000;
}

// Delays are shares of the effect's duration, not times: 0.06 of the bomb's 1050 ms is 63 ms.
// Changing a duration therefore moves its stamp as well.
double DdzFxPainter::stampDelay(DdzFx kind)
{
    switch (kind) {
    case DdzFx::bomb: return 0.06;
    case DdzFx::rocket: return 0.42;
    case DdzFx::plane: return 0.12;
    case DdzFx::straight:
    case DdzFx::pairs: return 0.08;
    case DdzFx::spring:
    case DdzFx::antiSpring: return 0.05;
    }
    return 0;
}

double DdzFxPainter::stampVanish(DdzFx kind)
{
    return kind == DdzFx::spring || kind == DdzFx::antiSpring ? 0.85 : 0.82;
}

double DdzFxPainter::stampOpacity(double t, double delay, double vanish)
{
    if (t < delay || t > 1) return 0;
    double o = clamp01((t - delay) / 0.16);
    // The fade-out replaces the fade-in value. For delay 0.06 and vanish 0.82, t = 0.14 gives 0.5
    // and t = 0.91 gives 0.5 again. The division cannot hit zero, because t is at most 1 and above
    // vanish here.
    if (t > vanish) o = 1 - (t - vanish) / (1 - vanish);
    return clamp01(o);
}

QSizeF DdzFxPainter::labelBox(const QString& label, const QString& family, double fs)
{
    if (label.isEmpty()) return {0.5 * fs, 1.5 * fs};
    return {QFontMetricsF(stampFont(family, fs)).horizontalAdvance(label), fs};
}

void DdzFxPainter::paint(QPainter& painter, QSizeF size) const
{
    // A size with no width or height is refused, which keeps s above zero for the scenes.
    if (size.isEmpty()) return;
    // The scenes leave pens, brushes and hints changed; this save and the final restore keep that
    // from the next effect drawn with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    FxScene scene(painter, size, *this);
    switch (kind) {
    case DdzFx::bomb: scene.bomb(); break;
    case DdzFx::rocket: scene.rocket(); break;
    case DdzFx::plane: scene.plane(); break;
    case DdzFx::straight: scene.sweep(false); break;
    case DdzFx::pairs: scene.sweep(true); break;
    case DdzFx::spring: scene.spring(false); break;
    case DdzFx::antiSpring: scene.spring(true); break;
    }
    painter.restore();
}

void DdzFxLayer::step(std::int64_t elapsed)
{
    std::vector<DdzFxItem> kept = stepped(elapsed);
    double shake = 0;
    for (const DdzFxItem& item : kept)
        if ((item.kind == DdzFx::bomb || item.kind == DdzFx::rocket) && item.progress < 0.35)
            shake = std::max(shake, 1 - item.progress / 0.35);
    // The items are moved only after the loop has read them, and stored before the shake is set,
    // because set emits a signal at once and a receiver may look at the items.
    controller_->mutableItems() = std::move(kept);
    controller_->shake()->set(VeradMotion::reduceMotion(this) ? 0 : shake);
}

void DdzFxLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool reduced = VeradMotion::reduceMotion(this);
    for (const DdzFxItem& item : controller_->items()) {
        // An item without a start has not had its first frame yet, so it is not drawn.
        if (!item.start) continue;
        DdzFxPainter{{.kind = item.kind, .progress = clamp01(item.progress), .label = item.label, .serial = item.serial, .fontFamily = font().family(),
                      .reduced = reduced},
                     &stamps_, &sparks_}
            .paint(painter, size());
    }
}

void ddzPaintSpark(QPainter& painter, DdzFxStamps* sparks, QPointF head, QPointF tail, double width, QColor colour)
{
    if (colour.alpha() == 0 || !(width > 0)) return;
    const QPointF way = head - tail;
    const double length = std::hypot(way.x(), way.y());
    if (!sparks) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(head, tail);
        return;
    }
    // Level from tail to head, a device pixel of clear margin around the caps, so the copy's own edges
    // need no antialiasing.
    const double ratio = veradPixelRatio(painter);
    const double margin = width / 2 + 1 / ratio;
    const QSizeF box(length + 2 * margin, 2 * margin);
    QColor opaque = colour;
    opaque.setAlpha(255);
    // Numbers are written with six significant digits, so the tiny rounding differences hypot
    // leaves between equal lengths still give the same key. The alpha is left out because it is
    // applied during the copy.
    const QString key = QString::number(opaque.rgba(), 16) + u'|' + QString::number(length) + u'|' +
                        QString::number(width) + u'@' + QString::number(ratio);
    const QImage& image = sparks->image(key, box, ratio, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(opaque, width, Qt::SolidLine, Qt::RoundCap));
        q.drawLine(QPointF(margin, margin), QPointF(margin + length, margin));
    });
    painter.save();
    // The tail becomes the origin and the turn is made about it. The image is then placed at minus
    // the margin, which puts its painted tail exactly there.
    painter.translate(tail);
    painter.rotate(std::atan2(way.y(), way.x()) * 180 / kFxPi);
    painter.setOpacity(painter.opacity() * colour.alphaF());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target size comes from the image's whole pixels, not from the box, because the pixel
    // count was rounded up and drawing into the box would squeeze the copy slightly.
    painter.drawImage(QRectF(QPointF(-margin, -margin), QSizeF(image.size()) / ratio), image);
    painter.restore();
}

void ddzPaintDiscs(QPainter& painter, const std::vector<QPointF>& centres, double radius, QColor colour)
{
    if (centres.empty() || !(radius > 0) || colour.alpha() == 0) return;
    const QTransform device = painter.deviceTransform();
    const double k = device.m11();
    // Pixel copies need an equal, positive scale on both axes; turned, sheared, mirrored or
    // unevenly scaled painters take the plain path.
    if (device.type() > QTransform::TxScale || !(k > 0) || std::abs(k - device.m22()) > 1e-9) {
        for (const QPointF& c : centres) disc(painter, c, radius, colour);
        return;
    }
    // One opaque disc centred on a pixel corner, copied pixel for pixel at each centre's nearest corner and
    // faded by the colour's alpha.
    const double r = radius * k;
    // One pixel more than the rounded-up radius leaves a clear rim. A device radius of 7.3 gives
    // mid = 9 and an image 18 pixels wide.
    const int mid = int(std::ceil(r)) + 1;
    QImage image(2 * mid, 2 * mid, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter art(&image);
        art.setRenderHint(QPainter::Antialiasing);
        QColor opaque = colour;
        opaque.setAlpha(255);
        disc(art, QPointF(mid, mid), r, opaque);
    }
    // Undoes the mapping to the device while keeping what the painter applies after its world
    // transform. A translation put in front of it then counts directly in device pixels.
    const QTransform back = device.inverted() * painter.worldTransform();
    painter.save();
    painter.setOpacity(painter.opacity() * colour.alphaF());
    for (const QPointF& c : centres) {
        const QPointF at = device.map(c);
        // Rounding moves a disc by at most half a pixel on each axis and lets the image land on
        // whole pixels, with no resampling.
        painter.setWorldTransform(QTransform::fromTranslate(std::round(at.x()) - mid, std::round(at.y()) - mid) * back);
        painter.drawImage(QPointF(0, 0), image);
    }
    painter.restore();
}

void ddzFillRound(QPainter& painter, QPointF centre, double half, double clearInside, double clearOutside, const QBrush& brush)
{
    const QRectF square(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !(device.m11() > 0) || std::abs(device.m11() - device.m22()) > 1e-9) {
        painter.fillRect(square, brush);
        return;
    }
    const double k = device.m11();
    // Out to whole device pixels: the brush is clear at the square's rim, so the pixels the rim cuts take
    // nothing, and every band is an aligned rectangle, filled without antialiasing.
    const QRectF cut = device.mapRect(square);
    const QRectF box(QPointF(std::floor(cut.left()), std::floor(cut.top())), QPointF(std::ceil(cut.right()), std::ceil(cut.bottom())));
    const QPointF o = device.map(centre);
    // The brush's colour table is sampled in steps of 1/1024 of its radius, at pixel centres: keep a margin
    // of two steps and a device pixel on each clear side.
    const double margin = 2.0 / 1024 * half * k + 1;
    const double inside = clearInside * k - margin;
    const double outside = clearOutside * k + margin;
    // Rectangles are worked out in device pixels but filled in the painter's own coordinates,
    // because the brush is defined there.
    const QTransform back = device.inverted();
    const auto fill = [&](double x0, double y0, double x1, double y1) {
        if (x1 > x0 && y1 > y0) painter.fillRect(back.mapRect(QRectF(QPointF(x0, y0), QPointF(x1, y1))), brush);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Bands tall enough that the raster engine still shares a band's rows among its threads.
    constexpr int kBand = 64;
    for (double top = box.top(); top < box.bottom();) {
        // Bands end at multiples of 64: a top of 10 gives 64, then 128. Floor handles negative
        // tops as well, and since the result lies above top the loop moves on until it meets the
        // box's bottom.
        const double bottom = std::min(box.bottom(), std::floor(top / kBand) * kBand + kBand);
        // The distance from the centre to the band's closest row, or 0 when the band contains the
        // centre. It decides the widest part of the circle in this band.
        const double near = top <= o.y() && o.y() <= bottom ? 0 : std::min(std::abs(top - o.y()), std::abs(bottom - o.y()));
        const double far = std::max(std::abs(top - o.y()), std::abs(bottom - o.y()));
        if (near < outside) {
            const double reach = std::sqrt(outside * outside - near * near);
            const double left = std::max(box.left(), std::floor(o.x() - reach));
            const double right = std::min(box.right(), std::ceil(o.x() + reach));
            if (far < inside) {
                // Measured at the row farthest from the centre, where the clear disc is narrowest,
                // so the gap left out is clear on each row of the band. With inside = 100 and far
                // = 60 the hole reaches 80 to each side.
                const double hole = std::sqrt(inside * inside - far * far);
                const double holeLeft = std::ceil(o.x() - hole);
                const double holeRight = std::floor(o.x() + hole);
                // The hole's edges are rounded inwards, so a narrow one may hold no whole pixel;
                // the band is then filled in one piece.
                if (holeLeft < holeRight) {
                    fill(left, top, std::min(right, holeLeft), bottom);
                    fill(std::max(left, holeRight), top, right, bottom);
                } else {
                    fill(left, top, right, bottom);
                }
            } else {
                fill(left, top, right, bottom);
            }
        }
        top = bottom;
    }
    painter.restore();
}

void ddzPaintKeptStamp(QPainter& p, DdzFxStamps& stamps, const QString& key, const QRectF& art, QPointF centre,
                       double zoom, double opacity, const DdzFxStamps::Painter& paint)
{
    const bool resting = std::abs(zoom - 1) < 1e-9;
    // Rounds the zoom up to the next half: 1.3 uses 1.5, 2.1 uses 2.5, and below 1 it stays at 1.
    // A pop from 2.1 to 1 therefore needs at most four images: 2.5, 2, 1.5 and 1.
    const double density = veradPixelRatio(p) * (resting ? 1.0 : std::ceil(std::max(zoom, 1.0) * 2) / 2);
    const QString full = key + u'|' + QString::number(art.width()) + u'x' + QString::number(art.height()) + u'@' +
                         QString::number(density);
    const QImage& image = stamps.image(full, art.size(), density, [&](QPainter& q) {
        // Moves the art's top left corner to the image's origin, so paint can keep using table
        // coordinates.
        q.translate(-art.topLeft());
        paint(q);
    });
    p.save();
    p.translate(centre);
    p.scale(zoom, zoom);
    p.translate(-centre);
    p.setOpacity(p.opacity() * opacity);
    // At rest the copy is one to one and smoothing could only blur it; during the pop the image is
    // scaled and needs it.
    p.setRenderHint(QPainter::SmoothPixmapTransform, !resting);
    // The art's rim is clear: the zoomed copy's edges need no antialiasing.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawImage(QRectF(art.topLeft(), QSizeF(image.size()) / density), image);
    p.restore();
}

// The returned reference lasts until its own entry is dropped, so callers draw with it at once.
// Other insertions leave it valid, because a deque keeps references when elements are added or
// removed at its ends.
const QImage& DdzFxStamps::image(const QString& key, QSizeF size, double ratio, const Painter& painter)
{
    for (const auto& [kept, image] : images_)
        if (kept == key) return image;
    const QSize pixels(std::max(1, int(std::ceil(size.width() * ratio))), std::max(1, int(std::ceil(size.height() * ratio))));
    // Makes room before adding, so the count never passes the limit, which has to be at least 1.
    // The oldest drawn image goes first, even if it was used a moment ago, since a hit does not
    // move an entry.
    if (int(images_.size()) >= kept_) images_.pop_front();
    QImage image = VeradRasterCache::rasterise(painter, pixels, ratio, 0);
    image.setDevicePixelRatio(ratio);
    images_.emplace_back(key, std::move(image));
    return images_.back().second;
}

} // namespace kavo::cards
