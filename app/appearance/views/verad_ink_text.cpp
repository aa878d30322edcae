// Text in the scope's ink.
#include "appearance/views/verad_ink_text.h"

#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kavo {

// Paints a single text in a theme colour, on one elided line or wrapped over several. textFont()
// supplies the font for both measuring and painting, so the size hints agree with what is drawn.
// The colour is looked up at each paint.
VeradInkText::VeradInkText(QString text, double size, int weight, VeradInk ink, bool wrap, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), weight_(weight), ink_(ink), wrap_(wrap)
{
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(wrap_);
    setSizePolicy(policy);
    veradWatchScopes(this);
}

void VeradInkText::setText(const QString& text)
{
    // An unchanged text costs neither a layout pass nor a repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

QFont VeradInkText::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(int(std::lround(size_)));
    font.setWeight(static_cast<QFont::Weight>(weight_));
    return font;
}

QSize VeradInkText::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // Rounded up with 2 px to spare, so the text is not elided at its preferred width.
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 2, int(std::ceil(metrics.height())) + 2};
}

QSize VeradInkText::minimumSizeHint() const { return {20, wrap_ ? heightForWidth(std::max(width(), 20)) : sizeHint().height()}; }

int VeradInkText::heightForWidth(int width) const
{
    if (!wrap_) return sizeHint().height();
    // The height of 10000 is only room to wrap in; the result is the height the wrapped lines take
    // up.
    const QRectF box = QFontMetricsF(textFont()).boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text_);
    return int(std::ceil(box.height())) + 2;
}

void VeradInkText::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.setFont(textFont());
    // Any value other than danger or secondary falls through to the plain ink.
    const QRgb color = ink_ == VeradInk::danger ? tokens.danger : ink_ == VeradInk::secondary ? tokens.inkSecondary : tokens.ink;
    painter.setPen(QColor::fromRgba(color));
    if (wrap_) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
        return;
    }
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(textFont()).elidedText(text_, Qt::ElideRight, width()));
}

} // namespace kavo
