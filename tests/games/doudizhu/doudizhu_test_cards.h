// Doudizhu test hands written as rank labels ("3 3 10 K A 2 sj bj"), each label taking its next free suit.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace kavo::doudizhu::testing {

inline std::vector<int> cards(const std::string& text)
{
    std::array<int, 13> nextSuit{};
    std::vector<int> ids;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        if (w == "sj") {
            ids.push_back(52);
            continue;
        }
        if (w == "bj") {
            ids.push_back(53);
            continue;
        }
        int index = 0;
        if (w == "A")
            index = 0;
        else if (w == "2")
            index = 1;
        else if (w == "J")
            index = 10;
        else if (w == "Q")
            index = 11;
        else if (w == "K")
            index = 12;
        else
            index = std::stoi(w) - 1;
        ids.push_back(index * 4 + nextSuit[static_cast<std::size_t>(index)]++);
    }
    return ids;
}

} // namespace kavo::doudizhu::testing
