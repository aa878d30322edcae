#include "conversation/wrapped_text_layout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// A line width no text reaches: each line of the text stays whole.
constexpr qreal kUnwrapped = 16777215;

} // namespace

WrappedTextLayout::WrappedTextLayout() = default;
WrappedTextLayout::~WrappedTextLayout() = default;

bool WrappedTextLayout::reproduces(const QString& text, const QFont& font)
{
    // Right-aligned lines are placed by a width the toolkit keeps to itself; U+009C separates length
    // variants, of which the toolkit shows the first that fits; a label expands tabs to its tab stops.
    return font.pixelSize() > 0 && !font.underline() && !font.overline() && !font.strikeOut() && !text.isRightToLeft() &&
           !text.contains(QChar(0x9C)) && !text.contains(QLatin1Char('\t'));
}

bool WrappedTextLayout::isLaidOut(const QString& text, const QFont& font, qreal lineWidth) const
{
    return layout_ && lineWidth_ == lineWidth && text_ == text && font_ == font;
}

void WrappedTextLayout::layOut(const QString& text, const QFont& font, qreal lineWidth)
{
    if (isLaidOut(text, font, lineWidth)) return;
    if (!layout_ || text_ != text || font_ != font) prepare(text, font);
    breakLines(lineWidth);
}

QSizeF WrappedTextLayout::sizeAt(const QString& text, const QFont& font, qreal lineWidth)
{
    if (layout_ && text_ == text && font_ == font) {
        for (const auto& [width, size] : sizes_)
            if (width == lineWidth) return size;
        if (const std::optional<QSizeF> whole = wholeAt(lineWidth)) {
            keep(lineWidth, *whole);
            return *whole;
        }
        // Lines of no width are measured, never painted: the kept lines stay for the widths that are.
        if (lineWidth == 0 && lineWidth_ == kUnwrapped) {
            const QSizeF size = measureApart(lineWidth);
            keep(lineWidth, size);
            return size;
        }
    }
    layOut(text, font, lineWidth);
    return size_;
}

std::optional<QSizeF> WrappedTextLayout::wholeAt(qreal lineWidth) const
{
    // One unwrapped line, as wide as the width at most, ending in a run the width could still break.
    if (lineWidth_ != kUnwrapped || lineWidth <= 0 || lineWidth >= kUnwrapped || layout_->lineCount() != 1) return std::nullopt;
    const QTextLine line = layout_->lineAt(0);
    if (line.naturalTextWidth() > lineWidth) return std::nullopt;
    const QString& text = layout_->text();
    // The toolkit weighs a glyph's overhang only near the line's end: this far from it, by the font's
    // largest overhang and an em more, a run never breaks the line.
    const qreal margin = std::abs(QFontMetricsF(font_).minRightBearing()) + QFontInfo(font_).pixelSize() + 1;
    if (line.naturalTextWidth() + margin <= lineWidth) return size_;
    // The line's break opportunities: where each run of it starts.
    std::vector<int> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        if (finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity) starts.push_back(int(at));
    // The latest run after a space that ends far enough from the width for nothing before it to break;
    // from there on the line's end is laid out by itself at what is left of the width.
    for (std::size_t i = starts.size(); i-- > 0;) {
        const int start = starts[i];
        int end = i + 1 < starts.size() ? starts[i + 1] : int(text.size());
        while (end > start && text.at(end - 1) == u' ') --end;
        if (text.at(start - 1) != u' ' || line.cursorToX(end) + margin > lineWidth) continue;
        const QString tail = text.mid(start);
        // The end must break where it does inside the whole line.
        QTextBoundaryFinder own(QTextBoundaryFinder::Line, tail);
        std::size_t next = i;
        for (qsizetype at = own.toNextBoundary(); at > 0 && at < tail.size(); at = own.toNextBoundary()) {
            if (!(own.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) continue;
            if (++next >= starts.size() || starts[next] != start + int(at)) return std::nullopt;
        }
        if (next + 1 != starts.size()) return std::nullopt;
        const qreal left = line.cursorToX(start);
        QTextLayout ending(tail, font_);
        ending.setTextOption(layout_->textOption());
        ending.beginLayout();
        QTextLine first = ending.createLine();
        first.setLineWidth(lineWidth - left);
        const bool whole = first.textLength() == tail.size() && !ending.createLine().isValid();
        const qreal width = left + first.naturalTextWidth();
        ending.endLayout();
        if (!whole) return std::nullopt;
        return QSizeF(width, size_.height());
    }
    return std::nullopt;
}

QSizeF WrappedTextLayout::measureApart(qreal lineWidth) const
{
    QTextLayout apart(layout_->text(), font_);
    apart.setTextOption(layout_->textOption());
    return breakInto(apart, lineWidth);
}

int WrappedTextLayout::unwrappedAdvance(const QString& text, const QFont& font)
{
    layOut(text, font, kUnwrapped);
    qreal widest = 0;
    for (int i = 0; i < layout_->lineCount(); ++i) widest = std::max(widest, layout_->lineAt(i).horizontalAdvance());
    return int(std::lround(widest));
}

QSizeF WrappedTextLayout::unwrappedSize(const QString& text, const QFont& font) { return sizeAt(text, font, kUnwrapped); }

void WrappedTextLayout::prepare(const QString& text, const QFont& font)
{
    text_ = text;
    font_ = font;
    // As the toolkit's text drawing prepares plain text: a line feed breaks the line, returns and tabs
    // are spaces.
    QString prepared = text;
    for (QChar& c : prepared) {
        if (c == u'\r' || c == u'\t') c = u' ';
        else if (c == u'\n') c = QChar::LineSeparator;
    }
    layout_ = std::make_unique<QTextLayout>(prepared, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout_->setTextOption(option);
    // Keeps the shaped glyphs past the end of the layout, for painting.
    layout_->setCacheEnabled(true);
    sizes_.clear();
}

void WrappedTextLayout::breakLines(qreal lineWidth)
{
    lineWidth_ = lineWidth;
    ++revision_;
    size_ = breakInto(*layout_, lineWidth);
    keep(lineWidth_, size_);
}

QSizeF WrappedTextLayout::breakInto(QTextLayout& layout, qreal lineWidth) const
{
    const QFontMetricsF metrics(font_);
    if (text_.isEmpty()) return QSizeF(0, metrics.height());
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max<qreal>(0, lineWidth));
        height += leading;
        // Every line starts on a whole pixel.
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(width, height);
}

void WrappedTextLayout::keep(qreal lineWidth, QSizeF size)
{
    constexpr std::size_t kKept = 4;
    for (const auto& [width, kept] : sizes_)
        if (width == lineWidth) return;
    if (sizes_.size() == kKept) sizes_.erase(sizes_.begin());
    sizes_.emplace_back(lineWidth, size);
}

void WrappedTextLayout::draw(QPainter& painter, const QRectF& rect) const
{
    if (!layout_ || text_.isEmpty()) return;
    const qreal top = rect.y() + (rect.height() - size_.height()) / 2;
    const bool spills = !rect.contains(QRectF(rect.x(), top, size_.width(), size_.height()));
    if (spills) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (int i = 0; i < layout_->lineCount(); ++i) layout_->lineAt(i).draw(&painter, QPointF(rect.x(), top));
    if (spills) painter.restore();
}

} // namespace kavo
