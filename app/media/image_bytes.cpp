// Byte order writers, prefix checks and the CRC-32 table of PNG, made on first use.
#include "media/image_bytes.h"

#include <array>

namespace kavo::media {
namespace {

const std::array<std::uint32_t, 256>& crcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    return table;
}

} // namespace

QByteArray bigEndian32Bytes(std::uint32_t value)
{
    QByteArray out(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * (3 - i)));
    return out;
}

QByteArray littleEndian32Bytes(std::uint32_t value)
{
    QByteArray out(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
    return out;
}

bool hasPrefixAt(QByteArrayView bytes, qint64 at, QByteArrayView prefix, qint64 limit)
{
    const qint64 end = std::min<qint64>(limit, bytes.size());
    if (at < 0 || at > end || prefix.size() > end - at) return false;
    return bytes.sliced(at, prefix.size()) == prefix;
}

std::uint32_t crc32Update(std::uint32_t crc, QByteArrayView bytes)
{
    const std::array<std::uint32_t, 256>& table = crcTable();
    for (const char byte : bytes) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc;
}

} // namespace kavo::media
