// The keyboard's way through the home: its regions in a fixed order (the rail, the list, the
// conversation, ...), each region's stops in the window's focus chain order, and only stops a person can
// see; Qt's own chain follows the order in which widgets were made.
#pragma once

#include <vector>

class QWidget;

namespace kavo {

// The stop after (or before) the focus, going round: a stop counts for the first region that holds it.
// None when the focus lies in no region or no region has a stop.
[[nodiscard]] QWidget* nextHomeStop(const std::vector<QWidget*>& regions, const QWidget* focus, bool next);

} // namespace kavo
