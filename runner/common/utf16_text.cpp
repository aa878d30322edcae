// Text between UTF-8 (the channel) and UTF-16 (Windows and Qt), and cutting UTF-16 text to a size.
#include "runner/common/utf16_text.h"

#include <cstdint>

namespace kavo::runner {
namespace {

// Converts in both directions by way of whole code points. Toward UTF-8, surrogate pairs are
// joined and written as one to four bytes, and one bad unit abandons the whole result. Toward
// UTF-16, bytes are checked while they are gathered, and bad ones are replaced so that the rest of
// the text survives. The two append helpers test nothing themselves: they rely on the converters
// to pass only valid code points.
constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

void appendCodePoint(std::u16string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x10000) {
        out.push_back(char16_t(codePoint));
    } else {
        // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
        // 0x200, give 0xDE00.
        codePoint -= 0x10000;
        out.push_back(char16_t(0xD800 + (codePoint >> 10)));
        out.push_back(char16_t(0xDC00 + (codePoint & 0x3FF)));
    }
}

void appendUtf8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(char(0xC0 | (codePoint >> 6)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(char(0xE0 | (codePoint >> 12)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (codePoint >> 18)));
        out.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

std::optional<std::string> utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t unit = text[i];
        // A low half that belongs to a pair is consumed together with its high half below, so one
        // met here stands alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size()) return std::nullopt;
            const std::uint32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = std::uint8_t(text[i]);
        if (lead < 0x80) {
            out.push_back(char16_t(lead));
            ++i;
            continue;
        }
        // The sequence length and the range of the second byte that keeps it well formed
        // (no overlong forms, no surrogates, nothing above U+10FFFF).
        std::size_t length = 0;
        std::uint8_t secondLow = 0x80;
        std::uint8_t secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) secondLow = 0xA0;
            if (lead == 0xED) secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;
        }
        // Still 0 for a stray continuation byte, for 0xC0 and 0xC1, and for 0xF5 upward: just that
        // byte is replaced.
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead. For E2 82 AC the mask is 0xFF >> 4 = 0x0F, which
        // leaves 2; the next two bytes add six bits each and make 0x20AC.
        std::uint32_t codePoint = lead & (0xFF >> (length + 1));
        std::size_t taken = 1;
        bool wellFormed = true;
        for (; taken < length; ++taken) {
            if (i + taken >= text.size()) {
                wellFormed = false;
                break;
            }
            const auto byte = std::uint8_t(text[i + taken]);
            const bool fits = taken == 1 ? byte >= secondLow && byte <= secondHigh : isContinuation(byte);
            if (!fits) {
                wellFormed = false;
                break;
            }
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        if (wellFormed) {
            appendCodePoint(out, codePoint);
        } else {
            // The maximal well-formed start counts as one ill-formed part.
            out.push_back(kReplacement);
        }
        // After a failure this counts the lead and the bytes that fitted, but not the one that
        // broke the sequence, which is read again as a possible lead: E2 82 41 gives U+FFFD and
        // then "A". It is at least 1, so the loop ends.
        i += taken;
    }
    return out;
}

} // namespace kavo::runner
