// The names a board painter's header uses for its art without including it: Qt's painter and picture, the
// cache of recorded pictures and the board raster the view paints its still layers through.
#pragma once

class QPainter;
class QPicture;

namespace kavo {
class BoardRaster;
class RecordedPictureCache;
} // namespace kavo
