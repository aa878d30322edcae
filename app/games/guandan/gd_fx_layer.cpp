/*
 * Plays the guandan table's effects as pure functions of progress from 0 to 1. The layer's step
 * advances the queued items and sets the table's shake; on a paint, painters() turns each started
 * item into a GdFxPainter, whose paint builds a short-lived GdFxScene and picks the drawing for
 * the kind. Some kinds use the shared doudizhu effects through kit, others draw their own shapes
 * and end with a caption from stamp. Random details are seeded from the item's serial, so each
 * frame repeats the same layout and just moves it on.
 */
#include "games/guandan/gd_fx_layer.h"

#include "games/cards/cards_face.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_fx_curves.h"
#include "games/cards/cards_painters.h"
#include "games/guandan/gd_fx.h"
#include "verad/verad_motion.h"
#include "verad/verad_raster_cache.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <numbers>

namespace kavo::guandan {
namespace {

constexpr double kGdFxPi = std::numbers::pi;
constexpr std::array<QRgb, 5> kGdFxPalette{0xFFFFD166, 0xFFEF476F, 0xFF06D6A0, 0xFF7C9CFF, 0xFFFF9F43};

double fxUnit(double x) { return std::clamp(x, 0.0, 1.0); }
double fxOutCubic(double x) { return 1 - std::pow(1 - x, 3); }
double fxInCubic(double x) { return cards::easeInCubic(x); }
double fxInOutCubic(double x) { return cards::easeInOutCubic(x); }
double fxOutBack(double x) { return cards::easeOutBack(x); }
// Clamps before easing. fxOutCubic itself does not, so its other callers pass values already
// within 0 to 1.
double fxEase(double x) { return fxOutCubic(fxUnit(x)); }

QColor fxAt(QRgb value, double opacity)
{
    QColor c = QColor::fromRgba(value);
    // The opacity is clamped and then multiplied by the colour's own alpha, so a fade that runs
    // slightly past its ends is harmless.
    c.setAlphaF(float(fxUnit(opacity) * c.alphaF()));
    return c;
}

// Made anew from its seed in every frame.
using GdFxRandom = cards::FxRandom;

QFont captionFont(const GdFxPainter& fx, double fs)
{
    QFont font;
    QStringList families;
    if (!fx.fontFamily.isEmpty()) families << fx.fontFamily;
    families << fx.fontFallback;
    if (!families.isEmpty()) font.setFamilies(families);
    // Qt accepts only pixel sizes above zero, and a very small table could round to 0.
    font.setPixelSize(std::max(1, int(std::lround(fs))));
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.06 * fs);
    return font;
}

// A five-pointed star about the origin, pointing up, and its soft glow's layers.
struct GdFxStar {
    QPainterPath path;
    std::vector<QPainterPath> glow;
};

class GdFxScene {
public:
    // m is the shorter side and the unit for most sizes. It is computed from w and h, so those
    // must stay declared before it. The scene holds references to the painter and the effect and
    // must not outlive the paint call.
    GdFxScene(QPainter& painter, QSizeF size, const GdFxPainter& fx)
        : p(painter), w(size.width()), h(size.height()), m(std::min(w, h)), t(fxUnit(fx.progress)), fx_(fx)
    {
    }

    void stamp(QPointF centre, std::initializer_list<QRgb> colours, double start, double scaleBy = 1.0, double vanish = 0.82);
    static GdFxStar starOf(double r);
    void star(const GdFxStar& shape, QPointF centre, QRgb colour, double spin = 0, double opacity = 1);
    void diamond(QPointF centre, QColor colour, double r);
    void kit(cards::DdzFx kind, double progress, const QString& label);
    void resist();
    void passA();
    void plate();
    void jokers();
    void flush();
    void bigBomb();

    QPainter& p;
    double w, h, m, t;

private:
    const GdFxPainter& fx_;
};

// Draws the caption on its soft plate. It lands from 2.1 times its size to normal over the first
// 0.16 of progress after start, overshooting a little on the way; with reduced motion it keeps one
// size and just fades. The colours run from top to bottom through the letters, and the last also
// tints the plate, so the list must not be empty.
void GdFxScene::stamp(QPointF centre, std::initializer_list<QRgb> colours, double start, double scaleBy, double vanish)
{
    const double c = GdFxPainter::captionOpacity(t, start, vanish);
    if (t < start || t > 1 || c <= 0) return;
    const double b = fxUnit((t - start) / 0.16);
    const double fs = 0.12 * m;
    const QFont font = captionFont(fx_, fs);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(fx_.label), metrics.height());
    const QRectF r(centre - QPointF(box.width() / 2, box.height() / 2), box);
    const double scale = (fx_.reduced ? 1 : 2.1 - 1.1 * fxOutBack(b)) * scaleBy;
    const double g = 0.25 * fs;
    // The plate and the caption at the opacity.
    const auto art = [&](QPainter& q, double o) {
        QPainterPath plate;
        plate.addRoundedRect(r.adjusted(-g, -g, g, g), 0.4 * fs, 0.4 * fs);
        cards::ddzPaintSoftPath(q, plate, fxAt(*(colours.end() - 1), 0.55 * o), 0.35 * fs);
        // An empty label leaves the plate alone.
        if (fx_.label.isEmpty()) return;
        QPainterPath text;
        text.addText(QPointF(r.left(), r.top() + metrics.ascent()), font, fx_.label);
        q.setBrush(Qt::NoBrush);
        // The outline is drawn before the fill, which then covers its inner half and keeps the
        // letters from looking thin.
        q.setPen(QPen(fxAt(0xFF2A1018, o), 0.14 * fs, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.drawPath(text);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        const int n = int(colours.size());
        int i = 0;
        // Spreads the colours evenly: two land at 0 and 1, three at 0, 0.5 and 1. The test avoids
        // dividing by zero for a single colour.
        for (const QRgb colour : colours) fill.setColorAt(n > 1 ? double(i++) / (n - 1) : 0, fxAt(colour, o));
        q.setPen(Qt::NoPen);
        q.setBrush(fill);
        q.drawPath(text);
    };
    if (fx_.stamps != nullptr) {
        // The art reaches past the plate by the soft edge (1.5 sigma) and half the outline.
        const double reach = g + 0.53 * fs + 2;
        // The key names the label, family, size and colours, which change the picture. Scale and
        // opacity are passed separately and the art is made at full opacity, so one kept image can
        // serve the whole animation.
        QString key = QStringLiteral("gd|") + fx_.label + u'|' + fx_.fontFamily + u'|' + QString::number(fs);
        for (const QRgb colour : colours) key += u'|' + QString::number(colour, 16);
        cards::ddzPaintKeptStamp(p, *fx_.stamps, key, r.adjusted(-reach, -reach, reach, reach), centre, scale, c,
                                 [&](QPainter& q) { art(q, 1); });
        return;
    }
    p.save();
    // Moving the centre to the origin and back makes the scaling grow from the centre of the
    // caption.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    art(p, c);
    p.restore();
}

GdFxStar GdFxScene::starOf(double r)
{
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        // Ten corners 36 degrees apart, beginning straight up; even ones lie at r and odd ones at
        // 0.45 r, which forms the five points.
        const double a = k * kGdFxPi / 5 - kGdFxPi / 2;
        const double d = k % 2 == 0 ? r : 0.45 * r;
        const QPointF at = QPointF(std::cos(a), std::sin(a)) * d;
        if (k == 0) path.moveTo(at);
        else path.lineTo(at);
    }
    path.closeSubpath();
    return {path, cards::ddzSoftLayers(path, 6)};
}

void GdFxScene::star(const GdFxStar& shape, QPointF centre, QRgb colour, double spin, double opacity)
{
    // The star and its soft glow are made about the origin once per size and moved and turned here.
    p.save();
    p.translate(centre);
    // spin is in radians, while QPainter turns in degrees.
    p.rotate(spin * 180 / kGdFxPi);
    cards::ddzPaintSoftLayers(p, shape.glow, fxAt(colour, 0.4 * opacity));
    p.setPen(Qt::NoPen);
    p.setBrush(fxAt(colour, opacity));
    p.drawPath(shape.path);
    p.restore();
}

void GdFxScene::diamond(QPointF centre, QColor colour, double r)
{
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - r);
    path.lineTo(centre.x() + 0.6 * r, centre.y());
    path.lineTo(centre.x(), centre.y() + r);
    path.lineTo(centre.x() - 0.6 * r, centre.y());
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// Hands over to the shared doudizhu painter with this effect's serial, font and kept pictures.
// Progress and label are parameters because bigBomb runs it faster and without a caption.
void GdFxScene::kit(cards::DdzFx kind, double progress, const QString& label)
{
    cards::DdzFxPainter{{.kind = kind, .progress = progress, .label = label, .serial = fx_.serial, .fontFamily = fx_.fontFamily, .reduced = fx_.reduced},
                        fx_.stamps, fx_.sparks}
        .paint(p, QSizeF(w, h));
}

void GdFxScene::resist()
{
    const QPointF o(w / 2, 0.42 * h);
    const double s = 0.2 * m;
    if (!fx_.reduced) {
        // Full strength until 0.8, then a linear fade: at t = 0.9 it is 0.5.
        const double f = t > 0.8 ? fxUnit(1 - (t - 0.8) / 0.2) : 1;
        QPainterPath shield;
        shield.moveTo(o + QPointF(0, -s));
        shield.quadTo(o + QPointF(0.9 * s, -0.9 * s), o + QPointF(0.85 * s, -0.2 * s));
        shield.quadTo(o + QPointF(0.7 * s, 0.7 * s), o + QPointF(0, s));
        shield.quadTo(o + QPointF(-0.7 * s, 0.7 * s), o + QPointF(-0.85 * s, -0.2 * s));
        shield.quadTo(o + QPointF(-0.9 * s, -0.9 * s), o + QPointF(0, -s));
        shield.closeSubpath();
        p.save();
        // The shield grows from 0.6 to full size by t = 0.25. The two stars are drawn before the
        // restore, so they grow with it.
        const double grow = 0.6 + 0.4 * fxEase(t / 0.25);
        p.translate(o);
        p.scale(grow, grow);
        p.translate(-o);
        QLinearGradient fill(o - QPointF(0, s), o + QPointF(0, s));
        fill.setColorAt(0, fxAt(0xFFFFE08A, f));
        fill.setColorAt(1, fxAt(0xFFD97706, f));
        p.setPen(QPen(fxAt(0xFF7C2D12, f), 3));
        p.setBrush(fill);
        p.drawPath(shield);
        const GdFxStar shape = starOf(0.28 * s);
        star(shape, o - QPointF(0.3 * s, 0), 0xFFE11D48, 0, f);
        star(shape, o + QPointF(0.3 * s, 0), 0xFFE11D48, 0, f);
        p.restore();
    }
    // Outside the reduced test, so the caption still shows when motion is reduced. The other
    // scenes end the same way.
    stamp(o + QPointF(0, 1.6 * s), {0xFFFFF7D6, 0xFFEA580C}, 0.15);
}

void GdFxScene::passA()
{
    if (!fx_.reduced) {
        GdFxRandom random(std::uint32_t(fx_.serial * 29 + 5));
        for (int i = 0; i < 6; ++i) {
            // Drawn before any skip, so each burst takes three numbers in every frame. Skipping
            // first would shift the sequence, and later bursts and confetti would jump about.
            const double r1 = random.next(), r2 = random.next(), r3 = random.next();
            // The bursts start 0.11 apart and last 0.5 each. The sixth starts at 0.55 and is at
            // 0.9 of its course when the effect ends.
            const double ci = fxUnit((t - 0.11 * i) / 0.5);
            if (ci <= 0 || ci >= 1) continue;
            const QPointF centre(w * (0.15 + 0.7 * r1), h * (0.12 + 0.35 * r2));
            const double u = m * (0.16 + 0.1 * r3);
            const int n = 22 + 2 * i;
            p.setPen(Qt::NoPen);
            for (int j = 0; j < n; ++j) {
                const double a = 2 * kGdFxPi * j / n;
                // Sparks fly outward quickly and slow down, while the squared term pulls them down
                // by up to half the burst's radius.
                const QPointF at = centre + QPointF(std::cos(a), std::sin(a)) * u * fxOutCubic(ci) + QPointF(0, u / 2 * ci * ci);
                const double radius = 0.8 + 2.8 * (1 - ci);
                p.setBrush(fxAt(kGdFxPalette[std::size_t((i + j) % 5)], 1 - ci));
                p.drawEllipse(at, radius, radius);
            }
            if (ci < 0.2) {
                QRadialGradient flash(centre, u / 2);
                flash.setColorAt(0, fxAt(0xFFFFFFFF, 0.7 * (1 - ci / 0.2)));
                flash.setColorAt(1, QColor(255, 255, 255, 0));
                p.setBrush(flash);
                p.drawEllipse(centre, u / 2, u / 2);
            }
        }
        for (int j = 0; j < 40; ++j) {
            const double x0 = random.next() * w;
            const double g = 0.4 * random.next();
            const double k = 0.6 + 0.5 * random.next();
            // A piece waits for its own delay g, and the rest of the time is stretched so that all
            // pieces reach 1 together at the end. With g = 0.2 and t = 0.6 it is halfway.
            const double q = fxUnit((t - g) / (1 - g));
            if (q <= 0) continue;
            p.save();
            // Starts 20 above the top edge and sways as it falls. The factor k, from 0.6 to 1.1,
            // gives the pieces different speeds; slow ones end partway down, which the fade over
            // the last 0.15 hides.
            p.translate(x0 + 18 * std::sin(9 * q + j), (h + 40) * q * k - 20);
            p.rotate((10 * q + j) * 180 / kGdFxPi);
            p.setPen(Qt::NoPen);
            p.setBrush(fxAt(kGdFxPalette[std::size_t(j % 5)], t > 0.85 ? (1 - t) / 0.15 : 1));
            p.drawRect(QRectF(-5, -2, 10, 4));
            p.restore();
        }
    }
    stamp(QPointF(w / 2, 0.42 * h), {0xFFFFF8D6, 0xFFFFB020}, 0.05, 1.25, 0.88);
}

void GdFxScene::plate()
{
    const QPointF o(w / 2, 0.45 * h);
    if (!fx_.reduced) {
        // Easing in makes the plates speed up until they meet at t = 0.35.
        const double slide = fxInCubic(fxUnit(t / 0.35));
        const double f = t > 0.8 ? fxUnit(1 - (t - 0.8) / 0.2) : 1;
        const QSizeF size(0.42 * m, 0.2 * m);
        for (const int side : {-1, 1}) {
            // Each plate is 0.42 m wide, so at the end of the slide its centre is 0.21 m from the
            // middle and the two inner edges touch. Before that both are pushed out by up to 0.7
            // of the width.
            const QPointF centre(w / 2 + side * (0.21 * m + 0.7 * w * (1 - slide)), 0.45 * h);
            const QRectF box(centre - QPointF(size.width() / 2, size.height() / 2), size);
            const double radius = 0.024 * m;
            p.setPen(Qt::NoPen);
            p.setBrush(fxAt(0xFF000000, 0.3 * f));
            p.drawRoundedRect(box.translated(0, 4), radius, radius);
            QLinearGradient steel(box.topLeft(), box.bottomLeft());
            steel.setColorAt(0, fxAt(0xFFE8EDF3, f));
            steel.setColorAt(0.5, fxAt(0xFF9AA6B5, f));
            steel.setColorAt(1, fxAt(0xFF5E6878, f));
            p.setBrush(steel);
            p.drawRoundedRect(box, radius, radius);
            p.setBrush(fxAt(0xFF404855, f));
            for (const double fx : {0.1, 0.9})
                for (const double fy : {0.22, 0.78})
                    p.drawEllipse(QPointF(box.left() + fx * box.width(), box.top() + fy * box.height()), 0.014 * m, 0.014 * m);
        }
        // The sparks begin just before the plates touch and burn out by 0.75.
        if (t > 0.33 && t < 0.75) {
            GdFxRandom random(std::uint32_t(fx_.serial * 13 + 1));
            const double b = (t - 0.33) / 0.42;
            p.setPen(QPen(fxAt(0xFFFFD45C, 1 - b), 2.4, Qt::SolidLine, Qt::RoundCap));
            for (int i = 0; i < 26; ++i) {
                // Centred on straight up and spread up to 144 degrees to either side, so no spark
                // starts straight down.
                const double a = (random.next() - 0.5) * 1.6 * kGdFxPi - kGdFxPi / 2;
                const double reach = (0.15 + 0.35 * random.next()) * m;
                const QPointF dir(std::cos(a), std::sin(a));
                // Steady flight outward plus a squared fall. The streak behind the head shortens
                // from 10 to nothing as the spark dies.
                const QPointF head = o + dir * reach * b + QPointF(0, 0.3 * m * b * b);
                p.drawLine(head, head - dir * 10 * (1 - b));
            }
        }
    }
    stamp(o - QPointF(0, 0.24 * m), {0xFFF1F5F9, 0xFF64748B}, 0.3);
}

// Four stars fly from the corners to the middle, red from the top and pale from the bottom, and
// are gone by t = 0.45. Without a star cache each is built as a path at its exact size.
void GdFxScene::jokers()
{
    const double v = fxUnit(t / 0.45);
    if (v >= 1) return;
    const QPointF target(w / 2, 0.44 * h);
    const std::array<QPointF, 4> corners{QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)};
    if (fx_.stars == nullptr) {
        const GdFxStar shape = starOf(16 + 10 * v);
        for (int i = 0; i < 4; ++i) {
            const QPointF at = corners[std::size_t(i)] + (target - corners[std::size_t(i)]) * fxInCubic(v);
            star(shape, at, i < 2 ? 0xFFFF4D6D : 0xFFE6E8EE, i + 4 * v);
        }
        return;
    }
    // Kept: each star with its glow painted once level for its size step, copied turned to its spin; the
    // image's rim is clear, so its turned edges need no antialiasing.
    const double r = 16 + 10 * std::round(v * kGdStarSteps) / kGdStarSteps;
    const double ratio = veradPixelRatio(p);
    // Room for the glow's reach of 9 and a clear rim of 2 around the radius. A star of 16 gets a
    // half side of 27.
    const double half = r + 1.5 * 6 + 2;
    for (int i = 0; i < 4; ++i) {
        const QPointF at = corners[std::size_t(i)] + (target - corners[std::size_t(i)]) * fxInCubic(v);
        const QRgb colour = i < 2 ? 0xFFFF4D6D : 0xFFE6E8EE;
        const QString key = QString::number(colour, 16) + u'|' + QString::number(r) + u'@' + QString::number(ratio);
        const QImage& image = fx_.stars->image(key, QSizeF(2 * half, 2 * half), ratio, [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            // A second scene on the image's painter lets star be reused. The star is stored
            // unturned, and the spin is applied when the image is copied.
            GdFxScene level(q, QSizeF(w, h), fx_);
            level.star(starOf(r), QPointF(half, half), colour);
        });
        p.save();
        p.translate(at);
        p.rotate((i + 4 * v) * 180 / kGdFxPi);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image's size is in device pixels, so dividing by the ratio gives its size in the
        // painter's units.
        p.drawImage(QRectF(QPointF(-half, -half), QSizeF(image.size()) / ratio), image);
        p.restore();
    }
}

void GdFxScene::flush()
{
    const QPointF o(w / 2, 0.44 * h);
    if (!fx_.reduced) {
        const double s = fxInOutCubic(fxUnit(t / 0.7));
        // The band's left edge travels from -0.9 w to 0.9 w, so the light starts off the left side
        // and sweeps across to the right by t = 0.7.
        const QRectF band(-0.9 * w + 1.8 * w * s, 0.44 * h - 0.17 * m, 0.8 * w, 0.34 * m);
        p.save();
        p.translate(band.center());
        // Slants the band so that its top leans right. Passing true combines the shear with the
        // current transform; replacing it would lose the translation before it and the widget's
        // own offset.
        p.setTransform(QTransform(1, 0, -0.35, 1, 0, 0), true);
        p.translate(-band.center());
        QLinearGradient glow(band.topLeft(), band.topRight());
        const std::array<QColor, 6> stops{QColor(0, 0, 0, 0), fxAt(0xFFFF6B9A, 0.55), fxAt(0xFFFFD45C, 0.8),
                                          fxAt(0xFF7CF0C8, 0.55), fxAt(0xFF7C9CFF, 0.45), QColor(0, 0, 0, 0)};
        for (std::size_t i = 0; i < stops.size(); ++i) glow.setColorAt(double(i) / 5, stops[i]);
        p.fillRect(band, glow);
        p.restore();

        GdFxRandom random(std::uint32_t(fx_.serial * 23 + 9));
        // Clamped because the suit picks both the ink and the shape below; 0 and 1 are dark, 2 and
        // 3 red.
        const int suit = std::clamp(fx_.suit, 0, 3);
        const QRgb ink = suit == 0 || suit == 1 ? 0xFF1E2233 : 0xFFD62839;
        for (int i = 0; i < 16; ++i) {
            const double delay = 0.4 * random.next(), r2 = random.next(), r3 = random.next();
            // The delay is at most 0.4 and the crossing takes 0.55, so the last suit is gone by
            // 0.95. As in passA, the random numbers are taken before the skip.
            const double e = fxUnit((t - delay) / 0.55);
            if (e <= 0 || e >= 1) continue;
            const double l = 9 + 9 * r3;
            const QPointF centre(-30 + (w + 60) * e, 0.44 * h + (r2 - 0.5) * 0.442 * m);
            p.setPen(Qt::NoPen);
            p.setBrush(fxAt(0xFFFFFFFF, 0.85 * (1 - 0.6 * e)));
            p.drawEllipse(centre, 1.1 * l, 1.1 * l);
            p.setBrush(fxAt(ink, 1 - 0.5 * e));
            p.drawPath(cards::ddzSuitPath(suit, QRectF(centre - QPointF(0.65 * l, 0.65 * l), QSizeF(1.3 * l, 1.3 * l))));
        }
        for (int i = 0; i < 22; ++i) {
            const double r1 = random.next(), r2 = random.next(), r3 = random.next(), r4 = random.next();
            // Each sparkle starts at its own phase and blinks as the sine rises above zero; the
            // negative half is cut to invisible. The factor 1 - t fades them together.
            const double opacity = std::max(0.0, std::sin((r3 + 2.5 * t) * kGdFxPi)) * (1 - t);
            diamond(QPointF(r1 * w, 0.44 * h + (r2 - 0.5) * 0.6 * m), fxAt(0xFFFFFFFF, opacity), 3 + 5 * r4);
        }
    }
    stamp(o, {0xFFFFF6C8, 0xFFFF7A1A}, 0.12);
}

void GdFxScene::bigBomb()
{
    // Runs the ordinary bomb 1.2 times as fast, so it is finished at about t = 0.83. Its label is
    // empty because the caption is stamped at the end of this method.
    kit(cards::DdzFx::bomb, std::min(1.0, 1.2 * t), QString());
    const QPointF o(w / 2, 0.42 * h);
    if (!fx_.reduced) {
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            // Three rings start at 0.12, 0.22 and 0.32 and last 0.6 each, thinning from 11 to 1 as
            // they spread.
            const double e = fxUnit((t - 0.12 - 0.1 * i) / 0.6);
            if (e <= 0 || e >= 1) continue;
            p.setPen(QPen(fxAt(0xFFFFD45C, 0.9 * (1 - e)), 1 + 10 * (1 - e)));
            const double r = 0.9 * m * fxOutCubic(e);
            p.drawEllipse(o, r, r);
        }
        GdFxRandom random(std::uint32_t(fx_.serial * 41 + 3));
        const double q = fxUnit((t - 0.2) / 0.7);
        for (int i = 0; i < 28; ++i) {
            const double a = 2 * kGdFxPi * random.next();
            if (q <= 0 || q >= 1) continue;
            // The diamonds fly from 0.2 m to 0.8 m from the centre, fading and shrinking to half
            // their size.
            diamond(o + QPointF(std::cos(a), std::sin(a)) * m * (0.2 + 0.6 * fxOutCubic(q)), fxAt(0xFFFFE9A6, 1 - q), 4 + 4 * (1 - q));
        }
    }
    stamp(o, {0xFFFFF3B0, 0xFFFF6A00}, 0.1, 1.12);
}

} // namespace

int gdFxDurationMs(GdFx kind)
{
    switch (kind) {
    case GdFx::bomb: return 1050;
    case GdFx::bigBomb:
    case GdFx::straightFlush: return 1280;
    case GdFx::jokerBomb: return 1350;
    case GdFx::straight:
    case GdFx::tube: return 860;
    case GdFx::plate: return 980;
    case GdFx::passA: return 2250;
    case GdFx::resist: return 1200;
    }
    return 1050;
}

double gdFxShakeOf(GdFx kind, double progress)
{
    const bool bombLike = kind == GdFx::bomb || kind == GdFx::bigBomb || kind == GdFx::jokerBomb || kind == GdFx::straightFlush;
    if (!bombLike || progress < 0 || progress >= 0.35) return 0;
    // Falls in a straight line to 0 at progress 0.35. A plain bomb at 0.175 gives half of 0.8,
    // which is 0.4.
    return (1 - progress / 0.35) * (kind == GdFx::bomb ? 0.8 : 1.0);
}

// Repeats the start values the scenes pass to stamp, so change both together. -1 marks the kinds
// whose caption is left to the shared doudizhu painter. captionVanish likewise repeats the vanish
// values.
double GdFxPainter::captionStart(GdFx kind)
{
    switch (kind) {
    case GdFx::bigBomb: return 0.1;
    case GdFx::straightFlush: return 0.12;
    case GdFx::plate: return 0.3;
    case GdFx::passA: return 0.05;
    case GdFx::resist: return 0.15;
    case GdFx::bomb:
    case GdFx::jokerBomb:
    case GdFx::straight:
    case GdFx::tube: return -1;
    }
    return -1;
}

double GdFxPainter::captionVanish(GdFx kind) { return kind == GdFx::passA ? 0.88 : 0.82; }

// Fades in over 0.16 after start, holds, then fades out from vanish to 1. With start 0.1 and
// vanish 0.82 the opacity is 0.5 at both 0.18 and 0.91.
double GdFxPainter::captionOpacity(double p, double start, double vanish)
{
    if (p < start || p > 1) return 0;
    if (p > vanish) return fxUnit(1 - (p - vanish) / (1 - vanish));
    return fxUnit((p - start) / 0.16);
}

void GdFxPainter::paint(QPainter& painter, QSizeF size) const
{
    if (size.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    GdFxScene scene(painter, size, *this);
    switch (kind) {
    case GdFx::bomb: scene.kit(cards::DdzFx::bomb, scene.t, label); break;
    case GdFx::bigBomb: scene.bigBomb(); break;
    case GdFx::straightFlush: scene.flush(); break;
    case GdFx::jokerBomb:
        // Painted before the rocket so that the stars lie beneath it, and left out when motion is
        // reduced.
        if (!reduced) scene.jokers();
        scene.kit(cards::DdzFx::rocket, scene.t, label);
        break;
    case GdFx::straight: scene.kit(cards::DdzFx::straight, scene.t, label); break;
    case GdFx::tube: scene.kit(cards::DdzFx::pairs, scene.t, label); break;
    case GdFx::plate: scene.plate(); break;
    case GdFx::passA: scene.passA(); break;
    case GdFx::resist: scene.resist(); break;
    }
    painter.restore();
}

void GdFxLayer::step(std::int64_t elapsed)
{
    std::vector<GdFxItem> kept = stepped(elapsed);
    double shake = 0;
    // Overlapping effects do not add up; the strongest sets the shake. With nothing left in the
    // queue the value is 0, which brings the table to rest.
    for (const GdFxItem& item : kept) shake = std::max(shake, gdFxShakeOf(item.kind, item.progress));
    controller_->mutableItems() = std::move(kept);
    controller_->shake()->set(VeradMotion::reduceMotion(this) ? 0 : shake);
}

std::vector<GdFxPainter> GdFxLayer::painters() const
{
    const bool reduced = VeradMotion::reduceMotion(this);
    std::vector<GdFxPainter> shown;
    for (const GdFxItem& item : controller_->items()) {
        // An item without a start time has not begun to play, so it is not shown yet.
        if (!item.start) continue;
        // The kept pictures belong to this layer and are passed as pointers, so the painters
        // returned must not be used after the layer is gone.
        shown.push_back(GdFxPainter{{.kind = item.kind, .progress = std::clamp(item.progress, 0.0, 1.0), .label = item.label, .serial = item.serial,
                                     .fontFamily = font().family(), .reduced = reduced},
                                    item.suit, font().families(), &stamps_, &stars_, &sparks_});
    }
    return shown;
}

void GdFxLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted in queue order, so a later effect lies over an earlier one.
    for (const GdFxPainter& fx : painters()) fx.paint(painter, size());
}

} // namespace kavo::guandan
