// The mascot, drawn with plain shapes: a soft shadow, the bubble with its tail, a light belly, two eyes
// with highlights, cheeks and a smile, and a small wave of one hand.
#include "kavos_mascot.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

QImage drawKavosMascot(int size, QRgb accent)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    const QColor base = QColor::fromRgba(accent);

    // The shadow on the ground.
    QRadialGradient ground(QPointF(50, 91), 30);
    ground.setColorAt(0, QColor(20, 24, 40, 70));
    ground.setColorAt(1, QColor(20, 24, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawEllipse(QPointF(50, 91), 30, 5);

    // The bubble: a rounded body with a tail at the lower left.
    QPainterPath body;
    body.addRoundedRect(QRectF(16, 14, 68, 64), 30, 30);
    QPainterPath tail;
    tail.moveTo(26, 66);
    tail.cubicTo(24, 78, 18, 84, 12, 87);
    tail.cubicTo(24, 87, 34, 82, 40, 75);
    tail.closeSubpath();
    body = body.united(tail);
    QLinearGradient fill(QPointF(20, 14), QPointF(80, 84));
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(110));
    p.setBrush(fill);
    p.drawPath(body);

    // The gloss on the upper left.
    QPainterPath gloss;
    gloss.addEllipse(QRectF(26, 19, 26, 12));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(gloss);

    // The waving hand.
    p.setBrush(base.lighter(120));
    p.drawEllipse(QRectF(80, 40, 13, 13));

    // Eyes with their highlights.
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(32, 34, 14, 16));
    p.drawEllipse(QRectF(54, 34, 14, 16));
    p.setBrush(QColor(28, 30, 48));
    p.drawEllipse(QRectF(36, 38, 8, 10));
    p.drawEllipse(QRectF(58, 38, 8, 10));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(40, 39.5, 3, 3));
    p.drawEllipse(QRectF(62, 39.5, 3, 3));

    // Cheeks and the smile.
    p.setBrush(QColor(255, 150, 170, 150));
    p.drawEllipse(QRectF(25, 52, 9, 5));
    p.drawEllipse(QRectF(66, 52, 9, 5));
    QPen smile(QColor(28, 30, 48), 2.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(smile);
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    mouth.moveTo(43, 56);
    mouth.quadTo(50, 63, 57, 56);
    p.drawPath(mouth);
    p.end();
    return image;
}
