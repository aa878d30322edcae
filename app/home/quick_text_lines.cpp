#include "home/quick_text_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace kavo {

QStringList quickTextLines(const QString& text, const QFont& font, double width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines < 1) return lines;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const bool last = lines.size() + 1 == maxLines;
        // The last line takes the rest of the text; any other keeps its words, one too wide cut short.
        const QString shown = (last ? text.mid(line.textStart()).simplified() : text.mid(line.textStart(), line.textLength()).trimmed());
        lines.append(metrics.elidedText(shown, Qt::ElideRight, width));
        if (last) break;
    }
    layout.endLayout();
    return lines;
}

} // namespace kavo
