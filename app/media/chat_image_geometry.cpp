/*
 * Computes where a picture sits in a view, how far it zooms and how wide it should be decoded. The
 * fitted rectangle is the basis of the fill scale, and through it of the zoom limits, and of the
 * zoom matrix. The functions share no state and can be called in any order.
 */
#include "media/chat_image_geometry.h"

#include <algorithm>
#include <cmath>

namespace kavo::media {

double usableAspect(double aspect)
{
    return std::isfinite(aspect) && aspect > 0 ? aspect : 1.0;
}

QRectF chatImageFittedRect(QSizeF size, double aspect)
{
    const double a = usableAspect(aspect);
    // The tighter side wins: a 400 x 800 view with aspect 2 gives 400 x 200, placed at (0, 300).
    const double w = std::min(size.width(), size.height() * a);
    const double h = w / a;
    return {(size.width() - w) / 2, (size.height() - h) / 2, w, h};
}

double chatImageFillScale(QSizeF size, double aspect)
{
    const QRectF fitted = chatImageFittedRect(size, aspect);
    if (fitted.width() <= 0 || fitted.height() <= 0) return 1;
    // In that view the ratios are 1 and 4, so 4 fills it, the maximum scale is 12 and a double tap
    // zooms to 4.
    return std::max(size.width() / fitted.width(), size.height() / fitted.height());
}

double chatImageMaxScale(QSizeF size, double aspect)
{
    return std::max(3 * chatImageFillScale(size, aspect), 5.0);
}

double chatImageDoubleTapZoom(QSizeF size, double aspect)
{
    return std::max(chatImageFillScale(size, aspect), 2.5);
}

namespace {

// The translation along one axis: the focal point kept under the finger while the picture covers the
// view from edge to edge, else the zoomed picture centred.
double axisTranslation(double extent, double focal, double start, double length, double scale)
{
    if (length * scale > extent) {
        const double wanted = focal - focal * scale;
        // The condition above keeps the lower bound at or below the upper, as clamp requires. For
        // extent 400, start 0, length 400, scale 2 and focal 100, -100 lies within -400..0.
        return std::clamp(wanted, extent - (start + length) * scale, -start * scale);
    }
    return (extent - length * scale) / 2 - start * scale;
}

} // namespace

QTransform chatImageZoomMatrix(QSizeF size, QPointF focal, double aspect, double scale)
{
    const QRectF r = chatImageFittedRect(size, aspect);
    const double tx = axisTranslation(size.width(), focal.x(), r.left(), r.width(), scale);
    const double ty = axisTranslation(size.height(), focal.y(), r.top(), r.height(), scale);
    return QTransform(scale, 0, 0, scale, tx, ty);
}

int chatImageDecodeWidth(QSizeF size, double budget, double devicePixelRatio, double aspect, double scale)
{
    const double a = usableAspect(aspect);
    const double fitted = std::min(size.width(), size.height() * a);
    // Pixels are width times width / a, hence the root: a budget of 4,194,304 at aspect 1 allows
    // 2048.
    const double budgetWidth = std::min(std::sqrt(std::max(budget, 0.0) * a), double(kChatImageMaximumDecodeWidth));
    const double wanted = std::min(fitted * devicePixelRatio * scale, budgetWidth);
    if (!std::isfinite(wanted)) return 1;
    return std::clamp(int(std::ceil(wanted)), 1, kChatImageMaximumDecodeWidth);
}

double chatImageDecodeStep(double scale)
{
    // Negated so that a NaN scale also gives 1. Beyond it, 3 becomes 4 and 2 stays 2.
    if (!(scale > 1.01)) return 1;
    return std::pow(2.0, std::ceil(std::log2(scale)));
}

double chatImageDecodeBudget(double decodeScale, double givenBudget)
{
    return decodeScale <= 1 ? kChatImageBasePixelBudget : std::max(givenBudget, kChatImageBasePixelBudget);
}

} // namespace kavo::media
