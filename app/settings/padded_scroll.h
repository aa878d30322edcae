// A vertically scrolling view of one child with padding around it, on whatever is behind it.
#pragma once

#include <QMargins>

class QScrollArea;
class QWidget;

namespace kavo {

// The scroll view takes the child.
[[nodiscard]] QScrollArea* paddedScroll(QWidget* child, QMargins padding);

} // namespace kavo
