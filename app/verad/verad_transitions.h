// Item and tab transitions as pure functions of their progress: what an entering, fading, growing or
// swapping item looks like at one moment (opacity, offset, scale, rotation, height share and clip), and
// the painting of an item through such a frame, so a list delegate can animate its rows without one
// widget per row. The widget wrappers in verad_transition_widgets.h run the same functions.
#pragma once

#include "verad/verad_motion.h"

#include <QPointF>
#include <QtGui/qrgb.h>

#include <chrono>
#include <functional>
#include <optional>

class QPainter;
class QRectF;
class QSizeF;

namespace kavo {

struct VeradItemFrame {
    double opacity = 1;
    double scale = 1;        // around the alignment point
    QPointF offset;          // logical pixels, after scaling
    double turns = 0;        // rotation around the centre, clockwise
    double heightShare = 1;  // the part of its height the item takes in the layout
    bool clipped = false;    // shows only its lower heightShare, revealed from the bottom edge up
    friend bool operator==(const VeradItemFrame&, const VeradItemFrame&) = default;
};

// How an entrance is timed: the controller runs delay + duration and the item moves in the part of it
// after delayFraction.
struct VeradEnterTiming {
    std::chrono::milliseconds total{0};
    double delayFraction = 0;
    friend bool operator==(const VeradEnterTiming&, const VeradEnterTiming&) = default;
};

// Under a reduced spec the delay is dropped and the spec's own duration used; with no duration given
// the spec's duration is used.
[[nodiscard]] VeradEnterTiming veradEnterTiming(std::chrono::milliseconds delay,
                                                std::optional<std::chrono::milliseconds> duration,
                                                const VeradMotionSpec& spec);
// v is the run's linear progress 0..1: fades in with ease-out after the delay; unless reduced also grows
// from 0.84 and rises 12 px along the spec's curve (a spring slightly overshoots).
[[nodiscard]] VeradItemFrame veradEnterFrame(double v, double delayFraction, const VeradMotionSpec& spec);
// Opacity along the spec's curve.
[[nodiscard]] VeradItemFrame veradFadeInFrame(double v, const VeradMotionSpec& spec);
// Takes ease-out-cubic(v) of its height, clipped to its lower part, until v reaches 1.
[[nodiscard]] VeradItemFrame veradGrowInFrame(double v);
inline constexpr std::chrono::milliseconds kVeradGrowInDuration{160};
// Tab content: the cover's opacity runs along the spec's curve (linear when reduced), clamped; unless
// reduced the content rises 8 px with it.
[[nodiscard]] double veradTabFade(double v, const VeradMotionSpec& spec);
[[nodiscard]] VeradItemFrame veradTabFrame(double v, const VeradMotionSpec& spec);
// One of two glyphs of a swap at its own animation value a (the spec's curve already applied): fades and,
// unless reduced, grows from 0.4 and turns from an eighth of a turn back (entering) or on (leaving).
[[nodiscard]] VeradItemFrame veradIconSwapFrame(double a, bool entering, const VeradMotionSpec& spec);

// The staggered entrance of list rows: 14 ms per row up to row 5; rows from 32 on do not animate.
struct VeradStaggeredEntrance final {
    VeradStaggeredEntrance() = delete;
    static constexpr std::chrono::milliseconds kDuration{140};
    static constexpr int kAnimatedRows = 32;
    [[nodiscard]] static std::chrono::milliseconds delayOf(int index);
    [[nodiscard]] static bool animates(int index, bool animate) { return animate && index < kAnimatedRows; }
    [[nodiscard]] static VeradEnterTiming timing(int index, const VeradMotionSpec& enterSpec);
};

// Paints an item of the given size through a frame; the scale grows around the alignment point (leading
// and trailing resolved against the direction), the clip keeps the lower part. Nothing is painted at
// opacity 0.
void veradPaintItem(QPainter& painter, const VeradItemFrame& frame, QSizeF size, Qt::Alignment alignment,
                    Qt::LayoutDirection direction, const std::function<void(QPainter&)>& paint);

// A fade without an offscreen layer, exact over an opaque background of the colour: the content is
// painted unless it is fully faded in front of an opaque colour, then the colour covers the rect at
// (1 − opacity) of its alpha.
void veradPaintFadeCover(QPainter& painter, const QRectF& rect, double opacity, QRgb color,
                         const std::function<void(QPainter&)>& paint);

} // namespace kavo
