/*
 * Paints single frames of the table effects, each worked out afresh from a progress between 0 and
 * 1. The layer's paintEvent turns every started item into a RiichiFxPainter, whose paint finds the
 * anchor and runs the parts of an FxScene over it, back to front: flash, rays, stamp, or a callout
 * alone. The main lengths are fractions of the layer's smaller side, so an effect grows with the
 * table. Only the kept images outlast a frame; without them the same parts are painted live.
 */
#include "games/riichi/riichi_fx.h"

#include "games/shell/game_easing.h"
#include "verad/verad_direct_blend.h"
#include "verad/verad_motion.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kavo::riichi {
namespace {

// The share of an effect's run after which its stamp has landed.
constexpr double kStampLanded = 0.18;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

QColor rgbAt(QRgb rgb, double alpha)
{
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(float(clamp01(alpha)));
    return color;
}

// The curve runs past 1 before it settles there, which gives the callout its small bounce and lets
// stampScale dip below its final value.
double easeOutBack(double v) { return gameCubicBezier(0.175, 0.885, 0.32, 1.275).valueForProgress(clamp01(v)); }

QFont fxFont(const QString& family, const QStringList& fallback, double size, double spacing = 0)
{
    // The chosen family goes first, so the fallbacks serve only what it lacks; with neither given,
    // the default font's families stay. The pixel size is held at 1 or more because Qt refuses
    // zero.
    QFont font;
    QStringList families;
    if (!family.isEmpty()) families << family;
    families << fallback;
    if (!families.isEmpty()) font.setFamilies(families);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Black);
    if (spacing > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

struct StampColors {
    QRgb c1, c2, c3;
};

// One frame's drawing. It holds references to the painter and the effect, so it must not outlive
// the paint call that makes it.
class FxScene {
public:
    FxScene(QPainter& painter, QSizeF size, const RiichiFxPainter& fx)
        : p_(painter), size_(size), fx_(fx), s_(std::min(size.width(), size.height())), t_(clamp01(fx.progress))
    {
    }

    void rays(QPointF centre, QRgb color, double length)
    {
        // Fades from 0.55 at the start to 0 at 0.8, for example 0.275 at 0.4. Later it would be
        // negative, but raysOf returns no rays by then.
        const double alpha = (1 - t_ / 0.8) * 0.55;
        const std::vector<RiichiFxRay> rays = RiichiFxPainter::raysOf(fx_.serial, t_, centre, s_, length);
        if (fx_.kept != nullptr) fx_.kept->rays.draw(p_, size_, rays, color, alpha);
        else riichiPaintRays(p_, rays, color, alpha);
    }

    void stamp(QPointF at, StampColors colors, double k)
    {
        // The same 0.18 as kStampLanded: the stamp turns fully opaque just as its scale settles.
        // Change both together.
        const double a = clamp01(t_ / 0.18);
        double o = a;
        if (t_ > 0.8) o = clamp01(1 - (t_ - 0.8) / 0.2);
        // On a smaller side of 600 the type is 96 pixels high and the letters stand 7.68 apart.
        // The font rounds its size, while the look keeps f unrounded.
        const double f = 0.16 * s_;
        const RiichiStampLook look{fx_.label, fxFont(fx_.fontFamily, fx_.fontFallback, f, 0.08 * f), f, colors.c1, colors.c2, colors.c3};
        // Landed, it keeps its scale: the kept image at its opacity; landing, the image kept at its first and
        // largest scale, shrunk.
        const double scale = RiichiFxPainter::stampScale(t_, k);
        if (fx_.kept == nullptr) riichiPaintStamp(p_, at, look, scale, o);
        else if (t_ >= kStampLanded) fx_.kept->stamps.draw(p_, at, look, k, o);
        else fx_.kept->stamps.drawLanding(p_, at, look, RiichiFxPainter::stampScale(0, k), scale, o);
    }

    void callout(QPointF at, bool still)
    {
        const double a = clamp01(t_ / (still ? 0.1 : 0.2));
        double o = a;
        if (t_ > 0.75) o = clamp01(1 - (t_ - 0.75) / 0.25);
        const double fs = 0.085 * s_;
        const QFont font = fxFont(fx_.fontFamily, fx_.fontFallback, fs);
        const QFontMetricsF metrics(font);
        // The height is the type size and not the font's line height, since pillOf adds its
        // margins in the same unit.
        const QSizeF text(metrics.horizontalAdvance(fx_.label), fs);
        const QRectF pill = RiichiFxPainter::pillOf(text, at, s_);
        p_.save();
        if (!still) {
            const double k = 0.6 + 0.4 * easeOutBack(a);
            // Scales about the anchor: without the moves there and back, the pill would slide in
            // from the layer's origin.
            p_.translate(at);
            p_.scale(k, k);
            p_.translate(-at);
        }
        const double radius = pill.height() / 2;
        p_.setPen(Qt::NoPen);
        // The shadow is drawn first, 3 units lower, so the body covers all but its lower edge.
        p_.setBrush(rgbAt(0x000000, 0.3 * o));
        p_.drawRoundedRect(pill.translated(0, 3), radius, radius);
        QLinearGradient body(pill.topLeft(), pill.topRight());
        body.setColorAt(0, rgbAt(0xFF8A3D, o));
        body.setColorAt(1, rgbAt(0xE2361B, o));
        p_.setBrush(body);
        p_.drawRoundedRect(pill, radius, radius);
        // The outline comes after the body and without a brush, or it would be filled with the
        // gradient again.
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(rgbAt(0xFFFFFF, 0.8 * o), 2));
        p_.drawRoundedRect(pill, radius, radius);
        p_.setFont(font);
        p_.setPen(rgbAt(0xFFFFFF, o));
        p_.drawText(pill, Qt::AlignCenter, fx_.label);
        p_.restore();
    }

    void flash()
    {
        if (t_ >= 0.2) return;
        const QColor white = rgbAt(0xFFFFFF, (1 - t_ / 0.2) * 0.35);
        const QRectF area(QPointF(0, 0), size_);
        // Over the whole table: blended straight into the painted pixels where the layer lies on whole device
        // pixels, rather than through the raster engine's span split and its thread pool.
        const QTransform device = p_.deviceTransform();
        const QRectF pixels = veradEvenScale(device) > 0 ? device.mapRect(area) : QRectF();
        // toRect rounds, so the comparison below holds only when the edges already lie on whole
        // pixels. In other cases the target stays empty and fillRect does the work.
        const QRect whole = pixels.toRect();
        const VeradBlendTarget target = pixels.isEmpty() || QRectF(whole) != pixels ? VeradBlendTarget{} : veradBlendTarget(p_);
        if (target.image != nullptr) veradBlendSolid(target, whole, qPremultiply(white.rgba()));
        else p_.fillRect(area, white);
    }

private:
    QPainter& p_;
    QSizeF size_;
    const RiichiFxPainter& fx_;
    double s_;
    double t_;
};

} // namespace

// Also the layer's template argument, so these times set the pace of every threshold here: a ron's
// stamp lands at 0.18 of 1420 ms, about 256 ms.
int riichiFxDurationMs(RiichiFx kind)
{
    switch (kind) {
    case RiichiFx::riichi: return 1120;
    case RiichiFx::ron: return 1420;
    case RiichiFx::tsumo: return 1420;
    case RiichiFx::call: return 680;
    case RiichiFx::draw: return 1120;
    }
    return 1000;
}

// Position 0 is at the bottom, 1 right, 2 top and 3 left; any other number falls to the bottom as
// well.
QPointF RiichiFxPainter::seatPoint(int pos, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    switch (pos) {
    case 1: return {0.78 * w, 0.42 * h};
    case 2: return {0.50 * w, 0.20 * h};
    case 3: return {0.22 * w, 0.42 * h};
    default: return {0.50 * w, 0.66 * h};
    }
}

QPointF RiichiFxPainter::anchorOf(RiichiFx kind, int pos, QSizeF size)
{
    if (kind == RiichiFx::riichi || kind == RiichiFx::call) return seatPoint(pos, size);
    return {0.5 * size.width(), 0.42 * size.height()};
}

std::vector<RiichiFxRay> RiichiFxPainter::raysOf(int serial, double t, QPointF centre, double s, double length)
{
    std::vector<RiichiFxRay> rays;
    if (t > 0.8) return rays;
    // Seeding anew from the serial on each frame repeats the same random numbers, so rays grow and
    // turn instead of flickering. Serials of 1 and below share one pattern.
    std::minstd_rand random(std::uint32_t(std::max(1, serial)));
    const auto next = [&random] { return double(random() - random.min()) / double(random.max() - random.min() + 1.0); };
    const double e = gameEaseOut().valueForProgress(clamp01(t));
    for (int i = 0; i < 18; ++i) {
        // Rays stand 20 degrees apart, with up to 0.2 radians of jitter, less than the gap of
        // 0.35, so they keep their order. The term in t turns the whole fan.
        const double angle = i * 2 * std::numbers::pi / 18 + 0.2 * next() + 0.6 * t;
        // With length 0.9 the shortest reach is 0.2 * 0.9 * 0.75 = 0.135 of s, still beyond the
        // inner end at 0.08. A much smaller length would turn rays inside out.
        const double reach = s * (0.2 + 0.5 * e) * length * (0.75 + 0.5 * next());
        const double width = 3 + 3 * next();
        const QPointF along(std::cos(angle), std::sin(angle));
        rays.push_back({centre + along * 0.08 * s, centre + along * reach, width});
    }
    return rays;
}

// For k = 0.8 it starts at 1.6 and, from kStampLanded on, the clamp holds it at 0.8, which lets
// one kept image serve the rest of the run.
double RiichiFxPainter::stampScale(double t, double k) { return (2 - easeOutBack(clamp01(t / kStampLanded))) * k; }

QRectF RiichiFxPainter::pillOf(QSizeF text, QPointF at, double s)
{
    // The margins follow the label's size (0.085 of the smaller side), so the pill keeps its proportions.
    const double fs = 0.085 * s;
    // With s = 600, fs is 51, so a text of 200 by 51 gets a pill of 256.1 by 86.7.
    const QSizeF pill(text.width() + 1.1 * fs, text.height() + 0.7 * fs);
    return {at - QPointF(pill.width() / 2, pill.height() / 2), pill};
}

void RiichiFxPainter::paint(QPainter& painter, QSizeF size) const
{
    if (size.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    FxScene scene(painter, size, *this);
    const QPointF anchor = anchorOf(kind, pos, size);
    // Every kind shrinks to its label here, still at the kind's own anchor.
    if (reduced) {
        scene.callout(anchor, true);
        painter.restore();
        return;
    }
    switch (kind) {
    case RiichiFx::riichi:
        scene.rays(anchor, 0xFFB020, 0.9);
        scene.stamp(anchor, {0xFFF3C4, 0xFFB020, 0xE2601B}, 0.8);
        break;
    case RiichiFx::ron:
    case RiichiFx::tsumo:
        scene.flash();
        scene.rays(anchor, 0xFF4D6D, 1.3);
        scene.stamp(anchor, {0xFFF0F0, 0xFF5A5F, 0xB0102E}, 1);
        break;
    case RiichiFx::call: scene.callout(anchor, false); break;
    case RiichiFx::draw: scene.stamp(anchor, {0xF2F6FF, 0x9DB4D8, 0x55708F}, 0.85); break;
    }
    painter.restore();
}

void RiichiFxLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool reduced = VeradMotion::reduceMotion(this);
    const QFont ambient = font();
    // takeFirst also removes the family from the fallbacks, so fxFont does not list it twice.
    QStringList fallback = ambient.families();
    const QString family = fallback.isEmpty() ? ambient.family() : fallback.takeFirst();
    for (const RiichiFxItem& item : controller_->items()) {
        // An item without a start has not been stepped yet and has no progress to show.
        if (!item.start) continue;
        RiichiFxPainter{{.kind = item.kind, .progress = clamp01(item.progress), .label = item.label, .serial = item.serial, .fontFamily = family,
                         .reduced = reduced},
                        item.pos, fallback, &kept_}
            .paint(painter, QSizeF(size()));
    }
}

} // namespace kavo::riichi
