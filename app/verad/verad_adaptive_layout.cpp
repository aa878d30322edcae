// Layout arithmetic over the view's size and display features.
#include "verad/verad_adaptive_layout.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace kavo {

// Turns sizes and fold bounds into layout decisions with pure functions that keep no state, so
// equal input gives equal results. VeradAdaptiveLayout::resolve gathers the width class, the short
// flag and the hinge; that hinge can then be passed to veradAvoidHinge and veradPaneSplit, which
// expect their areas in the same view coordinates as its bounds. The upper limits of the classes
// are exclusive: 599.5 is compact and 600 is medium.
VeradWidthClass veradWidthClassOf(double width)
{
    if (width < 600)
        return VeradWidthClass::compact;
    if (width < 840)
        return VeradWidthClass::medium;
    if (width < 1200)
        return VeradWidthClass::expanded;
    return VeradWidthClass::large;
}

QString veradWidthClassText(VeradWidthClass widthClass)
{
    // Indexed by the enum's value, so the names must keep the order of VeradWidthClass.
    static const char* const names[] = {"compact", "medium", "expanded", "large"};
    return QStringLiteral("VeradWidthClass.") + QLatin1String(names[static_cast<int>(widthClass)]);
}

QString veradNavigationKindText(VeradNavigationKind kind)
{
    return kind == VeradNavigationKind::rail ? QStringLiteral("VeradNavigationKind.rail")
                                             : QStringLiteral("VeradNavigationKind.bar");
}

QString VeradHinge::toString() const
{
    return QStringLiteral("VeradHinge(%1, QRectF(%2, %3, %4, %5), occluding: %6)")
        .arg(vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"))
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(bounds.width())
        .arg(bounds.height())
        .arg(occluding ? QStringLiteral("true") : QStringLiteral("false"));
}

QString VeradPaneSplit::toString() const
{
    return QStringLiteral("VeradPaneSplit(%1, gap: %2, onHinge: %3)")
        .arg(listWidth)
        .arg(gap)
        .arg(onHinge ? QStringLiteral("true") : QStringLiteral("false"));
}

VeradAdaptiveLayout VeradAdaptiveLayout::resolve(QSizeF size, const std::vector<VeradDisplayFeature>& displayFeatures)
{
    // A height of exactly 480 is not short.
    return {size, veradWidthClassOf(size.width()), size.height() < 480, veradHingeOf(size, displayFeatures)};
}

VeradNavigationKind VeradAdaptiveLayout::navigation() const
{
    // A window of 560 × 400 is compact but short, so it gets the rail; 400 × 800 gets the bar.
    return widthClass != VeradWidthClass::compact || isShort ? VeradNavigationKind::rail : VeradNavigationKind::bar;
}

std::optional<VeradHinge> veradHingeOf(QSizeF size, const std::vector<VeradDisplayFeature>& features)
{
    const double w = size.width();
    const double h = size.height();
    for (const VeradDisplayFeature& feature : features) {
        using Type = VeradDisplayFeature::Type;
        if (feature.type != Type::fold && feature.type != Type::hinge)
            continue;
        const QRectF& b = feature.bounds;
        bool vertical;
        // A band must reach both opposite edges, with 1 unit of tolerance for inexact bounds, and
        // lie strictly inside in the other direction, so one along the view's edge splits nothing.
        // In a view of 800 × 600, a band from x 390 to 410 over the full height is vertical and 20
        // thick.
        if (b.top() <= 1 && b.bottom() >= h - 1 && b.left() > 0 && b.right() < w)
            vertical = true;
        else if (b.left() <= 1 && b.right() >= w - 1 && b.top() > 0 && b.bottom() < h)
            vertical = false;
        else
            continue;
        const double thickness = vertical ? b.right() - b.left() : b.bottom() - b.top();
        // Only a fold without thickness that is not half opened lets content lie across it.
        const bool occluding = feature.type == Type::hinge || thickness > 0 ||
                               feature.posture == VeradDisplayFeature::Posture::halfOpened;
        return VeradHinge{b, vertical, occluding};
    }
    return std::nullopt;
}

QRectF veradAvoidHinge(const QRectF& rect, const std::optional<VeradHinge>& hinge)
{
    if (!hinge || !hinge->occluding)
        return rect;
    const QRectF& band = hinge->bounds;
    if (hinge->vertical) {
        // Only a band strictly inside the rect divides it. For a rect from 0 to 800 and a band
        // from 500 to 520 the parts are 500 and 280 wide, so the left one is returned; equal parts
        // also give the left.
        if (band.left() > rect.left() && band.right() < rect.right()) {
            const QRectF leftPart(QPointF(rect.left(), rect.top()), QPointF(band.left(), rect.bottom()));
            const QRectF rightPart(QPointF(band.right(), rect.top()), QPointF(rect.right(), rect.bottom()));
            return leftPart.width() >= rightPart.width() ? leftPart : rightPart;
        }
        return rect;
    }
    if (band.top() > rect.top() && band.bottom() < rect.bottom())
        return QRectF(QPointF(rect.left(), rect.top()), QPointF(rect.right(), band.top()));
    return rect;
}

VeradPaneSplit veradPaneSplit(const std::optional<VeradHinge>& hinge, double left, double width)
{
    if (hinge && hinge->vertical) {
        const QRectF& band = hinge->bounds;
        const double right = left + width;
        if (band.left() > left && band.right() < right) {
            const double before = band.left() - left;
            const double after = right - band.right();
            // An occluding hinge sets the split however narrow the panes become; a flat fold does
            // so only if the list gets 280 and the detail 320. Otherwise the split below ignores
            // the fold.
            if (hinge->occluding || (before >= 280 && after >= 320))
                return {before, band.right() - band.left(), true};
        }
    }
    // The half-width limit comes last and can go below 360: a width of 1000 gives 360, 1100 gives
    // 396, 1200 gives 400 and 600 gives 300.
    const double list = std::min(std::clamp(width * 0.36, 360.0, 400.0), width / 2);
    return {list, 0, false};
}

double veradReadablePadding(double maxWidth)
{
    // Infinity would otherwise yield infinite padding; NaN takes this exit too.
    if (!std::isfinite(maxWidth))
        return 0;
    // A width of 1000 gives 140 on each side, and 720 or less gives 0.
    return std::max(0.0, (maxWidth - kVeradReadableMaxWidth) / 2);
}

double veradBoardExtent(const std::optional<QSizeF>& boardSpace, const VeradViewInsets& view,
                        const VeradBoardOptions& options)
{
    double available;
    if (boardSpace) {
        const double kept = std::max(0.0, options.reserved - 64);
        // With the default reserve of 120, kept is 56, so a space of 400 × 500 offers min(400,
        // 444) = 400.
        available = std::min(boardSpace->width(), boardSpace->height() - kept);
    } else {
        available = view.viewHeight - (view.safeTop + view.safeBottom) - view.keyboardBottom - options.reserved;
    }
    const double extent = std::max(options.minExtent, available);
    // The maximum is applied after the minimum and wins if the two conflict; the minimum can make
    // the side larger than the available room.
    return options.maxExtent ? std::min(*options.maxExtent, extent) : extent;
}

int veradGameHallColumns(double contentWidth, double viewWidth)
{
    // Written as a negation so that NaN also ends in one column.
    if (!(contentWidth >= 300))
        return 1;
    int cap = 5;
    switch (veradWidthClassOf(viewWidth)) {
    case VeradWidthClass::compact: cap = 2; break;
    case VeradWidthClass::medium: cap = 3; break;
    case VeradWidthClass::expanded: cap = 4; break;
    case VeradWidthClass::large: cap = 5; break;
    }
    // Only the comparison with the cap matters, so a huge width never reaches an integer cast.
    const double fitting = std::max(1.0, std::floor((contentWidth + 12) / 152));
    // A content width of 700 fits floor(712 / 152) = 4 columns, which a medium window caps at 3.
    return fitting < cap ? static_cast<int>(fitting) : cap;
}

} // namespace kavo
