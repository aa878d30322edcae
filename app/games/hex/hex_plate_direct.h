// The hex plate's shadow, gradient fill, rim and four edge bands blended straight into an image, row by row
// from each pixel's distance to their convex outlines: Qt's fills of these large antialiased shapes hand
// their many spans to its thread pool and wait, the bands' clip rasterises the whole plate, and the shadow's
// core is filled under the opaque plate. What the plate covers whole is written once, opaque.
#pragma once

class QImage;
class QTransform;

namespace kavo::hex {

class HexLayout;
struct HexPalette;

// Paints what paintHexStatic's vectors paint before the cells (the shadow, the plate, its rim, the bands)
// onto a Format_ARGB32_Premultiplied image under a device transform of one scale on both axes and no turn;
// false, with nothing painted, for any other image or transform.
bool paintHexPlateDirect(QImage& image, const QTransform& device, const HexLayout& layout, const HexPalette& palette);

} // namespace kavo::hex
