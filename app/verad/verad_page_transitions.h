// Page transitions as pure functions of the route animations: the shared-axis slide and fade of an
// ordinary page push, the expansion of a page out of the card that opened it, and the painting of two
// page snapshots through either of them.
#pragma once

#include <QPixmap>
#include <QRectF>
#include <QtGui/qrgb.h>

#include <functional>
#include <optional>

class QPainter;

namespace kavo {

// One page of a shared-axis transition: a horizontal offset as a fraction of the page's width and an
// opacity (for a covered page, the opacity of its content over the backdrop colour).
struct VeradPageFrame {
    double offset = 0;
    double opacity = 1;
    friend bool operator==(const VeradPageFrame&, const VeradPageFrame&) = default;
};

// The entering page at its route animation a (0 hidden, 1 shown): slides in from 0.3 of its width to
// the right and is opaque after 60 %; under reduced motion it only fades, opaque after 3/7.
// linear: a user gesture drives the navigator, so the curves are linear.
[[nodiscard]] VeradPageFrame veradSharedAxisEntering(double a, bool reduced, bool linear = false);
// The page under it at the secondary animation s (0 uncovered, 1 covered): slides 0.3 of its width to
// the left while its content fades into the backdrop over the first 75 %; still under reduced motion.
[[nodiscard]] VeradPageFrame veradSharedAxisCovered(double s, bool reduced, bool linear = false);

// The expanding page at one moment: its rectangle in view coordinates, the page scale around that
// rectangle's top-left corner, the clip's corner radius, the page's opacity and the card colour painted
// over it at the cover amount.
struct VeradExpandFrame {
    QRectF rect;
    double scale = 1;
    double radius = 0;
    double opacity = 1;
    QRgb color = 0;     // the card colour filling the clip; transparent when only fading
    double cover = 0;   // share of the card colour over the page
    bool clipped = false;
};

inline constexpr double kVeradExpandRadius = 24;

// v is the route animation; closing is true while the route animation runs in reverse (a pop), so the
// page shrinks fast first and slows into the card. Without an origin, an empty one or under reduced
// motion the page only fades.
[[nodiscard]] VeradExpandFrame veradExpandFrame(double v, bool closing, std::optional<QRectF> origin, QSizeF view,
                                                bool reduced, QRgb color);

// Keeps the card's last known rectangle, so the page grows from it, and later shrinks into it, when the
// card is no longer laid out.
class VeradExpandOrigin final {
public:
    using Provider = std::function<std::optional<QRectF>()>;
    explicit VeradExpandOrigin(Provider provider = {}) : provider_(std::move(provider)) {}
    // Asks the provider; keeps the last answer when it gives none.
    std::optional<QRectF> live();
    [[nodiscard]] std::optional<QRectF> last() const { return last_; }

private:
    Provider provider_;
    std::optional<QRectF> last_;
};

enum class VeradPageTransitionKind { sharedAxis, expand };

// Everything one painted moment of a page transition needs: the snapshot of the page that stays below
// and of the page that enters (push) or leaves (pop), the upper route's animation value and its
// direction.
struct VeradPageTransitionMoment {
    VeradPageTransitionKind kind = VeradPageTransitionKind::sharedAxis;
    QPixmap lower;
    QPixmap upper;
    double animation = 1;  // of the upper route: 0 hidden, 1 shown
    bool closing = false;  // the upper route is being popped
    bool reduced = false;
    QRgb backdrop = 0;     // the page background colour
    std::optional<QRectF> origin; // expand: where the card is
    QRgb cardColor = 0;           // expand: the card's colour
};

// Paints the moment over the size, from the top-left corner.
void veradPaintPageTransition(QPainter& painter, QSizeF size, const VeradPageTransitionMoment& moment);

} // namespace kavo
