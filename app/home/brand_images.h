// The brand's two pictures, embedded in the home: the app icon and the mascot, decoded at the pixels a
// logical edge needs on the screen it shows on.
#pragma once

#include <QImage>
#include <QString>

namespace kavo {

inline constexpr const char* kAppIconAsset = ":/assets/brand/app_icon_384.webp";
inline constexpr const char* kMascotAsset = ":/assets/brand/kavos_mascot.webp";

// The picture decoded at logical × pixelRatio pixels wide (at most 1024), its height in proportion; a
// null image when the asset is missing.
[[nodiscard]] QImage brandImage(const char* asset, double logicalWidth, double pixelRatio);

// The pixels per logical pixel of what the painter draws on: the picture a widget is rendered into (a 2x
// screenshot, a grab) as well as its screen's backing store, where the widget's own ratio would be its
// screen's.
[[nodiscard]] double paintPixelRatio(const class QPainter& painter);

// Draws the picture over the box, cover-fitted (cropped to the box's shape, centred).
void drawCoverFitted(class QPainter& painter, const QImage& image, const QRectF& box);

} // namespace kavo
