// tEXt is keyword NUL text; iTXt is keyword NUL, a compression flag and method, a language NUL, a
// translated keyword NUL and the text; zTXt is keyword NUL, a method and deflated text.
#include "media/png_text_location.h"

#include "media/coordinates_text.h"
#include "media/location_markers.h"

namespace kavo::media {

bool pngTextCarriesLocation(QByteArrayView type, QByteArrayView data)
{
    if (!markers::pngTextChunk(type)) return false;
    if (data.startsWith(markers::pngXmpKeyword) || data.startsWith(markers::pngRawProfile)) return true;
    const qsizetype keywordEnd = data.indexOf('\0');
    if (keywordEnd < 0) return true;
    if (type == QByteArrayView("zTXt")) return true;
    if (type == QByteArrayView("iTXt") && (keywordEnd + 1 >= data.size() || data[keywordEnd + 1] != '\0')) return true;
    return textCarriesLocation(data);
}

} // namespace kavo::media
