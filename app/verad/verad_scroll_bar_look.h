// The design system's scroll bar: a slim rounded thumb on a clear track, without arrow buttons, in the
// ink of the nearest theme scope; wider and darker while hovered or dragged.
#pragma once

#include <QRect>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;
class QWidget;

namespace kavo {

inline constexpr int kVeradScrollBarExtent = 10;

// The rectangle of one part of the bar (groove, slider, the pages beside it; the arrow buttons are empty).
[[nodiscard]] QRect veradScrollBarRect(const QStyleOptionSlider& option, QStyle::SubControl part);
void veradPaintScrollBar(const QStyleOptionSlider& option, QPainter& painter, const QWidget* widget);

} // namespace kavo
