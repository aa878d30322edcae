// Whether a text prints a position: two decimal numbers with at least four decimals each, one to six
// non-digits apart, as subtitle tracks of cameras write them.
#pragma once

#include <QByteArrayView>

namespace kavo::media {

// Matches \d+\.\d{4,}\D{1,6}\d+\.\d{4,} anywhere in the Latin-1 bytes, in one linear pass (no
// backtracking, so no input can make it deep or slow).
[[nodiscard]] bool printsCoordinates(QByteArrayView text);

// Whether a name or a text names a location: with ASCII letters lower-cased, it holds "location", "gps"
// or "iso6709". No copy of the text is made, however long.
[[nodiscard]] bool namesLocation(QByteArrayView text);

// Whether free text (a comment, a PNG text chunk) carries a location: it names one ("location", "gps",
// "iso6709", in any case) or prints coordinates.
[[nodiscard]] bool textCarriesLocation(QByteArrayView text);

} // namespace kavo::media
