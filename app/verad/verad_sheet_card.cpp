/*
 * Paints the card and its optional handle, reading radius and colours from the widget's theme
 * scope at each paint.
 */
#include "verad/verad_sheet_card.h"

#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo {

void VeradSheetCard::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = theme.looks.sheetRadius;
    QPainterPath path;
    // Extended below by the radius, so the bottom corners round off outside the widget: height 300
    // and radius 20 reach 320.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
    painter.fillPath(path, QColor::fromRgba(theme.looks.sheetColor));
    if (!handle_) return;
    QPainterPath handle;
    handle.addRoundedRect(QRectF((width() - 36) / 2.0, 10, 36, 4), 2, 2);
    painter.fillPath(handle, QColor::fromRgba(theme.looks.sheetHandle));
}

} // namespace kavo
