// The primary action's painting and press look.
#include "verad/primary_action.h"

#include "verad/verad_animation.h"
#include "verad/verad_button_keys.h"
#include "verad/verad_color.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_motion.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_theme_scope.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Lays out an icon and a label as one centred group inside a stadium, and draws the whole through
// a scale that the mouse handlers animate. These sizes feed both sizeHint and paintEvent, so
// measured and painted content stay in step. The scale affects painting only; the widget's
// geometry and the area that takes clicks do not change.
constexpr double kIconSize = 21;
constexpr double kPaddingX = 20;
constexpr double kPaddingY = 14;
constexpr double kGap = 8;
// Around the button, inside the widget: the room of the focus ring.
constexpr double kRoom = kVeradFocusRingRoom;

// Shared by measuring and painting so that the label fits its hint; the cast drops any fraction of
// the theme's pixel size.
QFont labelFont(const VeradAppTheme& theme)
{
    QFont font = theme.textTheme[VeradTextRole::labelLarge].font();
    font.setPixelSize(int(theme.looks.filledLabelSize));
    font.setWeight(QFont::Weight(theme.looks.filledLabelWeight));
    return font;
}

} // namespace

PrimaryAction::PrimaryAction(GemIconData icon, const QString& label, QWidget* parent)
    : QPushButton(label, parent), icon_(std::move(icon)), scale_(new VeradAnimation(this, 1.0))
{
    // Makes Qt repaint when the pointer enters or leaves, which the hover wash in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    VeradButtonKeys::install();
}

double PrimaryAction::pressScale() const { return scale_->value(); }

QSize PrimaryAction::sizeHint() const
{
    const QFontMetricsF metrics(labelFont(VeradThemeScope::of(this)));
    // For an advance of 100 this is 40 + 21 + 8 + 100 = 169, plus the ring's room on both sides.
    const double width = 2 * kPaddingX + kIconSize + kGap + metrics.horizontalAdvance(text()) + 2 * kRoom;
    const double height = 2 * kPaddingY + std::max(kIconSize, metrics.height()) + 2 * kRoom;
    // A text line no higher than the icon gives 28 + 21 = 49, which the minimum raises to 54, room
    // aside.
    return QSize(int(std::ceil(width)), int(std::ceil(height))).expandedTo(minimumSizeHint());
}

QSize PrimaryAction::minimumSizeHint() const { return {int(48 + 2 * kRoom), int(54 + 2 * kRoom)}; }

void PrimaryAction::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const VeradTokens& t = theme.tokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre before scaling and back after, so the button shrinks evenly:
    // 200 wide at 0.985 is drawn 197 wide, 1.5 in from each side.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(pressScale(), pressScale());
    painter.translate(-width() / 2.0, -height() / 2.0);

    const QRectF box = QRectF(rect()).adjusted(kRoom, kRoom, -kRoom, -kRoom);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    const bool enabled = isEnabled();
    // Down is tested before hover because a pressed button is usually under the mouse too.
    const double wash = !enabled ? 0 : isDown() ? 0.14 : underMouse() ? 0.08 : 0;
    const QRgb fill = enabled ? veradOver(veradWithAlpha(t.onAccent, wash), t.accentFill) : veradWithAlpha(t.ink, 0.12);
    const QRgb ink = enabled ? t.onAccent : veradWithAlpha(t.ink, 0.38);
    painter.fillPath(shape, QColor::fromRgba(fill));
    if (veradShowsFocusRing(this))
        veradPaintFocusRing(painter, veradFocusStadium(QRectF(rect())), t);

    const QFont font = labelFont(theme);
    const QFontMetricsF metrics(font);
    const double content = kIconSize + kGap + metrics.horizontalAdvance(text());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double start = (width() - content) / 2;
    // With a width of 200 and content of 129, start is 35.5; right to left, the icon sits at 143.5
    // and the text runs from 35.5 to 135.5, leaving the gap of 8.
    const double iconLeft = rtl ? width() - start - kIconSize : start;
    painter.save();
    painter.translate(iconLeft, (height() - kIconSize) / 2);
    paintGemIcon(painter, icon_, kIconSize, ink, {}, QSizeF(kIconSize, kIconSize), veradPixelRatio(painter));
    painter.restore();
    const double textLeft = rtl ? start : start + kIconSize + kGap;
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(ink));
    // The extra 1 keeps rounding from clipping the last letter.
    painter.drawText(QRectF(textLeft, 0, content - kIconSize - kGap + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

void PrimaryAction::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled())
        setPressed(true);
    QPushButton::mousePressEvent(event);
}

void PrimaryAction::mouseReleaseEvent(QMouseEvent* event)
{
    // Runs before the base handler, which emits clicked; a connected slot may delete the button.
    setPressed(false);
    QPushButton::mouseReleaseEvent(event);
}

void PrimaryAction::setPressed(bool pressed)
{
    // Without animations the button keeps its size.
    if (VeradMotion::reduceMotion(this)) {
        // Jumping also ends a shrink that was under way when reduced motion came on.
        scale_->jumpTo(1.0);
        return;
    }
    scale_->animateTo(pressed ? kPressedScale : 1.0, kPressDuration, QEasingCurve(QEasingCurve::Linear));
}

} // namespace kavo
