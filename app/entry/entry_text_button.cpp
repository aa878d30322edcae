// The entry screens' quiet buttons.
#include "entry/entry_text_button.h"

#include "verad/verad_color.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

EntryTextButton::EntryTextButton(const QString& key, bool outlined, QWidget* parent)
    : VeradPaintedButton(parent, 0.985), outlined_(outlined)
{
    setObjectName(key);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradWatchScopes(this, [this] {
        setFont(VeradThemeScope::of(this).textTheme[VeradTextRole::labelLarge].font());
        updateGeometry();
        update();
    });
    setFont(VeradThemeScope::of(this).textTheme[VeradTextRole::labelLarge].font());
}

void EntryTextButton::setLabel(const QString& label)
{
    setText(label);
    setAccessibleName(label);
    update();
}

QSize EntryTextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 40)), 48};
}

void EntryTextButton::paintButton(QPainter& painter)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (!isEnabled()) painter.setOpacity(0.45);
    if (isDown() || underMouse()) painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(tokens.accent, 0.08)));
    if (outlined_) {
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1.2));
        painter.drawPath(shape);
    }
    painter.setPen(QColor::fromRgba(tokens.accent));
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
    painter.setOpacity(1);
    // The ring's whole stroke inside the widget, where none of it is clipped.
    paintFocusRing(painter, veradFocusStadium(QRectF(rect())));
}

} // namespace kavo
