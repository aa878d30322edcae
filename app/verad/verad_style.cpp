// Painting of the standard buttons and text fields in the app theme's looks.
#include "verad/verad_style.h"

#include "verad/verad_button_keys.h"
#include "verad/verad_check_box.h"
#include "verad/verad_color.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scroll_bar_look.h"
#include "verad/verad_text_area.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace kavo {
namespace {

// Paints and measures push buttons, line edits, check boxes, marked text boxes and scroll bars in
// the theme that VeradThemeScope finds for the widget, and hands other elements to the Fusion base
// style. Nothing is kept between calls: each one reads the style option, the theme and the
// widget's dynamic properties afresh. Sizes and painting have to agree, so the label font, field
// paddings and check box size used for measuring are the ones used for drawing. A button is
// painted in two calls, bevel first and then label, and both derive the same kind from the option.
enum class ButtonKind { filled, outlined, text };

// Flat is tested first, so a button that is both flat and default is drawn as text, not filled.
ButtonKind kindOf(const QStyleOptionButton* option)
{
    if (option->features & QStyleOptionButton::Flat)
        return ButtonKind::text;
    if (option->features & QStyleOptionButton::DefaultButton)
        return ButtonKind::filled;
    return ButtonKind::outlined;
}

QColor styleColor(QRgb rgba) { return QColor::fromRgba(rgba); }

// The radius is half the shorter side, so the short ends are full half circles: a 100 by 40
// rectangle gets a radius of 20.
QPainterPath stadium(const QRectF& rect)
{
    QPainterPath path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

// Fades disabled fields, check boxes and outlined or text buttons as a whole; disabled filled
// buttons take neutral colours instead.
constexpr double kDisabledOpacity = 0.45;
// Taken from both sides of the label's room: a button 120 wide leaves 88 for its icon and text.
constexpr int kLabelPadding = 16; // clear of the stadium's round ends

} // namespace

// QProxyStyle takes ownership of the Fusion style, which answers whatever the overrides below pass
// on.
VeradStyle::VeradStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { VeradButtonKeys::install(); }

// Does nothing when the application style is already a VeradStyle, as the widget then draws with
// it anyway. Otherwise all widgets passed here share one instance.
void VeradStyle::applyTo(QWidget* widget)
{
    if (qobject_cast<const VeradStyle*>(QApplication::style()) != nullptr)
        return;
    // Process-wide: the application has one style.
    static QPointer<VeradStyle> shared;
    // QWidget::setStyle takes no ownership, so the instance has to outlive its widgets. The
    // QPointer turns null if the style is ever deleted, and the next call then makes a new one
    // instead of handing out a dangling pointer.
    if (!shared)
        shared = new VeradStyle; // a QStyle belongs to no widget; it lives as long as the program
    widget->setStyle(shared);
}

// A style set on a widget does not pass to its children, so each bar has to be given it directly.
void VeradStyle::applyToScrollBars(QAbstractScrollArea* area)
{
    applyTo(area->verticalScrollBar());
    applyTo(area->horizontalScrollBar());
}

void VeradStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // With WA_Hover Qt repaints the button as the pointer enters and leaves; without it the hover
    // wash could appear late or linger.
    if (qobject_cast<QPushButton*>(widget) != nullptr)
        widget->setAttribute(Qt::WA_Hover);
}

void VeradStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == PE_PanelLineEdit && widget != nullptr && widget->property("veradInsetOutline").toBool())
        return; // the field paints its own inset outline
    if (element == PE_PanelLineEdit) {
        const VeradControlLooks& looks = VeradThemeScope::of(widget).looks;
        // The outline is centred on this edge, half its width to either side, so the 0.75 inset
        // keeps a line up to 1.5 wide inside the field's rectangle.
        const QRectF box = QRectF(option->rect).adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath shape;
        shape.addRoundedRect(box, looks.fieldRadius, looks.fieldRadius);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!(option->state & State_Enabled))
            painter->setOpacity(kDisabledOpacity);
        painter->fillPath(shape, styleColor(looks.fieldFill));
        const bool focused = option->state & State_HasFocus;
        const bool error = widget != nullptr && widget->property(kErrorProperty).toBool();
        // Focus and error combine: focus decides the width and error the colour, so a focused
        // field in error gets the error colour at the focus width. With neither, only the fill is
        // drawn.
        if (focused || error) {
            const double width = focused ? looks.fieldFocusWidth : looks.fieldErrorWidth;
            painter->setPen(QPen(styleColor(error ? looks.fieldErrorLine : looks.fieldFocusLine), width));
            painter->drawPath(shape);
        }
        painter->restore();
        return;
    }
    if (element == PE_FrameLineEdit)
        return; // the panel draws the line
    if (element == PE_IndicatorItemViewItemCheck || element == PE_IndicatorCheckBox) {
        // The box shrinks to fit a small rectangle but never grows past kVeradCheckBoxSize, and
        // stays square and centred in whatever it is given.
        const double side = std::min({kVeradCheckBoxSize, double(option->rect.width()), double(option->rect.height())});
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(option->rect).center());
        painter->save();
        if (!(option->state & State_Enabled))
            painter->setOpacity(kDisabledOpacity);
        veradPaintCheckBox(*painter, box, option->state & State_On, VeradThemeScope::tokensOf(widget));
        painter->restore();
        return;
    }
    if (element == PE_FrameFocusRect && qobject_cast<const QPushButton*>(widget) != nullptr)
        return; // buttons draw their own ring
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {

// A null widget counts as not destructive, so callers need not check first.
bool destructive(const QWidget* widget)
{
    return widget != nullptr && widget->property(VeradStyle::kDestructiveProperty).toBool();
}

// The label colour of a filled button; its hover and press washes use it too.
QRgb filledInk(const QWidget* widget, const VeradTokens& t)
{
    if (destructive(widget))
        return t.isDark() ? 0xFF4C0519 : 0xFFFFFFFF;
    return t.onAccent;
}

// The font a button's label is drawn in: bolder than the widget's, and for filled buttons of its own size.
QFont labelFont(QFont font, const VeradAppTheme& theme, ButtonKind kind)
{
    const VeradTextStyle label = theme.textTheme[VeradTextRole::labelLarge];
    font.setPixelSize(kind == ButtonKind::filled ? int(theme.looks.filledLabelSize) : int(label.size));
    font.setWeight(QFont::Weight(theme.looks.filledLabelWeight));
    return font;
}

} // namespace

void VeradStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element == CE_ShapedFrame && widget != nullptr && widget->property(kTextBoxProperty).toBool()) {
        veradPaintTextBox(*painter, QRectF(option->rect), widget->hasFocus(), option->state & State_Enabled,
                          VeradThemeScope::of(widget));
        return;
    }
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // CE_PushButton itself also goes to the base style, which comes back through the proxy for the
    // bevel and the label.
    if (button == nullptr || (element != CE_PushButtonBevel && element != CE_PushButtonLabel)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const VeradAppTheme& theme = VeradThemeScope::of(widget);
    const VeradTokens& t = theme.tokens;
    const ButtonKind kind = kindOf(button);
    const bool enabled = option->state & State_Enabled;
    // State_On is included so that a checked button keeps the pressed look after it is released.
    const bool down = option->state & (State_Sunken | State_On);
    const bool hover = option->state & State_MouseOver;
    // A disabled filled button ("Waiting for 2 more…") still says something: a quiet neutral stadium with
    // its label readable on it, where a faded accent would leave it unreadable in both themes.
    const bool quiet = !enabled && kind == ButtonKind::filled;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled && !quiet)
        painter->setOpacity(kDisabledOpacity);
    if (element == CE_PushButtonBevel) {
        // The stadium keeps the room of the focus ring around it inside the button's box.
        const double room = kVeradFocusRingRoom;
        const QPainterPath shape = stadium(QRectF(option->rect).adjusted(room, room, -room, -room));
        // Hover and press darken or lighten by a wash of the foreground.
        const double wash = down ? 0.14 : hover ? 0.07 : 0.0;
        switch (kind) {
        case ButtonKind::filled:
            if (quiet) {
                painter->fillPath(shape, styleColor(veradQuietFill(t)));
                break;
            }
            // The wash is mixed into the fill colour beforehand, so the stadium is painted once,
            // in one colour.
            painter->fillPath(shape, styleColor(veradOver(veradWithAlpha(filledInk(widget, t), wash),
                                                      destructive(widget) ? t.danger : t.accentFill)));
            break;
        case ButtonKind::outlined:
            // Outlined buttons take a weaker wash of the ink: 0.07 * 0.6 = 0.042 on hover and 0.14
            // * 0.6 = 0.084 when pressed.
            if (wash > 0)
                painter->fillPath(shape, styleColor(veradWithAlpha(t.ink, wash * 0.6)));
            painter->setPen(QPen(styleColor(theme.looks.outlinedLine), 1));
            // The extra half pixel puts the centre of the 1-wide pen inside the shape, so the
            // line's outer edge meets the edge of the wash instead of spilling into the ring's
            // room.
            painter->drawPath(stadium(QRectF(option->rect).adjusted(room + 0.5, room + 0.5, -room - 0.5, -room - 0.5)));
            break;
        case ButtonKind::text:
            if (wash > 0)
                painter->fillPath(shape, styleColor(veradWithAlpha(t.accent, wash)));
            break;
        }
        // The ring needs both flags, so focus gained by a click alone does not show it. It is
        // given the button's whole rectangle, not the inset shape, because it lies in the room
        // left around the stadium.
        if (option->state & State_HasFocus && option->state & State_KeyboardFocusChange)
            veradPaintFocusRing(*painter, veradFocusStadium(QRectF(option->rect)), t);
        painter->restore();
        return;
    }
    const QVariant own = widget != nullptr ? widget->property(kLabelColorProperty) : QVariant();
    // The order sets the priority: a widget's own label colour applies only to outlined and text
    // buttons, since quiet and filled ones are settled before it is looked at.
    const QRgb ink = quiet                      ? t.inkSecondary
                     : kind == ButtonKind::filled ? filledInk(widget, t)
                     : own.isValid()            ? QRgb(own.toUInt())
                     : kind == ButtonKind::text ? theme.looks.textButtonForeground
                                                : theme.looks.outlinedForeground;
    const QFont font = labelFont(painter->font(), theme, kind);
    painter->setFont(font);
    painter->setPen(styleColor(ink));
    // A label wider than the room between the paddings ends in an ellipsis; it never runs into the
    // stadium's ends or past the button.
    const QRect room = option->rect.adjusted(kLabelPadding, 0, -kLabelPadding, 0);
    const QFontMetrics metrics(font);
    if (!button->icon.isNull()) {
        const QSize iconSize = button->iconSize;
        // The icon and an 8 pixel gap come off the label's room first: 88 with a 16 wide icon
        // leaves 64. The floor of zero covers buttons too narrow for even the icon.
        const QString label = metrics.elidedText(button->text, Qt::ElideRight, std::max(0, room.width() - iconSize.width() - 8),
                                                 Qt::TextShowMnemonic);
        const int total = iconSize.width() + 8 + metrics.horizontalAdvance(label);
        // Icon, gap and label are centred as one group. In a room of 88, a 16 wide icon and a 40
        // wide label total 64, so the group starts 12 in. The floor of zero keeps an oversized
        // group from starting left of the padding.
        const int left = room.left() + std::max(0, (room.width() - total) / 2);
        const QRect iconRect(left, room.center().y() - iconSize.height() / 2, iconSize.width(), iconSize.height());
        // Positions are worked out left to right; visualRect mirrors them within the button for
        // right-to-left layouts, and the text rectangle below needs the same treatment to stay
        // beside the icon.
        button->icon.paint(painter, visualRect(option->direction, option->rect, iconRect));
        QRect content = room;
        content.setLeft(iconRect.right() + 8);
        content = visualRect(option->direction, option->rect, content);
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextShowMnemonic, label);
    } else {
        const QString label = metrics.elidedText(button->text, Qt::ElideRight, room.width(), Qt::TextShowMnemonic);
        painter->drawText(room, Qt::AlignCenter | Qt::TextShowMnemonic, label);
    }
    painter->restore();
}

QSize VeradStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const
{
    const VeradControlLooks& looks = VeradThemeScope::of(widget).looks;
    const int minimum = int(looks.buttonMinSize);
    if (type == CT_PushButton) {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Starts from the content width and not from the base style's result, of which only the
        // height is used.
        int width = size.width();
        // Measured in the font the label is drawn in, so that a label that fits is never cut short.
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && widget) {
            const QString text = QString(button->text).remove(QLatin1Char('&'));
            const int plain = widget->fontMetrics().horizontalAdvance(text);
            const QFont drawn = labelFont(widget->font(), VeradThemeScope::of(widget), kindOf(button));
            // Adds only what the label font needs beyond the widget's font: text 60 wide in one
            // and 66 in the other adds 6. A narrower label font adds nothing.
            width += std::max(0, QFontMetrics(drawn).horizontalAdvance(text) - plain);
        }
        // Of the 48 added, drawControl takes 32 as label padding, which leaves 16 to spare.
        return {std::max(minimum, width + 48), std::max(minimum, base.height())};
    }
    if (type == CT_LineEdit) {
        // The horizontal padding added here is what subElementRect takes off again. Doubling
        // before cutting to an integer never gives less than is taken: a padding of 10.5 adds 21
        // and loses 20.
        return {size.width() + int(2 * looks.fieldPaddingX),
                std::max(minimum, size.height() + int(2 * looks.fieldPaddingY))};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int VeradStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Line edits report no frame because their spacing comes from the field paddings.
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget) != nullptr)
        return 0;
    if (metric == PM_ScrollBarExtent) return kVeradScrollBarExtent;
    // The same size drawPrimitive caps the box at, so layouts reserve enough for it to be drawn in
    // full.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) return int(kVeradCheckBoxSize);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect VeradStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (element == SE_LineEditContents) {
        const VeradControlLooks& looks = VeradThemeScope::of(widget).looks;
        // Only the sides are inset; the full height is left to the line edit for placing its text.
        return option->rect.adjusted(int(looks.fieldPaddingX), 0, -int(looks.fieldPaddingX), 0);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

void VeradStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // Both the control and the option type must match; a scroll bar drawn with another option type
    // goes to the base style.
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); control == CC_ScrollBar && bar) {
        veradPaintScrollBar(*bar, *painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect VeradStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                 const QWidget* widget) const
{
    // Qt uses these rectangles to tell which part of the bar the pointer is on, so they have to
    // match what veradPaintScrollBar draws. The condition is the same as in drawComplexControl, so
    // both switch to the base style together.
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); control == CC_ScrollBar && bar)
        return veradScrollBarRect(*bar, part);
    return QProxyStyle::subControlRect(control, option, part, widget);
}

} // namespace kavo
