// Reading numbers out of picture bytes and the PNG CRC-32; callers check the bounds first.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cstdint>

namespace kavo::media {

[[nodiscard]] inline std::uint32_t byteAt(const char* bytes, qint64 at)
{
    return static_cast<unsigned char>(bytes[at]);
}

[[nodiscard]] inline std::uint32_t bigEndian16(const char* bytes, qint64 at)
{
    return (byteAt(bytes, at) << 8) | byteAt(bytes, at + 1);
}

[[nodiscard]] inline std::uint32_t bigEndian32(const char* bytes, qint64 at)
{
    return (bigEndian16(bytes, at) << 16) | bigEndian16(bytes, at + 2);
}

[[nodiscard]] inline std::uint32_t littleEndian32(const char* bytes, qint64 at)
{
    return byteAt(bytes, at) | (byteAt(bytes, at + 1) << 8) | (byteAt(bytes, at + 2) << 16) | (byteAt(bytes, at + 3) << 24);
}

[[nodiscard]] QByteArray bigEndian32Bytes(std::uint32_t value);
[[nodiscard]] QByteArray littleEndian32Bytes(std::uint32_t value);

// Whether bytes hold prefix at offset at, all of it inside the first limit bytes.
[[nodiscard]] bool hasPrefixAt(QByteArrayView bytes, qint64 at, QByteArrayView prefix, qint64 limit);

// The PNG CRC-32 (reflected polynomial EDB88320): start with crc32Start(), feed, then crc32Finish().
[[nodiscard]] constexpr std::uint32_t crc32Start() { return 0xFFFFFFFFu; }
[[nodiscard]] std::uint32_t crc32Update(std::uint32_t crc, QByteArrayView bytes);
[[nodiscard]] constexpr std::uint32_t crc32Finish(std::uint32_t crc) { return crc ^ 0xFFFFFFFFu; }

} // namespace kavo::media
