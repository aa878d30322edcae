// Painting and layout of the panels and their blocks.
#include "verad/kavo_panels.h"

#include "verad/gem_icon.h"
#include "verad/kavo_feature_icon.h"
#include "verad/kavo_colors.h"
#include "verad/verad_color.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_cast_shadow.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"
#include "verad/verad_text_color.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Builds each block from a layout made in its constructor and, where it has a surface, a
// paintEvent that draws a rounded box behind the children. Paint code looks up theme colours at
// every paint, while the labels of EmptyState and InfoBanner receive their fonts and colours once,
// at construction. KavoPanel and VeradCard also hand over a callback that describes their shadow
// from the current geometry. Layout margins and painted boxes are worked out separately, so a
// change to one needs the matching change in the other.
const VeradShadowList& panelShadow()
{
    static const VeradShadowList shadows{{0x08202328, 0, 10, 18}};
    return shadows;
}

// Makes a wrapping, centred label; a weight of 0 keeps the weight of the style. A caller that
// wants another alignment sets it afterwards, as InfoBanner does.
QLabel* label(const QString& text, const VeradTextStyle& style, QRgb color, int weight, QWidget* parent)
{
    auto* l = new QLabel(parent);
    QFont font = veradContextFont(parent, style);
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    l->setFont(font);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as rich text instead of shown as written.
    l->setTextFormat(Qt::PlainText);
    veradSetTextColor(l, color);
    l->setText(text);
    return l;
}

} // namespace

KavoPanel::KavoPanel(QWidget* parent, QMargins padding, QMargins margin)
    : QWidget(parent), margin_(margin), column_(new QVBoxLayout(this))
{
    // The layout must clear both bands, since the box is painted inside the margin only: with a
    // margin of 8 and a padding of 16 the box starts at 8 and the children at 24.
    column_->setContentsMargins(margin + padding);
    column_->setSpacing(0);
    setAttribute(Qt::WA_TranslucentBackground);
    veradWatchScopes(this);
    // The look is a callback because the widget has no final size yet; box() and the radius 8 must
    // agree with paintEvent, or the shadow would not follow the painted edge.
    veradCastShadow(this, veradShadowBleed(panelShadow()), [this] { return VeradShadowLook{box(), 8, panelShadow()}; });
}

QRectF KavoPanel::box() const { return QRectF(rect().marginsRemoved(margin_)); }

void KavoPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    QPainterPath shape;
    // The half-pixel inset puts the centre of the 1 px pen in the middle of a pixel. In a box 100
    // wide the path runs from 0.5 to 99.5 and the line fills the outermost pixels without being
    // cut off.
    shape.addRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, QColor::fromRgba(KavoColors::surface(this)));
    painter.setPen(QPen(QColor::fromRgba(KavoColors::line(this)), 1));
    painter.drawPath(shape);
}

VeradCard::VeradCard(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(16, 16, 16, 16);
    setAttribute(Qt::WA_TranslucentBackground);
    veradWatchScopes(this);
    // Radius and shadows are read from the theme inside the callback, so they are not frozen at
    // construction; the radius is the one paintEvent uses.
    veradCastShadow(this, veradShadowBleed(VeradElevation::e2()), [this] {
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        return VeradShadowLook{QRectF(rect()), theme.looks.cardRadius, theme.tokens.e1()};
    });
}

void VeradCard::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = theme.looks.cardRadius;
    QPainterPath shape;
    // No line is drawn, so the fill takes the whole rect without a half-pixel inset.
    shape.addRoundedRect(QRectF(rect()), r, r);
    painter.fillPath(shape, QColor::fromRgba(theme.looks.cardColor));
}

CircleIcon::CircleIcon(const QString& iconName, QWidget* parent) : QWidget(parent), icon_(iconName)
{
    setFixedSize(kSize, kSize);
    // No feature is given, so the drawing is derived from the icon name.
    auto* icon = new KavoFeatureIcon({iconName, std::nullopt, double(kSize)}, this);
    icon->setGeometry(0, 0, kSize, kSize);
    veradHideFromAccessibility(this);
}

EmptyState::EmptyState(const QString& iconName, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
{
    const VeradAppTheme& theme = VeradThemeScope::of(parent);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 34, 0, 34);
    auto* panel = new KavoPanel(this, QMargins(20, 18, 20, 18));
    // Centred by stretches, not by alignment: an aligned item gets its size hint's height, which is too
    // short for the wrapped message at the width it is given.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(panel);
    centred->addStretch(1);
    outer->addLayout(centred);
    QVBoxLayout* column = panel->column();
    column->addWidget(new CircleIcon(iconName, panel), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    // Created with the EmptyState as parent for the font lookup; addWidget then reparents the
    // label to the panel, which owns the column.
    QLabel* heading = label(title, theme.textTheme[VeradTextRole::titleMedium], theme.tokens.ink, 800, this);
    heading->setObjectName(QStringLiteral("empty-state-title"));
    column->addWidget(heading);
    column->addSpacing(6);
    QLabel* body = label(message, theme.textTheme[VeradTextRole::bodyMedium], theme.tokens.inkMuted, 0, this);
    body->setObjectName(QStringLiteral("empty-state-message"));
    column->addWidget(body);
    setAccessibleName(title);
}

InfoBanner::InfoBanner(const QString& text, QWidget* parent) : QWidget(parent)
{
    const VeradAppTheme& theme = VeradThemeScope::of(parent);
    auto* row = new QHBoxLayout(this);
    // The bottom 24 is 12 of padding plus the 12 below the box, which paintEvent leaves out as
    // well.
    row->setContentsMargins(12, 12, 12, 24); // 12 of margin below the box
    row->setSpacing(10);
    auto* icon = new GemIcon(GemIconData::fromGlyph(VeradGlyph::info), this);
    icon->setColor(theme.tokens.accent);
    row->addWidget(icon, 0, Qt::AlignTop);
    QLabel* body = label(text, theme.textTheme[VeradTextRole::bodyMedium], theme.tokens.ink, 0, this);
    // Replaces the centring set by label(); AlignLeading follows the layout direction, so the text
    // stays beside the icon in right-to-left layouts.
    body->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(body, 1);
    setAttribute(Qt::WA_TranslucentBackground);
}

void InfoBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The bottom inset is the 12 of margin plus half the pen: at a height of 60 the line's centre
    // is at 47.5 and the box ends at 48, while the content ends at 36.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -12.5), 8, 8);
    painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(kTint, 0.14)));
    painter.setPen(QPen(QColor::fromRgba(veradWithAlpha(kTint, 0.24)), 1));
    painter.drawPath(shape);
}

SectionHeader::SectionHeader(const QString& iconName, const QString& title, QWidget* parent)
    : QWidget(parent), icon_(iconName), title_(title)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A scope change can alter the font and with it sizeHint, so the layout has to be told as well
    // as the pixels repainted.
    veradWatchScopes(this, [this] {
        updateGeometry();
        update();
    });
}

QSize SectionHeader::sizeHint() const
{
    QFont font = veradContextFont(this, VeradThemeScope::of(this).textTheme[VeradTextRole::titleMedium]);
    // Must be the same font as in paintEvent, or the title could be elided at the very width asked
    // for here.
    font.setWeight(QFont::ExtraBold);
    const QFontMetricsF metrics(font);
    // 27 is the icon's 19 plus a gap of 8. Rounding up keeps a fractional width from costing the
    // last letter: an advance of 80.3 gives 107.3, hence 108.
    return {int(std::ceil(27 + metrics.horizontalAdvance(title_))), int(std::ceil(std::max(19.0, metrics.height())))};
}

// The width may shrink to the icon and its gap, since the title is elided to fit; the height never
// shrinks.
QSize SectionHeader::minimumSizeHint() const { return {27, sizeHint().height()}; }

void SectionHeader::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter does not mirror by itself, so both positions are chosen here: at a width of 200
    // the right-to-left icon starts at 181 and the text ends at 173, again 8 apart.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double iconLeft = rtl ? width() - 19 : 0;
    painter.save();
    painter.translate(iconLeft, (height() - 19) / 2.0);
    paintGemIcon(painter, GemIconData::fromGlyph(veradGlyphFor(icon_)), 19, theme.tokens.accent, {}, QSizeF(19, 19),
                 veradPixelRatio(painter));
    painter.restore();
    QFont font = veradContextFont(this, theme.textTheme[VeradTextRole::titleMedium]);
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(theme.tokens.ink));
    const QRectF text = rtl ? QRectF(0, 0, width() - 27, height()) : QRectF(27, 0, width() - 27, height());
    veradDrawElided(painter, text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), title_);
}

KavoBackdrop::KavoBackdrop(QWidget* child, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The child is optional; addWidget makes the backdrop its parent and so its owner.
    if (child != nullptr)
        column->addWidget(child);
    veradWatchScopes(this);
}

void KavoBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
