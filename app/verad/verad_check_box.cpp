// Painting and size of the check box.
#include "verad/verad_check_box.h"

#include "verad/verad_focus_ring.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {
namespace {

// Radius at the nominal kVeradCheckBoxSize; the painter scales it with the box, while the focus
// ring below builds on it unscaled.
constexpr double kRadius = 6;
constexpr double kGap = 12;       // between the box and the label
constexpr double kMinHeight = 40;

QFont labelFont(const QWidget* widget)
{
    return veradContextFont(widget, VeradThemeScope::of(widget).textTheme[VeradTextRole::bodyLarge]);
}

} // namespace

// Every measure follows the box's width, so the same look can be drawn at other sizes; the
// rectangle is expected to be square. Save and restore give the caller back its own pen, brush and
// hints.
void veradPaintCheckBox(QPainter& painter, const QRectF& box, bool checked, const VeradTokens& tokens)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = box.width() / kVeradCheckBoxSize;
    QPainterPath shape;
    if (checked) {
        shape.addRoundedRect(box, kRadius * scale, kRadius * scale);
        painter.fillPath(shape, QColor::fromRgba(tokens.accentFill));
        QPainterPath tick;
        // The tick's corners are fractions of the box: at 20 px it runs from (5.2, 10.4) down to
        // (8.6, 13.6) and up to (15, 6.8).
        tick.moveTo(box.left() + box.width() * 0.26, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.68);
        tick.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.34);
        painter.setPen(QPen(QColor::fromRgba(tokens.onAccent), 2 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        // Half the 1.5 stroke. Insetting the path by it keeps the outline inside the box, and
        // taking it off the radius too (5.25 at scale 1) leaves the outer edge at radius 6,
        // matching the filled state.
        const double half = 0.75 * scale;
        shape.addRoundedRect(box.adjusted(half, half, -half, -half), kRadius * scale - half, kRadius * scale - half);
        painter.fillPath(shape, QColor::fromRgba(tokens.surface));
        painter.setPen(QPen(QColor::fromRgba(tokens.inkMuted), 1.5 * scale));
        painter.drawPath(shape);
    }
    painter.restore();
}

VeradCheckBox::VeradCheckBox(const QString& label, QWidget* parent) : VeradPaintedButton(parent, 0.96)
{
    setCheckable(true);
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QRectF VeradCheckBox::box() const
{
    // The room at the left edge is for the focus ring, which is drawn outside the box.
    return {kVeradFocusRingRoom, (height() - kVeradCheckBoxSize) / 2, kVeradCheckBoxSize, kVeradCheckBoxSize};
}

QSize VeradCheckBox::sizeHint() const
{
    const QFontMetricsF metrics(labelFont(this));
    // The gap and the room after the label count only when there is a label.
    const double label = text().isEmpty() ? 0 : kGap + metrics.horizontalAdvance(text()) + kVeradFocusRingRoom;
    // Rounded up, so that a fraction of a pixel lost here cannot elide the label at its own
    // preferred size.
    return {int(std::ceil(2 * kVeradFocusRingRoom + kVeradCheckBoxSize + label)),
            int(std::ceil(std::max(kMinHeight, metrics.height() + 8)))};
}

void VeradCheckBox::paintButton(QPainter& painter)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    // Set before the box is painted, so it fades the box and the label alike.
    if (!isEnabled()) painter.setOpacity(0.45);
    const QRectF b = box();
    veradPaintCheckBox(painter, b, isChecked(), theme.tokens);
    if (!text().isEmpty()) {
        const QFont font = labelFont(this);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(theme.tokens.ink));
        const QRectF area(b.right() + kGap, 0, width() - b.right() - kGap - kVeradFocusRingRoom, height());
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeading,
                         QFontMetricsF(font).elidedText(text(), Qt::ElideRight, area.width()));
    }
    // The ring is drawn at full opacity.
    painter.setOpacity(1);
    QPainterPath ring;
    // The radius grows by the same distance as the rectangle, so the ring's corners share their
    // centres with the box's.
    const double r = kRadius + kVeradFocusRingGap + kVeradFocusRingWidth / 2;
    const double out = kVeradFocusRingGap + kVeradFocusRingWidth / 2;
    ring.addRoundedRect(b.adjusted(-out, -out, out, out), r, r);
    paintFocusRing(painter, ring);
}

} // namespace kavo
