// Which PNG text chunks carry a location: what a PNG's tEXt, zTXt and iTXt chunks may hold is free text,
// so a chunk goes when its keyword or its text names a location or prints a position.
#pragma once

#include <QByteArrayView>

namespace kavo::media {

// Whether a text chunk of the type goes, given its whole data. The XMP and raw-profile keywords, a keyword
// or text that names a location or prints coordinates, compressed text (which is not inflated to be read)
// and text chunks whose structure is broken all go; every other chunk type answers false.
[[nodiscard]] bool pngTextCarriesLocation(QByteArrayView type, QByteArrayView data);

} // namespace kavo::media
