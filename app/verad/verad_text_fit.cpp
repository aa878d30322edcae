// Scaled fonts and elided lines.
#include "verad/verad_text_fit.h"

#include "verad/verad_view_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kavo {

QFont veradScaledFont(const VeradTextStyle& style, double scale)
{
    QFont font = style.font();
    // Pixel sizes are whole numbers above 0 in Qt, so the result is rounded and held at 1 or more:
    // 14 at scale 1.25 is 17.5 and becomes 18.
    font.setPixelSize(std::max(1, int(std::lround(style.size * scale))));
    return font;
}

QFont veradContextFont(const QObject* context, const VeradTextStyle& style)
{
    return veradScaledFont(style, VeradViewScope::textScaleOf(context));
}

QFont veradPlainFont(double size, int weight, double scale)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(size * scale))));
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

void veradDrawElided(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text)
{
    // Measures with the painter's own font, so set that before the call. A box of negative width
    // counts as 0 wide.
    const QFontMetricsF metrics(painter.font());
    const QString line = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, box.width()));
    painter.drawText(box, int(alignment) | Qt::TextSingleLine, line);
}

} // namespace kavo
