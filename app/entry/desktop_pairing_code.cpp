// The pairing code's boxes.
#include "entry/desktop_pairing_code.h"

#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo {

// Draws the code as a row of rounded boxes, one character in each. setCode stores the text and
// triggers both a new layout and a repaint; boxRect is the one source of geometry, which sizeHint
// uses for the width and paintEvent for the drawing. The fixed size policy holds the widget to
// that hint.
DesktopPairingCode::DesktopPairingCode(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktop-pairing-code"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

void DesktopPairingCode::setCode(const QString& code, bool active)
{
    if (code == code_ && active == active_) return;
    code_ = code;
    active_ = active;
    QStringList characters;
    for (const QChar c : code) characters << QString(c);
    // Joined with spaces, "AB12CD" is announced as "A B 1 2 C D" rather than as one word.
    setAccessibleName(characters.join(QLatin1Char(' ')));
    updateGeometry();
    update();
}

QRectF DesktopPairingCode::boxRect(int index) const
{
    double x = index * (kBox.width() + kSpacing);
    // Boxes start 49 apart, so index 2 starts at 98 and ends at 144, while index 3 starts at 147 +
    // 14 = 161.
    if (index >= 3) x += kGroupGap;
    return {QPointF(x, 0), QSizeF(kBox)};
}

QSize DesktopPairingCode::sizeHint() const
{
    // Without this return the last index would be -1 and the width negative. Six characters give
    // 245 + 14 + 46 = 305 by 60.
    if (code_.isEmpty()) return {0, kBox.height()};
    return {int(std::ceil(boxRect(int(code_.size()) - 1).right())), kBox.height()};
}

void DesktopPairingCode::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = theme.textTheme[VeradTextRole::headlineMedium].font();
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    for (int i = 0; i < code_.size(); ++i) {
        // The half-pixel inset keeps the one-pixel outline inside the box, so the widget's edge
        // does not clip it.
        const QRectF box = boxRect(i).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, kRadius, kRadius);
        painter.fillPath(shape, QColor::fromRgba(theme.tokens.surface));
        painter.setPen(QPen(QColor::fromRgba(theme.tokens.line), 1));
        painter.drawPath(shape);
        painter.setPen(QColor::fromRgba(active_ ? theme.tokens.accent : theme.tokens.inkSecondary));
        painter.drawText(box, Qt::AlignCenter, QString(code_[i]));
    }
}

} // namespace kavo
