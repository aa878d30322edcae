// The marble colours of Chinese checkers by their names in room states.
#pragma once

#include <array>
#include <string_view>

namespace kavo::chinese_checkers {

// Camp k's own colour is index k; the legacy two-seat table plays black and white.
inline constexpr std::array<std::string_view, 8> kCcColorNames{"red",  "orange", "yellow", "green",
                                                               "blue", "purple", "black",  "white"};

// The colour index of a name, -1 for any other text.
[[nodiscard]] constexpr int ccColorIndex(std::string_view name)
{
    for (std::size_t i = 0; i < kCcColorNames.size(); ++i) {
        if (kCcColorNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

} // namespace kavo::chinese_checkers
