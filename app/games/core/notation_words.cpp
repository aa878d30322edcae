// The whitespace splitter of game notations.
#include "games/core/notation_words.h"

namespace kavo::games {

// The words are views into text, so its characters must outlive the returned vector.
std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isNotationSpace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isNotationSpace(text[i])) ++i;
        // Trailing whitespace leaves i equal to start at the end, so no word is added.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

} // namespace kavo::games
