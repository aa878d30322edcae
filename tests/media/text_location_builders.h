// Small files whose position lies in free text or in AVI metadata: PNG text chunks, JPEG and GIF comments,
// and an AVI with an INFO list, camera data in its stream header and filled padding.
#pragma once

#include "media/image_bytes.h"
#include "tests/media/location_fixtures.h"

#include <QByteArray>

namespace kavo::test {

// The fixture's plain PNG with one chunk of the type and data right after its header chunk.
inline QByteArray pngWithChunk(const char* type, const QByteArray& data)
{
    const QByteArray plain = fixtureBytes(QStringLiteral("plain.png"));
    const QByteArray body = QByteArray(type, 4) + data;
    const QByteArray chunk = media::bigEndian32Bytes(std::uint32_t(data.size())) + body
                             + media::bigEndian32Bytes(media::crc32Finish(media::crc32Update(media::crc32Start(), body)));
    constexpr qsizetype kAfterHeader = 8 + 25;
    return plain.left(kAfterHeader) + chunk + plain.mid(kAfterHeader);
}

// A 1x1 GIF with one comment extension before its picture.
inline QByteArray gifWithComment(const QByteArray& comment)
{
    const QByteArray head = bytesOf({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, char(0x80), 0, 0, 0, 0, 0,
                                     char(0xFF), char(0xFF), char(0xFF)});
    const QByteArray picture = bytesOf({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B});
    return head + bytesOf({0x21, char(0xFE), char(comment.size())}) + comment + QByteArray(1, '\0') + picture;
}

inline QByteArray riffChunk(const char* id, const QByteArray& data)
{
    QByteArray out = QByteArray(id, 4) + media::littleEndian32Bytes(std::uint32_t(data.size())) + data;
    if (data.size() % 2) out += '\0';
    return out;
}

inline QByteArray riffList(const char* type, const QByteArray& children)
{
    return riffChunk("LIST", QByteArray(type, 4) + children);
}

// An AVI of one stream and one frame whose position lies in its INFO comment, in a camera's "AVIF" stream
// data, in a GPS chunk among the frames and in its padding.
inline QByteArray aviWithLocation()
{
    const QByteArray stream = riffChunk("strh", QByteArray(56, '\0')) + riffChunk("strf", QByteArray(40, '\0'))
                              + riffChunk("strd", QByteArray("AVIF") + bytesOf({1, 0}) + "GPS 48.8566N 2.3522E");
    const QByteArray headers = riffList("hdrl", riffChunk("avih", QByteArray(56, '\0')) + riffList("strl", stream));
    const QByteArray info = riffList("INFO", riffChunk("ISFT", "camera") + riffChunk("ICMT", "GPS 48.8566, 2.3522"));
    const QByteArray padding = riffChunk("JUNK", "OLYMPUS GPS 48.8566 2.3522");
    const QByteArray movie = riffList("movi", riffChunk("00dc", "frame") + riffChunk("gps0", "48.8566,2.3522"));
    const QByteArray index = riffChunk("idx1", QByteArray("00dc") + media::littleEndian32Bytes(0x10)
                                                  + media::littleEndian32Bytes(4) + media::littleEndian32Bytes(5));
    const QByteArray body = QByteArray("AVI ") + headers + info + padding + movie + index;
    return riffChunk("RIFF", body) + "trailing 48.8566, 2.3522";
}

} // namespace kavo::test
