// Text between UTF-8 (the channel) and UTF-16 (Windows and Qt), and cutting UTF-16 text to a size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavo::runner {

// Strict: a lone surrogate gives none.
[[nodiscard]] std::optional<std::string> utf16ToUtf8(std::u16string_view text);
// Lenient: each ill-formed part of the input becomes one U+FFFD.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);

// How many units of `text` fit into `maxUnits`: all of it, or `maxUnits` less one when the cut
// would leave the first half of a surrogate pair on its own.
template <typename Unit>
[[nodiscard]] constexpr std::size_t utf16CutLength(std::basic_string_view<Unit> text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits) return text.size();
    if (maxUnits == 0) return 0;
    const auto last = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[maxUnits - 1]));
    const auto next = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[maxUnits]));
    const bool splitsPair = last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF;
    return splitsPair ? maxUnits - 1 : maxUnits;
}

} // namespace kavo::runner
