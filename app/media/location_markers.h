// The byte signatures by which the cleaners recognise pictures and the metadata that carries location.
#pragma once

#include <QByteArray>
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
inline constexpr QByteArrayView tiffLittleEndian("II*\0", 4);
inline constexpr QByteArrayView tiffBigEndian("MM\0*", 4);
inline constexpr QByteArrayView ebmlHeader("\x1A\x45\xDF\xA3", 4);
// The length byte and the name of the GIF application extension that holds XMP.
inline constexpr QByteArrayView gifXmpApplication("\x0BXMP DataXMP", 12);

[[nodiscard]] inline bool pngTextChunk(QByteArrayView type)
{
    return type == QByteArrayView("tEXt") || type == QByteArrayView("zTXt") || type == QByteArrayView("iTXt");
}

} // namespace kavo::media::markers
