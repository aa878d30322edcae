/*
 * Sets the palette's WindowText colour and makes that role the widget's foreground, leaving other
 * roles alone; null is ignored.
 */
#include "verad/verad_text_color.h"

#include <QPalette>
#include <QWidget>

namespace kavo {

void veradSetTextColor(QWidget* widget, QRgb color)
{
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    widget->setPalette(palette);
    widget->setForegroundRole(QPalette::WindowText);
}

} // namespace kavo
