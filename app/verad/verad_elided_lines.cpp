#include "verad/verad_elided_lines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace kavo {

QStringList elidedLines(const QString& text, const QFont& font, double width, int maxLines, VeradWideWord wide)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines < 1) return lines;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            // The last line takes the rest, cut with an ellipsis.
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
        lines.append(wide == VeradWideWord::elided ? metrics.elidedText(shown, Qt::ElideRight, width) : shown);
    }
    layout.endLayout();
    return lines;
}

double drawElidedLines(QPainter& painter, const QRectF& box, const QStringList& lines, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(painter.font());
    double y = box.top();
    for (const QString& line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), int(alignment | Qt::AlignVCenter), line);
        y += metrics.height();
    }
    return y - box.top();
}

} // namespace kavo
