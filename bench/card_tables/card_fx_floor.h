// The floor's form of a running table effect: the frame its layer paints, prepared once as an image of
// the table's size at pixel ratio 2 and drawn over the cards.
#pragma once

#include "games/cards/cards_fx.h"

#include <QImage>
#include <QPainter>

inline QImage cardFxFloorImage(const kavo::cards::DdzFxController& fx, QSizeF size)
{
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const kavo::cards::DdzFxItem& item : fx.items())
        if (item.start) kavo::cards::DdzFxPainter{item.kind, item.progress, item.label, item.serial}.paint(painter, size);
    return image;
}
