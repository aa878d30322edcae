// The task screens' icon button and progress ring.
#include "tasks/screens/task_controls.h"

#include "verad/gem_icon.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>

#include <cmath>

namespace kavo {

// Draws the small parts that the task screens share. The glyph painter moves the origin to the
// box's corner and puts the painter's state back afterwards, so callers can go on drawing in their
// own coordinates.
void paintTaskGlyph(QPainter& painter, VeradGlyph glyph, const QRectF& box, double size, QRgb color)
{
    painter.save();
    painter.translate(box.topLeft());
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    paintGemIcon(painter, GemIconData::fromGlyph(glyph), size, color, {}, box.size(), ratio);
    painter.restore();
}

// The key becomes the object name, by which the tasks page finds a row's button again after a
// rebuild. Without a parent the button belongs to the caller until a layout takes it in.
VeradCircleButton* taskIconButton(VeradGlyph glyph, const QString& label, const QString& key, QWidget* parent)
{
    auto* button = new VeradCircleButton(glyph, label, VeradCircleButton::Kind::quiet, parent);
    button->setObjectName(key);
    button->setToolTip(label);
    button->setAccessibleName(label);
    return button;
}

TaskProgressRing::TaskProgressRing(double side, double stroke, QWidget* parent)
    : QWidget(parent), side_(side), stroke_(stroke)
{
    setObjectName(QStringLiteral("task-progress-ring"));
    // A fractional side is rounded up, 18.5 to 19, so the ring is not cut off.
    setFixedSize(int(std::ceil(side_)), int(std::ceil(side_)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize TaskProgressRing::sizeHint() const { return {int(std::ceil(side_)), int(std::ceil(side_))}; }

void TaskProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // Half of a stroke falls outside the line it follows, so the box is drawn in by that much:
    // side 18 and stroke 2 give a box from 1 to 17, and the ring's outer edge just touches 0 and
    // 18.
    const QRectF box = QRectF(0, 0, side_, side_).adjusted(stroke_ / 2, stroke_ / 2, -stroke_ / 2, -stroke_ / 2);
    QPen track(QColor::fromRgba(tokens.fillSubtle), stroke_);
    painter.setPen(track);
    painter.drawEllipse(box);
    QPen arc(QColor::fromRgba(tokens.accent), stroke_, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    // Angles are in sixteenths of a degree and a negative span runs clockwise: from the top by 270
    // degrees to the left side.
    painter.drawArc(box, 90 * 16, -270 * 16);
}

} // namespace kavo
