// The geometry of a picture fitted into a view and zoomed in it, and the width it is decoded at: no more
// pixels than the fitted picture shows on this display at this zoom, within a pixel budget and 4096 px.
// An aspect ratio that is not finite or not above zero counts as 1 everywhere.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace kavo::media {

inline constexpr int kChatImageMaximumDecodeWidth = 4096;
// The base decode's budget, and the least a zoomed decode may use.
inline constexpr double kChatImageBasePixelBudget = 4'194'304;

[[nodiscard]] double usableAspect(double aspect);

// The picture fitted whole into the view and centred.
[[nodiscard]] QRectF chatImageFittedRect(QSizeF size, double aspect);
// The zoom at which the fitted picture covers the view; 1 when the fitted rectangle is empty.
[[nodiscard]] double chatImageFillScale(QSizeF size, double aspect);
[[nodiscard]] double chatImageMaxScale(QSizeF size, double aspect);
[[nodiscard]] double chatImageDoubleTapZoom(QSizeF size, double aspect);
// Scale s about the focal point, the picture kept covering the view where it can, centred where it cannot.
[[nodiscard]] QTransform chatImageZoomMatrix(QSizeF size, QPointF focal, double aspect, double scale);
// The decode width in device pixels for the view at the zoom, within the budget (pixels) and 1..4096.
[[nodiscard]] int chatImageDecodeWidth(QSizeF size, double budget, double devicePixelRatio, double aspect, double scale);
// 1 up to 1.01, else the next power of two at or above the scale.
[[nodiscard]] double chatImageDecodeStep(double scale);
// The budget a decode at this scale uses: the base budget at scale 1 or less, else the larger of the two.
[[nodiscard]] double chatImageDecodeBudget(double decodeScale, double givenBudget);

} // namespace kavo::media
