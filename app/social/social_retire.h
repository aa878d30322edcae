// Taking a widget out of a page that may be running its own signal (a Retry button that reloads the list it
// stands in): it leaves its layout and its parent at once and is deleted when the event loop comes back.
#pragma once

#include <QLayout>
#include <QWidget>

namespace kavo {

inline void retireWidget(QWidget*& widget)
{
    if (!widget) return;
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout()) parent->layout()->removeWidget(widget);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
    widget = nullptr;
}

} // namespace kavo
