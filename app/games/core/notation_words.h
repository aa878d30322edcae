// Words of a game notation (FEN fields, move lists): runs of characters between ASCII whitespace.
#pragma once

#include <string_view>
#include <vector>

namespace kavo::games {

// The six ASCII whitespace characters, independent of the locale.
[[nodiscard]] constexpr bool isNotationSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The words of text in order; leading, trailing and repeated whitespace yields no empty words.
[[nodiscard]] std::vector<std::string_view> splitWords(std::string_view text);

} // namespace kavo::games
