// Work that waits until the page of a context stands still: while the navigator the context sits in is
// moving pages, the work runs after that transition (and any that follows it) has ended.
#pragma once

#include <functional>

class QWidget;

namespace kavo {

// Runs callback now when no navigator above the context is in a transition; otherwise after the
// transition ends, checked again then, unless the context is gone by then.
void whenRouteStill(QWidget* context, std::function<void()> callback);

// The page of the context is the top route of its navigator (true outside a navigator).
[[nodiscard]] bool veradRouteIsCurrent(const QWidget* context);
// The context has a navigator and its page is not the top route.
[[nodiscard]] bool veradRouteIsCovered(const QWidget* context);

} // namespace kavo
