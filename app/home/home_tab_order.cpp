/*
 * Finds the next keyboard stop by walking the window's focus chain once, sorting the stops into
 * one bucket per region, joining the buckets and stepping from the focus with wraparound. A
 * bucket's index is the region's place in the caller's list, so that list alone sets the order
 * between regions. Nothing is kept between calls.
 */
#include "home/home_tab_order.h"

#include <QWidget>

#include <algorithm>

namespace kavo {
namespace {

// Shown, enabled, taking Tab, and not clipped away (a row scrolled out of its view is no stop).
bool seenStop(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() && !widget->isWindow()
           && !widget->visibleRegion().isEmpty();
}

int regionOf(const std::vector<QWidget*>& regions, const QWidget* widget)
{
    // Null entries are skipped, so a caller may leave a slot empty; of nested regions the earlier
    // one wins.
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (regions[i] && (regions[i] == widget || regions[i]->isAncestorOf(widget))) return int(i);
    return -1;
}

} // namespace

QWidget* nextHomeStop(const std::vector<QWidget*>& regions, const QWidget* focus, bool next)
{
    if (!focus || regionOf(regions, focus) < 0) return nullptr;
    std::vector<std::vector<QWidget*>> byRegion(regions.size());
    QWidget* window = focus->window();
    // The chain is a ring, so the walk ends on coming back to the window.
    for (QWidget* at = window->nextInFocusChain(); at && at != window; at = at->nextInFocusChain()) {
        const int region = regionOf(regions, at);
        if (region >= 0 && seenStop(at)) byRegion[std::size_t(region)].push_back(at);
    }
    std::vector<QWidget*> stops;
    for (const std::vector<QWidget*>& region : byRegion) stops.insert(stops.end(), region.begin(), region.end());
    if (stops.empty()) return nullptr;
    const auto at = std::find(stops.begin(), stops.end(), focus);
    const auto count = std::ptrdiff_t(stops.size());
    // A focus inside a region may itself be no stop, for example one that takes clicks but not
    // Tab; it then enters at an end.
    if (at == stops.end()) return next ? stops.front() : stops.back();
    const std::ptrdiff_t index = at - stops.begin();
    // Adding count - 1 steps back without a negative remainder: with 3 stops, back from index 0
    // gives (0 + 2) % 3 = 2.
    return stops[std::size_t((index + (next ? 1 : count - 1)) % count)];
}

} // namespace kavo
