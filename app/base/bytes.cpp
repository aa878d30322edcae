// Strict base64 and hex, UTF-8 text that keeps every character, and secure random bytes from OpenSSL.
#include "base/bytes.h"

#include "base/errors.h"

#include <QStringDecoder>

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kavo {
namespace {

// Whether every byte is below 0x80, looked at eight at a time.
bool asciiOnly(QByteArrayView bytes)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    std::uint64_t seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        seen |= word;
    }
    for (; i < size; ++i) seen |= std::uint8_t(data[i]);
    return (seen & 0x8080808080808080ULL) == 0;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> decodeTable()
{
    std::array<signed char, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return table;
}

constexpr auto kDecode = decodeTable();

template <typename CharAt>
QByteArray decodeBase64(qsizetype length, CharAt charAt)
{
    if (length % 4 != 0) throw FormatError("Invalid base64: length is not a multiple of 4");
    qsizetype padding = 0;
    if (length > 0 && charAt(length - 1) == '=') ++padding;
    if (length > 1 && charAt(length - 2) == '=') ++padding;
    // Written in place and cut to what the padding leaves: no append per byte.
    QByteArray out(length / 4 * 3, Qt::Uninitialized);
    char* at = out.data();
    for (qsizetype i = 0; i < length; i += 4) {
        const bool last = i + 4 == length;
        int values[4];
        for (int k = 0; k < 4; ++k) {
            const char16_t c = charAt(i + k);
            if (c == '=' && last && k >= 4 - padding) {
                values[k] = 0;
                continue;
            }
            if (c > 0xFF || kDecode[c] < 0)
                throw FormatError("Invalid base64: unexpected character at offset " + std::to_string(i + k));
            values[k] = kDecode[c];
        }
        const unsigned triple = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        // The bits under the padding must be zero, or two texts would decode to the same bytes.
        const unsigned unused = !last ? 0u : padding == 2 ? 0xFFFFu : padding == 1 ? 0xFFu : 0u;
        if ((triple & unused) != 0) throw FormatError("Invalid base64: non-zero bits before the padding");
        *at++ = static_cast<char>((triple >> 16) & 0xFF);
        if (!last || padding < 2) *at++ = static_cast<char>((triple >> 8) & 0xFF);
        if (!last || padding < 1) *at++ = static_cast<char>(triple & 0xFF);
    }
    out.truncate(at - out.constData());
    return out;
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

QString toBase64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QByteArray fromBase64(QStringView text)
{
    return decodeBase64(text.size(), [&](qsizetype i) { return static_cast<char16_t>(text[i].unicode()); });
}

QByteArray fromBase64(const QByteArray& ascii)
{
    return decodeBase64(ascii.size(), [&](qsizetype i) { return static_cast<char16_t>(static_cast<unsigned char>(ascii[i])); });
}

QString toHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

QByteArray fromHex(QStringView text)
{
    if (text.size() % 2 != 0) throw FormatError("Invalid hex: odd number of digits");
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text[i].unicode());
        const int lo = hexValue(text[i + 1].unicode());
        if (hi < 0 || lo < 0) throw FormatError("Invalid hex: unexpected character at offset " + std::to_string(i));
        out.append(static_cast<char>((hi << 4) | lo));
    }
    return out;
}

QString utf8Text(QByteArrayView bytes)
{
    // Ids, keys and base64 are ASCII, whose units are its bytes: no decoder needed.
    if (!bytes.isEmpty() && asciiOnly(bytes)) return QString::fromLatin1(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray secureRandomBytes(qsizetype count)
{
    if (count < 0 || count > std::numeric_limits<int>::max()) throw ArgumentError("Invalid random byte count");
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw StateError("The secure random generator failed");
    return out;
}

} // namespace kavo
