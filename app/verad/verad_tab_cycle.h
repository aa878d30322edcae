// Tab and Shift+Tab round a fixed list of stops: the next usable stop after the one that holds the keys.
#pragma once

#include <vector>

class QWidget;

namespace kavo {

// A stop Tab may land on: shown, enabled and taking Tab focus.
[[nodiscard]] bool veradTabUsable(const QWidget* widget);

// Moves the keys to the stop after (next) or before the one that is, or holds, the focused widget, going
// round at the ends; from outside every stop, to the first (next) or the last. Unusable stops are passed
// over. False when no stop is usable.
bool veradTabAround(const std::vector<QWidget*>& stops, bool next);

} // namespace kavo
