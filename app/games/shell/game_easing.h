// The ease-out cubic of the game screens' short motions (a move sliding, a strip scrolling, a page
// turning): the cubic Bézier with the control points (0.215, 0.61) and (0.355, 1.0).
#pragma once

#include <QEasingCurve>

namespace kavo {

[[nodiscard]] QEasingCurve gameEaseOutCubic();

} // namespace kavo
