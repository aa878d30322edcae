// The online guandan table's small pieces.
#include "games/guandan/gd_online_pieces.h"

#include "games/guandan/gd_cards.h"
#include "verad/verad_glyph_icon.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavo::guandan {
namespace {

constexpr QRgb kGdLightInk = 0xFFFFF6EE;

QFont gdPieceFont(double pixels, int weight)
{
    QFont font;
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QColor gdFaded(QRgb rgba, double opacity)
{
    QColor color = QColor::fromRgba(rgba);
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

void gdConnectPress(QAbstractButton* button, std::function<void()> onPressed)
{
    button->setEnabled(bool(onPressed));
    if (onPressed) QObject::connect(button, &QAbstractButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
}

} // namespace

GdActionButton::GdActionButton(QString text, std::function<void()> onPressed, QRgb fill, QRgb ink, QWidget* parent)
    : CardsActionButton(std::move(text), std::move(onPressed),
                        cards::CardsActionLook{gdPieceFont(15.5, 800), 76 + 8, 30 + 8, 44 + 8, QMarginsF(4, 4, 4, 4), 2, 46}, fill, ink, parent)
{
}

GdStatusPill::GdStatusPill(QString text, QWidget* parent)
    : CardsStatusPill(std::move(text), cards::CardsPillLook{gdPieceFont(13.5, 700), 40, 77, kGdLightInk, 16, true, QSizePolicy::Minimum}, parent)
{
}

GdToolPill::GdToolPill(VeradGlyph glyph, QString text, bool on, std::function<void()> onPressed, QWidget* parent)
    : VeradPaintedButton(parent), glyph_(glyph), on_(on)
{
    setText(text);
    setAccessibleName(text);
    setToolTip(text);
    setFocusPolicy(Qt::StrongFocus);
    gdConnectPress(this, std::move(onPressed));
    setFont(gdPieceFont(12.5, 800));
}

QSize GdToolPill::sizeHint() const { return QSize(QFontMetrics(font()).horizontalAdvance(text()) + 17 + 4 + 22, 32); }

void GdToolPill::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, QColor::fromRgba(on_ ? 0xE6FFC94A : 0x52000000));
    const QRgb ink = on_ ? 0xFF2A1A00 : kGdLightInk;
    painter.save();
    painter.translate(box.left() + 11, box.center().y() - 8.5);
    paintVeradGlyph(painter, glyph_, QSizeF(17, 17), ink, devicePixelRatioF());
    painter.restore();
    painter.setPen(QColor::fromRgba(ink));
    painter.setFont(font());
    painter.drawText(box.adjusted(11 + 17 + 4, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    paintFocusRing(painter, shape);
}

GdReadingChip::GdReadingChip(QString text, bool chosen, std::function<void()> onPressed, QWidget* parent) : VeradPaintedButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setSelectable(true);
    setSelected(chosen);
    setFocusPolicy(Qt::StrongFocus);
    gdConnectPress(this, std::move(onPressed));
    setFont(gdPieceFont(13, 800));
}

QSize GdReadingChip::sizeHint() const { return QSize(QFontMetrics(font()).horizontalAdvance(text()) + 24, 30); }

void GdReadingChip::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, QColor::fromRgba(isSelected() ? 0xFFFFC94A : 0xE6FFFFFF));
    painter.setPen(QColor::fromRgba(isSelected() ? 0xFF2A1A00 : cards::kCardsActionInk));
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
    paintFocusRing(painter, shape);
}

cards::CardsPlate* gdPlate(QRgb color, double radius, QMargins margins, const std::vector<QWidget*>& children, QWidget* parent,
                           std::optional<QRgb> border, bool shadow, int spacing)
{
    return new cards::CardsPlate({.color = color, .radius = radius, .margins = margins, .spacing = spacing, .border = border,
                                  .shadow = shadow, .inset = true, .align = Qt::AlignVCenter},
                                 children, parent);
}

GdLine::GdLine(QString text, double size, int weight, QRgb color, QWidget* parent, double maxWidth, Qt::Alignment alignment)
    : QWidget(parent), text_(std::move(text)), size_(size), weight_(weight), color_(color), maxWidth_(maxWidth), alignment_(alignment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont GdLine::lineFont() const { return gdPieceFont(size_, weight_); }

QSize GdLine::sizeHint() const
{
    const QFontMetrics metrics(lineFont());
    int width = metrics.horizontalAdvance(text_) + 2;
    if (maxWidth_ > 0) width = std::min(width, int(maxWidth_));
    return QSize(width, metrics.height() + 2);
}

QSize GdLine::minimumSizeHint() const { return QSize(std::min(sizeHint().width(), 24), sizeHint().height()); }

void GdLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(lineFont());
    painter.setPen(QColor::fromRgba(color_));
    painter.drawText(rect(), alignment_ | Qt::AlignVCenter, QFontMetrics(lineFont()).elidedText(text_, Qt::ElideRight, width()));
}

QWidget* gdNameChip(const QString& text, QRgb color, double maxWidth, QWidget* parent)
{
    const QRgb fill = (color & 0x00FFFFFF) | (QRgb(56) << 24);
    const QRgb border = (color & 0x00FFFFFF) | (QRgb(217) << 24);
    auto* chip = gdPlate(fill, 10, QMargins(8, 3, 8, 3), {new GdLine(text, 12, 800, kGdLightInk, nullptr, maxWidth - 16)}, parent, border);
    chip->setMaximumWidth(int(maxWidth));
    chip->setAccessibleName(text);
    return chip;
}

GdGiftCard::GdGiftCard(std::optional<int> card, bool known, int level, QWidget* parent)
    : QWidget(parent), card_(card), known_(known), level_(level)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(24, int(std::ceil(24 / 0.7)));
}

void GdGiftCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, 24, 24 / 0.7);
    if (card_ || known_) {
        paintGdCard(painter, box, card_.value_or(0), card_.has_value(), font().family(), level_, true);
        return;
    }
    painter.setPen(QPen(gdFaded(kGdMutedLight, 0.5), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setPen(QColor::fromRgba(kGdMutedLight));
    painter.setFont(gdPieceFont(13, 800));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace kavo::guandan
