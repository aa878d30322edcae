// The byte signatures by which the cleaners recognise pictures and the metadata that carries location.
#pragma once

#include <QByteArrayView>

namespace kavo::media::markers {

inline constexpr QByteArrayView jpegStart("\xFF\xD8\xFF", 3);
inline constexpr QByteArrayView pngSignature("\x89PNG\r\n\x1A\n", 8);
inline constexpr QByteArrayView exifHeader("Exif\0\0", 6);
// The first 20 bytes of the XMP signature of JPEG APP1 segments, shared by the extended-XMP signature.
inline constexpr QByteArrayView xmpPrefix("http://ns.adobe.com/", 20);
// The XMP keyword of PNG text chunks, with its terminating NUL.
inline constexpr QByteArrayView pngXmpKeyword("XML:com.adobe.xmp", 18);
inline constexpr QByteArrayView pngRawProfile("Raw profile type ", 17);
inline constexpr QByteArrayView photoshop("Photoshop 3.0", 13);
inline constexpr QByteArrayView mpf("MPF", 4);

// Whether a PNG text chunk's data starts with a keyword whose chunk goes.
[[nodiscard]] inline bool locationTextKeyword(QByteArrayView data)
{
    return data.startsWith(pngXmpKeyword) || data.startsWith(pngRawProfile);
}

[[nodiscard]] inline bool pngTextChunk(QByteArrayView type)
{
    return type == QByteArrayView("tEXt") || type == QByteArrayView("zTXt") || type == QByteArrayView("iTXt");
}

} // namespace kavo::media::markers
