// Paodekuai test hands written as rank labels ("3 3 10 K A 2"), each label taking its next suit in the deck.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace kavo::paodekuai::testing {

inline std::vector<int> cards(const std::string& text)
{
    // The deck has no ace of spades and only the two of spades.
    std::array<int, 13> nextSuit{};
    nextSuit[0] = 1;
    std::vector<int> ids;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        int face = 0;
        if (w == "A")
            face = 0;
        else if (w == "2")
            face = 1;
        else if (w == "J")
            face = 10;
        else if (w == "Q")
            face = 11;
        else if (w == "K")
            face = 12;
        else
            face = std::stoi(w) - 1;
        ids.push_back(face * 4 + nextSuit[static_cast<std::size_t>(face)]++);
    }
    return ids;
}

} // namespace kavo::paodekuai::testing
