// The theme and mode pickers' selectable card.
#include "appearance/views/verad_preview_card.h"
#include "verad/verad_focus_ring.h"

#include "verad/verad_animation.h"
#include "verad/verad_buttons.h"
#include "verad/verad_motion.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_cast_shadow.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace kavo {

namespace {

constexpr double kInset = 4;     // between the card and its cell
constexpr double kCardPadding = 10;
constexpr double kRowGap = 10;
constexpr double kMarkGap = 8;

int previewHeight(const QWidget* preview) { return preview ? preview->sizeHint().height() : 0; }

} // namespace

VeradPreviewCard::VeradPreviewCard(VeradPreviewCardOptions options, QWidget* parent)
    : VeradPaintedButton(parent, kPressScale), options_(std::move(options)),
      outline_(new VeradAnimation(this, options_.selected ? 1 : 0))
{
    setObjectName(options_.key);
    setText(options_.label);
    setAccessibleName(options_.label);
    setSelectable(true);
    VeradPaintedButton::setSelected(options_.selected);
    setCheckable(true);
    setChecked(options_.selected);
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    for (QWidget* child : {options_.preview, options_.leading, static_cast<QWidget*>(options_.check)}) {
        if (!child) continue;
        child->setParent(this);
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (options_.check) options_.check->setSelected(options_.selected);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    veradCastShadow(this, veradShadowBleed(VeradElevation::e2()), [this] {
        return VeradShadowLook{cardBox(), kRadius, VeradThemeScope::tokensOf(this).e2()};
    });
    // The owner sets the selection; a click only reports the tap.
    connect(this, &QAbstractButton::clicked, this, [this] {
        setChecked(options_.selected);
        if (options_.onTap) options_.onTap();
    });
}

void VeradPreviewCard::setSelected(bool selected)
{
    if (selected == options_.selected) return;
    options_.selected = selected;
    VeradPaintedButton::setSelected(selected);
    setChecked(selected);
    if (options_.check) options_.check->setSelected(selected);
    outline_->animateTo(selected ? 1 : 0, VeradMotion::of(this, VeradMotionKind::state));
}

void VeradPreviewCard::setCardColor(QRgb color)
{
    options_.cardColor = color;
    update();
}

double VeradPreviewCard::outlineOpacity() const { return outline_->value(); }

QFont VeradPreviewCard::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

QRectF VeradPreviewCard::labelBox(int width) const
{
    const double markWidth = options_.leading ? options_.leading->sizeHint().width() + kMarkGap : 0;
    const double checkWidth = options_.check ? options_.check->sizeHint().width() + kMarkGap : 0;
    const double left = kInset + kCardPadding + markWidth;
    const double right = width - kInset - kCardPadding - checkWidth;
    const double top = kInset + kCardPadding + previewHeight(options_.preview) + kRowGap;
    return QRectF(left, top, std::max(10.0, right - left), 0);
}

int VeradPreviewCard::labelHeight(int width) const
{
    const QFontMetricsF metrics(labelFont());
    const QRectF box = labelBox(width);
    const QRectF two = metrics.boundingRect(QRectF(0, 0, box.width(), 1000), Qt::TextWordWrap, options_.label);
    const double lines = std::min(2.0, std::max(1.0, std::round(two.height() / metrics.lineSpacing())));
    return int(std::ceil(std::max(22.0, lines * metrics.lineSpacing())));
}

int VeradPreviewCard::heightForWidth(int width) const
{
    return int(kInset * 2 + kCardPadding * 2 + previewHeight(options_.preview) + kRowGap + labelHeight(width));
}

QSize VeradPreviewCard::sizeHint() const { return {160, heightForWidth(160)}; }

QSize VeradPreviewCard::minimumSizeHint() const { return {80, heightForWidth(80)}; }

int VeradPreviewCard::widthToFitLabel() const
{
    const QFontMetricsF metrics(labelFont());
    double word = 0;
    for (const QString& part : options_.label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(part));
    // labelBox(width) is width less what stands beside the label.
    const double beside = 100 - labelBox(100).width();
    return int(std::ceil(word + beside)) + 1;
}

QRectF VeradPreviewCard::cardBox() const { return QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset); }

void VeradPreviewCard::resizeEvent(QResizeEvent*)
{
    const QRectF card = cardBox();
    if (options_.preview)
        options_.preview->setGeometry(QRectF(card.left() + kCardPadding, card.top() + kCardPadding, card.width() - 2 * kCardPadding,
                                             previewHeight(options_.preview)).toRect());
    const QRectF label = labelBox(width());
    const double rowTop = label.top();
    const double rowHeight = labelHeight(width());
    if (options_.leading) {
        const QSize size = options_.leading->sizeHint();
        options_.leading->setGeometry(int(card.left() + kCardPadding), int(rowTop + (rowHeight - size.height()) / 2), size.width(), size.height());
    }
    if (options_.check) {
        const QSize size = options_.check->sizeHint();
        options_.check->setGeometry(int(card.right() - kCardPadding - size.width()), int(rowTop + (rowHeight - size.height()) / 2),
                                    size.width(), size.height());
    }
}

void VeradPreviewCard::paintButton(QPainter& painter)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF card = cardBox();
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(shape, QColor::fromRgba(tokens.surface));
    if (pressScale().isPressed()) {
        QColor press = QColor::fromRgba(tokens.fillSubtle);
        press.setAlphaF(press.alphaF() * 0.6);
        painter.fillPath(shape, press);
    }
    QColor outline = QColor::fromRgba(options_.cardColor);
    outline.setAlphaF(outline.alphaF() * outline_->value());
    if (outline.alpha() > 0) {
        painter.setPen(QPen(outline, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
    const QRectF label = labelBox(width());
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(tokens.ink));
    const QFontMetricsF metrics(labelFont());
    const QRectF box(label.left(), label.top(), label.width(), labelHeight(width()));
    const QString shown = metrics.boundingRect(QRectF(0, 0, box.width(), 1000), Qt::TextWordWrap, options_.label).height() >
                                  2.5 * metrics.lineSpacing()
                              ? metrics.elidedText(options_.label, Qt::ElideRight, box.width() * 2 - metrics.averageCharWidth() * 2)
                              : options_.label;
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
    if (veradShowsFocusRing(this)) paintFocusRing(painter, shape);
}

} // namespace kavo
