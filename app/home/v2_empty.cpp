// The empty state view.
#include "home/v2_empty.h"

#include "home/brand_images.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>

namespace kavo {

namespace {

// Paints a picture over wrapped text as one block, centred in the widget less a clear margin. The
// image is kept between paints and loaded again only when it is null or the painter's pixel ratio
// has changed. The size hint and the painting both take their font from emptyFont, so they measure
// with the same metrics.
constexpr int kClear = 32;
constexpr int kGap = 18;

QFont emptyFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

V2Empty::V2Empty(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setObjectName(QStringLiteral("empty-state"));
    setAccessibleName(text_);
    veradWatchScopes(this);
}

void V2Empty::setText(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    update();
}

QSize V2Empty::sizeHint() const
{
    const QFontMetrics metrics(emptyFont(this));
    // The hint takes the text as one unwrapped line. For a text 100 px wide the width is max(144,
    // 100) + 2 * 32 = 208.
    return {std::max(kMascot, metrics.horizontalAdvance(text_)) + 2 * kClear,
            kMascot + kGap + metrics.height() + 2 * kClear};
}

void V2Empty::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double ratio = paintPixelRatio(painter);
    if (mascot_.isNull() || ratio != ratio_) {
        ratio_ = ratio;
        mascot_ = brandImage(kMascotAsset, kMascot, ratio);
    }
    const QRect area = rect().adjusted(kClear, kClear, -kClear, -kClear);
    const QFont font = emptyFont(this);
    const QFontMetrics metrics(font);
    // The height of 10000 only leaves room for the wrapping; what counts below is the height of
    // the box that comes back.
    const QRect textBox = metrics.boundingRect(QRect(0, 0, area.width(), 10000), Qt::AlignHCenter | Qt::TextWordWrap, text_);
    const int height = kMascot + kGap + textBox.height();
    // An area lower than the block keeps the block at the top margin instead of moving it above.
    // In a widget 300 px high with 20 px of text, the area is 236, the block 182 and the top 32 +
    // 27 = 59.
    const int top = area.top() + std::max(0, (area.height() - height) / 2);
    // QRect::center() rounds down, so for an even width the 1 makes up the true middle: left 32
    // and width 236 give 149, and the middle is 150.
    const QRectF mascot(area.center().x() + 1 - kMascot / 2.0, top, kMascot, kMascot);
    drawCoverFitted(painter, mascot_, mascot);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).inkMuted));
    painter.drawText(QRect(area.left(), top + kMascot + kGap, area.width(), textBox.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, text_);
}

} // namespace kavo
