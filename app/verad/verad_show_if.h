// Shows or hides a widget by a condition without ever showing it as a window of its own: a widget that
// has no parent yet stays as it is made (a layout shows it once it is placed), a hidden one stays hidden.
#pragma once

#include <QWidget>

namespace kavo {

inline void veradShowIf(QWidget* widget, bool shown)
{
    if (!shown) widget->hide();
    else if (widget->parentWidget() != nullptr) widget->show();
}

} // namespace kavo
