#include "verad/verad_elided_lines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace kavo {

namespace {

// The rest of the text on one line: whole when it fits, else cut where the ellipsis goes.
QString lastLine(const QString& rest, const QFontMetricsF& metrics, double width, VeradEllipsis ellipsis)
{
    const QString atLetter = metrics.elidedText(rest, Qt::ElideRight, width);
    if (ellipsis == VeradEllipsis::atLetter || atLetter == rest) return atLetter;
    const QString mark(QChar(0x2026));
    QString words;
    for (const QString& word : rest.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = words.isEmpty() ? word : words + u' ' + word;
        if (metrics.horizontalAdvance(longer + mark) > width) break;
        words = longer;
    }
    return words.isEmpty() ? atLetter : words + mark;
}

} // namespace

VeradElidedLines elideLines(const QString& text, const QFont& font, double width, int maxLines, VeradWideWord wide,
                            VeradEllipsis ellipsis)
{
    VeradElidedLines result;
    QStringList& lines = result.lines;
    if (text.isEmpty()) return result;
    if (width <= 0 || maxLines < 1) {
        result.cut = true;
        return result;
    }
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
            lines.append(lastLine(rest, metrics, width, ellipsis));
            result.cut = result.cut || lines.last() != rest;
            break;
        }
        const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
        lines.append(wide == VeradWideWord::elided ? metrics.elidedText(shown, Qt::ElideRight, width) : shown);
        result.cut = result.cut || lines.last() != shown;
    }
    layout.endLayout();
    return result;
}

QStringList elidedLines(const QString& text, const QFont& font, double width, int maxLines, VeradWideWord wide,
                        VeradEllipsis ellipsis)
{
    return elideLines(text, font, width, maxLines, wide, ellipsis).lines;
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
