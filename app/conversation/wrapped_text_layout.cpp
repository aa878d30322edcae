#include "conversation/wrapped_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace kavo {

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
    text_ = text;
    font_ = font;
    lineWidth_ = lineWidth;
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
    layout_->setCacheEnabled(true);
    const QFontMetricsF metrics(font);
    if (prepared.isEmpty()) {
        size_ = QSizeF(0, metrics.height());
        return;
    }
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal width = 0;
    layout_->beginLayout();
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
    layout_->endLayout();
    size_ = QSizeF(width, height);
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
