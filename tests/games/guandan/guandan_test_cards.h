// Guandan test hands written as rank labels: "9" takes the next copy of that rank in the order ♠ ♣ ♦ of
// both decks (then the hearts), "9h" names a suit (s, c, h, d; a repeat takes the second deck's copy),
// "*9" is a heart, the wild card when 9 is the level; "SJ" and "BJ" are the jokers.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kavo::guandan::testing {

inline std::vector<int> cards(const std::string& text)
{
    static const std::map<std::string, int> faces{{"A", 0},  {"2", 1},  {"3", 2},  {"4", 3}, {"5", 4},
                                                  {"6", 5},  {"7", 6},  {"8", 7},  {"9", 8}, {"10", 9},
                                                  {"J", 10}, {"Q", 11}, {"K", 12}};
    static const std::map<char, int> suits{{'s', 0}, {'c', 1}, {'h', 2}, {'d', 3}};
    std::set<int> used;
    const auto take = [&](int face) {
        const int id = used.count(face) ? face + 54 : face;
        used.insert(id);
        return id;
    };
    std::vector<int> ids;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        if (w == "SJ" || w == "BJ") {
            ids.push_back(take(w == "SJ" ? 52 : 53));
            continue;
        }
        int suit = -1;
        if (w[0] == '*') {
            suit = 2;
            w = w.substr(1);
        } else if (suits.count(w.back())) {
            suit = suits.at(w.back());
            w.pop_back();
        }
        const int base = faces.at(w) * 4;
        if (suit >= 0) {
            ids.push_back(take(base + suit));
            continue;
        }
        for (const int id : {base, base + 1, base + 3, base + 54, base + 55, base + 57, base + 2, base + 56})
            if (!used.count(id)) {
                used.insert(id);
                ids.push_back(id);
                break;
            }
    }
    return ids;
}

} // namespace kavo::guandan::testing
