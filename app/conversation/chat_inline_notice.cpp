// The conversation's notice strip.
#include "conversation/chat_inline_notice.h"

#include "verad/verad_buttons.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kavo {
namespace {

// Paints a tinted strip with an error mark and wrapped text, and places a close button at its
// right edge. textRect measures the text for both sides: heightForWidth and sizeHint derive the
// strip's height from it, and paintEvent draws into the same width, so the wrapping agrees. A
// change of text or scope asks for a new layout as well as a repaint, since the text and its font
// decide the height.
constexpr double kIcon = 19;
constexpr double kGap = 9;
constexpr int kCloseSize = 32;

VeradTextStyle noticeText(const QObject* context)
{
    VeradTextStyle style;
    style.size = 13;
    style.weight = 700;
    style.lineHeight = 18;
    style.color = VeradThemeScope::tokensOf(context).ink;
    return style;
}

// The toolkit's own close label, as the platform translates it.
QString closeLabel() { return QCoreApplication::translate("QPlatformTheme", "Close"); }

} // namespace

ChatInlineNotice::ChatInlineNotice(QString text, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), close_(new VeradRoundButton(VeradGlyph::close, closeLabel(), {}, this))
{
    setObjectName(QStringLiteral("chat-inline-notice"));
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    close_->setObjectName(QStringLiteral("chat-inline-notice-close"));
    close_->setFixedSize(kCloseSize, kCloseSize);
    // The click just tells the owner; the strip neither hides nor deletes itself, and an empty
    // callback is allowed.
    connect(close_, &QAbstractButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss) onDismiss();
    });
    veradWatchScopes(this, [this] {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        VeradRoundLook look;
        look.diameter = 28;
        look.glyphSize = kIcon;
        look.glyphColor = tokens.inkSecondary;
        look.pressHighlight = tokens.fillSubtle;
        close_->setLook(look);
        close_->setFixedSize(kCloseSize, kCloseSize);
        updateGeometry();
        update();
    });
}

void ChatInlineNotice::setText(const QString& text)
{
    // The same text again returns here, so assistive tools are not told of a change of name that
    // did not happen.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QRectF ChatInlineNotice::textRect(int width) const
{
    const double left = 16 + kIcon + kGap;
    const double right = 8 + kCloseSize + 4;
    // Both margins come to 44, so a strip 480 wide leaves 392 for the text; the floor of 1 keeps
    // the wrapping width positive in a very narrow strip.
    const double w = std::max(1.0, width - left - right);
    const QFont font = veradContextFont(this, noticeText(this));
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text_);
    return QRectF(left, 8, w, std::max(kIcon, bounds.height()));
}

int ChatInlineNotice::heightForWidth(int width) const
{
    // Text up to 32 high leaves the button to decide, giving 32 + 16 = 48; text 54 high gives 70.
    return int(std::ceil(std::max(textRect(width).height(), double(kCloseSize)))) + 16;
}

QSize ChatInlineNotice::sizeHint() const
{
    const int w = width() > 0 ? width() : 480;
    return {w, heightForWidth(w)};
}

void ChatInlineNotice::resizeEvent(QResizeEvent*)
{
    close_->move(width() - 8 - kCloseSize, (height() - kCloseSize) / 2);
}

void ChatInlineNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QColor tint = QColor::fromRgba(tokens.danger);
    tint.setAlphaF(0.11);
    painter.fillRect(rect(), tint);
    // The error mark: a ring with an exclamation inside.
    const QRectF mark(16 + 1.5, (height() - kIcon) / 2.0 + 1.5, kIcon - 3, kIcon - 3);
    // The 1.8 pen reaches 0.9 beyond the ring's path, which the inset of 1.5 above keeps inside
    // the 19 square.
    QPen pen(QColor::fromRgba(tokens.danger), 1.8);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark);
    const QPointF centre = mark.center();
    painter.drawLine(QPointF(centre.x(), centre.y() - 4.2), QPointF(centre.x(), centre.y() + 0.8));
    painter.setBrush(QColor::fromRgba(tokens.danger));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(centre.x(), centre.y() + 3.8), 1.1, 1.1);
    const VeradTextStyle style = noticeText(this);
    painter.setFont(veradContextFont(this, style));
    painter.setPen(QColor::fromRgba(style.color));
    const QRectF box = textRect(width());
    // The box's own top is not used here: the text is centred in the real height, which may differ
    // from what heightForWidth asked.
    painter.drawText(QRectF(box.left(), (height() - box.height()) / 2.0, box.width(), box.height()),
                     Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeading, text_);
}

} // namespace kavo
