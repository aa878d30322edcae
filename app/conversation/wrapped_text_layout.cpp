#include "conversation/wrapped_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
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
    return holds(text, font) && lineWidth_ == lineWidth;
}

void WrappedTextLayout::layOut(const QString& text, const QFont& font, qreal lineWidth)
{
    if (isLaidOut(text, font, lineWidth)) {
        restore();
        return;
    }
    if (!holds(text, font)) prepare(text, font);
    breakLines(lineWidth);
}

QSizeF WrappedTextLayout::sizeAt(const QString& text, const QFont& font, qreal lineWidth)
{
    if (!holds(text, font) || lineWidth_ < 0) {
        layOut(text, font, lineWidth);
        return size_;
    }
    for (const auto& [width, size] : sizes_)
        if (width == lineWidth) return size;
    const QSizeF size = breakAt(lineWidth);
    keep(lineWidth, size);
    return size;
}

int WrappedTextLayout::unwrappedAdvance(const QString& text, const QFont& font)
{
    if (!holds(text, font)) layOut(text, font, kUnwrapped);
    if (!unwrappedAdvance_) {
        keep(kUnwrapped, breakAt(kUnwrapped));
        qreal widest = 0;
        for (int i = 0; i < layout_->lineCount(); ++i) widest = std::max(widest, layout_->lineAt(i).horizontalAdvance());
        unwrappedAdvance_ = int(std::lround(widest));
    }
    return *unwrappedAdvance_;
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
    // Keeps the shaped glyphs with the lines, for painting and for breaking them again. The layout is
    // never ended: lines are cleared and made anew on the glyphs it has shaped.
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    brokenAt_ = -1;
    unwrappedAdvance_.reset();
    sizes_.clear();
}

void WrappedTextLayout::breakLines(qreal lineWidth)
{
    lineWidth_ = lineWidth;
    ++revision_;
    size_ = breakAt(lineWidth);
    keep(lineWidth_, size_);
}

void WrappedTextLayout::restore() const
{
    if (lineWidth_ >= 0) (void)breakAt(lineWidth_);
}

QSizeF WrappedTextLayout::breakAt(qreal lineWidth) const
{
    if (brokenAt_ == lineWidth) return brokenSize_;
    const QFontMetricsF metrics(font_);
    brokenAt_ = lineWidth;
    if (text_.isEmpty()) return brokenSize_ = QSizeF(0, metrics.height());
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal width = 0;
    layout_->clearLayout();
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max<qreal>(0, lineWidth));
        height += leading;
        // Every line starts on a whole pixel.
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
    }
    return brokenSize_ = QSizeF(width, height);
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
    if (!layout_ || text_.isEmpty() || lineWidth_ < 0) return;
    restore();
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
