// The pinned bar: inset by the page's readable inset plus 12 at each side and 8 at the top.
#include "conversation/verad_pinned_bar.h"
#include "verad/verad_focus_ring.h"

#include "verad/verad_buttons.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {
namespace {

// The rows drawn in paintEvent fill it exactly: 8 above, 16 for the label, 20 for the text and 8
// below.
constexpr int kHeight = 52;
constexpr int kClose = 36;

VeradTextStyle labelStyle(QRgb color)
{
    VeradTextStyle style;
    style.size = 12;
    style.weight = 600;
    style.lineHeight = 16;
    style.color = color;
    return style;
}

VeradTextStyle bodyStyle(QRgb color)
{
    VeradTextStyle style;
    style.size = 14;
    style.lineHeight = 20;
    style.color = color;
    return style;
}

} // namespace

VeradPinnedBar::VeradPinnedBar(QString label, QString text, QString closeTooltip, std::function<void()> onTap,
                               std::function<void()> onClose, double horizontalInset, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), text_(std::move(text)), inset_(horizontalInset),
      close_(new VeradRoundButton(VeradGlyph::close, closeTooltip, {}, this))
{
    setObjectName(QStringLiteral("chat-pinned-bar"));
    setAccessibleName(label_ + QStringLiteral(": ") + text_);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    close_->setObjectName(QStringLiteral("chat-pinned-bar-close"));
    close_->setToolTip(closeTooltip);
    close_->setFixedSize(kClose, kClose);
    // The button is a child of the bar and takes its own clicks, so closing does not also run
    // onTap. Either callback may be empty.
    connect(close_, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    // The look follows the theme scope the widget is shown in, now and whenever it changes.
    const auto restyle = [this] {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        VeradRoundLook look;
        look.diameter = 32;
        look.glyphSize = 18;
        look.glyphColor = tokens.inkSecondary;
        look.pressHighlight = tokens.fillSubtle;
        close_->setLook(look);
        close_->setFixedSize(kClose, kClose);
        // The bar keeps no colours of its own: paintEvent reads the tokens anew, so update() is
        // enough for it, while the close button has to be given its look.
        update();
    };
    restyle();
    veradWatchScopes(this, restyle);
}

// Shared by resizeEvent and paintEvent so that the button and the drawing agree. At width 360 and
// inset 0 the side is 12 and the bar 336 wide; the width stays at least 1 when the insets take
// more than there is.
QRect VeradPinnedBar::barRect() const
{
    const int side = int(std::lround(inset_ + 12));
    return QRect(side, 8, std::max(1, width() - 2 * side), kHeight);
}

// The 8 above the bar is part of the height, 60 in all, which the fixed vertical policy holds;
// nothing is added below.
QSize VeradPinnedBar::sizeHint() const { return {320, kHeight + 8}; }

void VeradPinnedBar::resizeEvent(QResizeEvent*)
{
    const QRect bar = barRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // QRect::right() is left + width - 1, so at width 360 and inset 0 the button lands at 347 - 6
    // - 36 = 305; right to left it sits 6 in from the bar's left edge.
    const int x = rtl ? bar.left() + 6 : bar.right() - 6 - kClose;
    close_->move(x, bar.top() + (bar.height() - kClose) / 2);
}

void VeradPinnedBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF bar = barRect();
    QPainterPath shape;
    shape.addRoundedRect(bar, 14, 14);
    painter.fillPath(shape, QColor::fromRgba(tokens.surface));
    if (isDown()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
    if (veradShowsFocusRing(this)) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        // The painter has no brush set, so this strokes just the outline.
        painter.drawPath(shape);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double glyphX = rtl ? bar.right() - 14 - 18 : bar.left() + 14;
    painter.save();
    painter.translate(glyphX, bar.top() + (bar.height() - 18) / 2);
    paintVeradGlyph(painter, VeradGlyph::pin, QSizeF(18, 18), tokens.accent, devicePixelRatioF());
    painter.restore();
    const double textLeft = rtl ? bar.left() + 6 + kClose + 6 : bar.left() + 14 + 18 + 12;
    // The pin side takes 44 and the close side 48 whichever way the layout runs, so a bar of 336
    // leaves 244 for text; only textLeft depends on the direction, 56 or 60 for a bar starting at
    // 12.
    const double textWidth = bar.width() - (14 + 18 + 12) - (6 + kClose + 6);
    const Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeading;
    const VeradTextStyle label = labelStyle(tokens.accent);
    painter.setFont(veradContextFont(this, label));
    painter.setPen(QColor::fromRgba(label.color));
    veradDrawElided(painter, QRectF(textLeft, bar.top() + 8, textWidth, 16), alignment, label_);
    const VeradTextStyle body = bodyStyle(tokens.ink);
    painter.setFont(veradContextFont(this, body));
    painter.setPen(QColor::fromRgba(body.color));
    veradDrawElided(painter, QRectF(textLeft, bar.top() + 24, textWidth, 20), alignment, text_);
}

} // namespace kavo
