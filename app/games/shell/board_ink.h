// A colour of a board's art at an opacity: at one of its own (the colour's alpha replaced), or faded to a
// share of the colour's own opacity; both held to 0..1.
#pragma once

#include <QColor>
#include <QtGui/qrgb.h>

#include <algorithm>

namespace kavo {

[[nodiscard]] inline QColor boardInkAt(QRgb colour, double alpha)
{
    QColor c = QColor::fromRgba(colour);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

[[nodiscard]] inline QColor boardInkFaded(QRgb colour, double share)
{
    QColor c = QColor::fromRgba(colour);
    c.setAlphaF(float(std::clamp(share, 0.0, 1.0) * c.alphaF()));
    return c;
}

} // namespace kavo
