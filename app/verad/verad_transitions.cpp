// The frames of the item and tab transitions.
#include "verad/verad_transitions.h"

#include <QEasingCurve>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

using std::chrono::milliseconds;

// Turns a progress value into a frame of opacity, shift, scale, turn and height share, then paints
// an item under that frame. The frame functions keep no state of their own, so the same progress
// and spec give the same frame. A delay is folded into the progress: veradEnterTiming returns a
// total time and the share of it spent waiting, and veradEnterFrame needs that same share to know
// when to start moving. Where a spec asks for reduced motion, shift, scale and turn stay at their
// defaults and the fade remains.
double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Just the input is clamped. A curve that overshoots can return values outside 0 to 1, so callers
// clamp again before using the result as an opacity.
double curveAt(VeradCurve curve, double t) { return veradEasingCurve(curve).valueForProgress(clamp01(t)); }

double easeOutCubic(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(clamp01(t));
}

// Left and right swap in a right-to-left layout: AlignLeft on a 40-wide item then gives x = 40.
// Without a vertical flag the anchor is at mid-height.
QPointF anchorOf(Qt::Alignment alignment, Qt::LayoutDirection direction, QSizeF size)
{
    const Qt::Alignment h = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
    const double x = h & Qt::AlignLeft ? 0 : h & Qt::AlignRight ? size.width() : size.width() / 2;
    const double y = alignment & Qt::AlignTop ? 0 : alignment & Qt::AlignBottom ? size.height() : size.height() / 2;
    return {x, y};
}

} // namespace

// A delay of 28 ms before 172 ms of motion gives a total of 200 and a fraction of 0.14. Negative
// times count as zero, reduced motion drops the wait and uses the spec's own duration, and a zero
// total avoids the division.
VeradEnterTiming veradEnterTiming(milliseconds delay, std::optional<milliseconds> duration, const VeradMotionSpec& spec)
{
    const milliseconds wait = spec.reduced ? milliseconds(0) : std::max(delay, milliseconds(0));
    const milliseconds own = spec.reduced || !duration ? spec.duration : std::max(*duration, milliseconds(0));
    const milliseconds total = wait + own;
    return {total, total.count() > 0 ? double(wait.count()) / double(total.count()) : 0.0};
}

VeradItemFrame veradEnterFrame(double v, double delayFraction, const VeradMotionSpec& spec)
{
    v = clamp01(v);
    double t = v;
    // Progress stays at 0 through the wait and is then stretched over the rest: with a fraction of
    // 0.14, v = 0.57 gives t = 0.5. A fraction of 1 or more would divide by zero or less, so it
    // jumps to the end at v = 1.
    if (delayFraction > 0)
        t = delayFraction >= 1 ? (v >= 1 ? 1 : 0) : clamp01((v - delayFraction) / (1 - delayFraction));
    VeradItemFrame frame;
    frame.opacity = clamp01(curveAt(VeradCurve::easeOut, t));
    if (!spec.reduced) {
        const double e = veradEasingCurve(spec.curve).valueForProgress(t);
        // The eased value is not clamped here, so an overshooting curve may carry the item past
        // full size and above its resting place. Halfway, e = 0.5 gives a scale of 0.92 and a
        // shift of 6 down.
        frame.scale = 0.84 + 0.16 * e;
        frame.offset = QPointF(0, (1 - e) * 12);
    }
    return frame;
}

VeradItemFrame veradFadeInFrame(double v, const VeradMotionSpec& spec)
{
    VeradItemFrame frame;
    frame.opacity = clamp01(curveAt(spec.curve, v));
    return frame;
}

VeradItemFrame veradGrowInFrame(double v)
{
    VeradItemFrame frame;
    // From v = 1 the frame keeps its defaults, so a finished item is painted without a clip.
    if (v < 1) {
        frame.heightShare = easeOutCubic(v);
        frame.clipped = true;
    }
    return frame;
}

double veradTabFade(double v, const VeradMotionSpec& spec)
{
    // Reduced motion fades linearly and leaves the spec's curve out.
    return spec.reduced ? clamp01(v) : clamp01(veradEasingCurve(spec.curve).valueForProgress(clamp01(v)));
}

VeradItemFrame veradTabFrame(double v, const VeradMotionSpec& spec)
{
    VeradItemFrame frame;
    frame.opacity = veradTabFade(v, spec);
    if (!spec.reduced)
        frame.offset = QPointF(0, (1 - veradEasingCurve(spec.curve).valueForProgress(clamp01(v))) * 8);
    return frame;
}

// At a = 1 both icons are upright and full size. At a = 0 the entering one stands at -45 degrees
// and the leaving one at +45, both at scale 0.4, so the swap seems to turn one way.
VeradItemFrame veradIconSwapFrame(double a, bool entering, const VeradMotionSpec& spec)
{
    VeradItemFrame frame;
    frame.opacity = clamp01(a);
    if (!spec.reduced) {
        frame.turns = (entering ? -0.125 : 0.125) * (1 - a);
        frame.scale = 0.4 + 0.6 * a;
    }
    return frame;
}

// Items start 14 ms apart up to index 5; later ones share its 70 ms, so a long list does not keep
// its end waiting. A negative index counts as 0.
milliseconds VeradStaggeredEntrance::delayOf(int index) { return milliseconds(14 * std::clamp(index, 0, 5)); }

VeradEnterTiming VeradStaggeredEntrance::timing(int index, const VeradMotionSpec& enterSpec)
{
    return veradEnterTiming(delayOf(index), kDuration, enterSpec);
}

// The painter applies the last transform first: the item is scaled about its anchor, turned about
// its centre, then shifted. Changing the order of these blocks changes where a turned or scaled
// item lands.
void veradPaintItem(QPainter& painter, const VeradItemFrame& frame, QSizeF size, Qt::Alignment alignment,
                    Qt::LayoutDirection direction, const std::function<void(QPainter&)>& paint)
{
    if (frame.opacity <= 0 || frame.heightShare <= 0)
        return;
    painter.save();
    // Multiplied into the present opacity, so nested fades combine: 0.5 inside 0.5 paints at 0.25.
    painter.setOpacity(painter.opacity() * frame.opacity);
    if (frame.clipped) {
        // The box takes heightShare of the item; the item's bottom edge sits on the box's bottom edge.
        const double shown = size.height() * frame.heightShare;
        // Clipped before any movement, so the window stays put while the item slides in it. At
        // height 40 and share 0.25 the window is 10 high and the item moves up 30, showing its
        // bottom quarter.
        painter.setClipRect(QRectF(0, 0, size.width(), shown), Qt::IntersectClip);
        painter.translate(0, shown - size.height());
    }
    painter.translate(frame.offset);
    if (frame.turns != 0) {
        painter.translate(size.width() / 2, size.height() / 2);
        painter.rotate(frame.turns * 360);
        painter.translate(-size.width() / 2, -size.height() / 2);
    }
    if (frame.scale != 1) {
        const QPointF anchor = anchorOf(alignment, direction, size);
        painter.translate(anchor);
        painter.scale(frame.scale, frame.scale);
        painter.translate(-anchor);
    }
    paint(painter);
    painter.restore();
}

// Fades by laying the cover colour over fully painted content, so the content itself is not drawn
// translucent.
void veradPaintFadeCover(QPainter& painter, const QRectF& rect, double opacity, QRgb color,
                         const std::function<void(QPainter&)>& paint)
{
    const double a = clamp01(opacity);
    const bool opaque = qAlpha(color) == 255;
    // Content at opacity 0 under an opaque cover would be hidden completely, so painting it is
    // skipped.
    if (a > 0 || !opaque)
        paint(painter);
    if (1 - a > 0) {
        // The cover fades as the content appears: an opaque colour at opacity 0.25 is laid on with
        // alpha 191.
        const int alpha = static_cast<int>(std::lround(qAlpha(color) * (1 - a)));
        painter.fillRect(rect, QColor(qRed(color), qGreen(color), qBlue(color), alpha));
    }
}

} // namespace kavo
