#include "media/image_decode_width.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kavo {

int imageDecodeWidth(double devicePixelRatio, double width, int maximum)
{
    const double pixels = std::ceil(devicePixelRatio * width);
    if (!(pixels >= 1)) return 1;
    return static_cast<int>(std::min<double>(pixels, std::max(1, maximum)));
}

int imageDecodeWidth(const QWidget* context, double width, int maximum)
{
    return imageDecodeWidth(context ? context->devicePixelRatioF() : 1.0, width, maximum);
}

} // namespace kavo
