// The shared-axis and expand page transitions and their painting from two snapshots.
#include "verad/verad_page_transitions.h"

#include "verad/verad_motion.h"
#include "verad/verad_transitions.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavo {
namespace {

// Turns a route's animation value into offsets, opacities and rectangles, and paints two page
// snapshots from them. The frame functions keep no state between calls apart from their constant
// curves, so the same input gives the same frame whether a page is pushed or popped. Painting
// starts at veradPaintPageTransition, which picks the painter for the kind; that painter asks for
// the frame and draws the lower page before the upper one. Progress is clamped before it reaches a
// curve.
constexpr double kSlide = 0.3;
constexpr double kReducedFadeEnd = 3.0 / 7.0;

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }

double standard(double t)
{
    static const QEasingCurve curve = veradEasingCurve(VeradCurve::standard);
    return curve.valueForProgress(clamp01(t));
}

double easeOut(double t)
{
    static const QEasingCurve curve = veradEasingCurve(VeradCurve::easeOut);
    return curve.valueForProgress(clamp01(t));
}

// The value of t inside the interval from 0 to end, through the curve.
double interval(double t, double end, double (*curve)(double)) { return curve(clamp01(t / end)); }

// Has the same signature as standard, so either can be passed to interval as its curve.
double linear(double t) { return clamp01(t); }

} // namespace

VeradPageFrame veradSharedAxisEntering(double a, bool reduced, bool linearCurves)
{
    if (reduced)
        return {0, interval(a, kReducedFadeEnd, easeOut)};
    const auto curve = linearCurves ? linear : standard;
    // With linear curves and a = 0.5 the page is 0.3 * 0.5 = 0.15 of its width to the right, with
    // opacity 0.5 / 0.6, about 0.83.
    return {kSlide * (1 - curve(a)), interval(a, 0.6, curve)};
}

VeradPageFrame veradSharedAxisCovered(double s, bool reduced, bool linearCurves)
{
    if (reduced)
        return {0, 1};
    // Under a gesture the content fades over the whole range instead of the first 75 %: at s =
    // 0.75 it still has opacity 0.25, where the other branch has reached 0.
    if (linearCurves)
        return {-kSlide * linear(s), 1 - linear(s)};
    return {-kSlide * standard(s), 1 - interval(s, 0.75, standard)};
}

VeradExpandFrame veradExpandFrame(double v, bool closing, std::optional<QRectF> origin, QSizeF view, bool reduced,
                                  QRgb color)
{
    const QRectF full(QPointF(0, 0), view);
    VeradExpandFrame frame{full};
    // Only a finished opening ends here. A closing page at v = 1 goes on, so it carries the card
    // colour from its first moment.
    if (!closing && v >= 1)
        return frame;
    const bool emptyOrigin = origin && (origin->left() >= origin->right() || origin->top() >= origin->bottom());
    if (reduced || !origin || emptyOrigin) {
        frame.opacity = reduced ? interval(v, kReducedFadeEnd, easeOut) : interval(v, 0.6, standard);
        return frame;
    }
    // While closing, v falls from 1 to 0 and 1 - v is the progress of the pop. If the curve gives
    // 0.6 at 0.3, then at v = 0.7 p is already down to 0.4.
    const double p = closing ? 1 - standard(1 - v) : standard(v);
    const auto mix = [p](double from, double to) { return from + (to - from) * p; };
    // Each edge moves on its own. From a card spanning 100 to 300 across to a view 800 wide, p =
    // 0.5 gives 50 to 550, so the scale is 500 / 800 = 0.625. The height does not enter the scale.
    frame.rect = QRectF(QPointF(mix(origin->left(), full.left()), mix(origin->top(), full.top())),
                        QPointF(mix(origin->right(), full.right()), mix(origin->bottom(), full.bottom())));
    frame.scale = view.width() > 0 ? frame.rect.width() / view.width() : 1;
    frame.radius = (1 - p) * kVeradExpandRadius;
    frame.color = color;
    const double t2 = interval(v, 0.45, standard);
    const bool opaque = qAlpha(color) == 255;
    // Over an opaque card colour the page stays solid and the colour on top fades out, gone once v
    // reaches 0.45. With a translucent colour the page itself fades in instead.
    frame.opacity = opaque ? 1 : t2;
    frame.cover = opaque && t2 < 1 ? 1 - t2 : 0;
    frame.clipped = frame.rect != full || frame.radius != 0;
    return frame;
}

// An empty answer never erases the rectangle kept before. The result is empty until the provider
// has answered once.
std::optional<QRectF> VeradExpandOrigin::live()
{
    if (provider_) {
        if (std::optional<QRectF> now = provider_())
            last_ = now;
    }
    return last_;
}

namespace {

void paintSharedAxis(QPainter& painter, QSizeF size, const VeradPageTransitionMoment& m)
{
    const QRectF full(QPointF(0, 0), size);
    const double width = size.width();
    // The covered page keeps an opaque page-coloured backdrop while anything lies on top of it.
    if (m.animation > 0)
        painter.fillRect(full, QColor::fromRgba(m.backdrop));
    const VeradPageFrame below = veradSharedAxisCovered(m.animation, m.reduced);
    veradPaintFadeCover(painter, full, below.opacity, m.backdrop,
                        [&](QPainter& p) { p.drawPixmap(QPointF(below.offset * width, 0), m.lower); });
    const VeradPageFrame above = veradSharedAxisEntering(m.animation, m.reduced);
    if (above.opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(above.opacity);
    painter.drawPixmap(QPointF(above.offset * width, 0), m.upper);
    painter.restore();
}

// The clip is set before the painter is moved and scaled, so it stays in view coordinates while
// the page is drawn in its own. Where the scaled page is shorter than the rectangle, the card
// colour filled first shows below it.
void paintExpand(QPainter& painter, QSizeF size, const VeradPageTransitionMoment& m)
{
    painter.drawPixmap(QPointF(0, 0), m.lower);
    const VeradExpandFrame f = veradExpandFrame(m.animation, m.closing, m.origin, size, m.reduced, m.cardColor);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, f.clipped);
    if (f.clipped) {
        QPainterPath clip;
        clip.addRoundedRect(f.rect, f.radius, f.radius);
        painter.setClipPath(clip);
    }
    if (qAlpha(f.color) > 0)
        painter.fillRect(f.rect, QColor::fromRgba(f.color));
    painter.translate(f.rect.topLeft());
    painter.scale(f.scale, f.scale);
    painter.setOpacity(f.opacity);
    painter.drawPixmap(QPointF(0, 0), m.upper);
    // The cover carries its own alpha, so the page's opacity must not multiply it again.
    painter.setOpacity(1);
    if (f.cover > 0) {
        QColor cover = QColor::fromRgba(f.color);
        cover.setAlphaF(float(cover.alphaF() * std::clamp(f.cover, 0.0, 1.0)));
        painter.fillRect(QRectF(QPointF(0, 0), size), cover);
    }
    painter.restore();
}

} // namespace

// The smooth hint serves snapshots drawn at a scale or a fractional offset. It is set outside the
// save and restore of the painters, so it stays on the caller's painter.
void veradPaintPageTransition(QPainter& painter, QSizeF size, const VeradPageTransitionMoment& moment)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (moment.kind == VeradPageTransitionKind::expand)
        paintExpand(painter, size, moment);
    else
        paintSharedAxis(painter, size, moment);
}

} // namespace kavo
