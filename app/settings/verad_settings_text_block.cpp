// Wrapping, limiting and painting of the settings views' texts.
#include "settings/verad_settings_text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavo {
namespace {

struct Line {
    QString text;
    double width = 0;
};

// The lines of the text at the width; the last allowed line takes the rest, cut with an ellipsis.
std::vector<Line> linesOf(const VeradTextBlock& block, double width)
{
    // Empty text or a width of zero or less yields no lines, so the line count and height are 0
    // and nothing is painted.
    std::vector<Line> lines;
    if (block.text.isEmpty() || width <= 0) return lines;
    const QFontMetricsF metrics(block.font);
    // A line feed starts a new line.
    QString source = block.text;
    // QTextLayout breaks at a line separator but not at a plain line feed. The swap is one
    // character for one, so the positions used below still index the source.
    source.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(source, block.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With maxLines 2, the second line is the last: one line is stored and 1 + 1 == 2.
        const bool last = block.maxLines && int(lines.size()) + 1 == *block.maxLines;
        if (last && line.textStart() + line.textLength() < source.size()) {
            // The remaining text may hold further line separators; simplified() turns them into
            // single spaces, so the elided text stays on one line.
            const QString rest = source.mid(line.textStart()).simplified();
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            lines.push_back({elided, metrics.horizontalAdvance(elided)});
            break;
        }
        // Trimming drops the space or separator at which the line broke.
        const QString text = source.mid(line.textStart(), line.textLength()).trimmed();
        lines.push_back({text, std::min(width, line.naturalTextWidth())});
        if (last) break;
    }
    layout.endLayout();
    return lines;
}

double lineHeight(const QFont& font)
{
    // Whole pixels per line; height() and paint() share this step, so the painted lines fill
    // exactly the measured height.
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

int VeradTextBlock::lineCount(double width) const { return int(linesOf(*this, width).size()); }

double VeradTextBlock::height(double width) const { return lineCount(width) * lineHeight(font); }

double VeradTextBlock::usedWidth(double width) const
{
    double used = 0;
    for (const Line& line : linesOf(*this, width)) used = std::max(used, line.width);
    return std::ceil(std::min(used, width));
}

double VeradTextBlock::widestWord() const
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    // Only spaces and line feeds part words here, so a hyphenated word is measured whole.
    for (const QString& word : QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return std::ceil(widest);
}

int VeradTextBlock::wholeLineCount(double width) const
{
    // A copy loses the limit, so this block stays as it was; a result above lineCount() means the
    // limit cuts text off.
    VeradTextBlock unlimited = *this;
    unlimited.maxLines.reset();
    return unlimited.lineCount(width);
}

void VeradTextBlock::paint(QPainter& painter, const QPointF& topLeft, double width, Qt::LayoutDirection direction) const
{
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    const double step = lineHeight(font);
    double y = topLeft.y();
    const bool end = (alignment & Qt::AlignTrailing) || (alignment & Qt::AlignRight);
    for (const Line& line : linesOf(*this, width)) {
        // Leading text goes left in left-to-right and right in right-to-left; trailing or right
        // alignment swaps both. Right-to-left with trailing gives true != true, so the line starts
        // at the left.
        const bool right = (direction == Qt::RightToLeft) != end;
        const double x = right ? topLeft.x() + width - line.width : topLeft.x();
        // The spare pixel leaves room for rounding, since drawText clips at its rectangle.
        painter.drawText(QRectF(x, y, line.width + 1, step), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         line.text);
        y += step;
    }
    painter.restore();
}

} // namespace kavo
