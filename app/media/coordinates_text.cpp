// The pattern over runs of digits and of other bytes: \d and \D cannot share a byte, so every part of a
// match is a whole run, except the leading digits and the last decimals, which may be a run's end or start.
// Every match holds a point between two digits, so the search goes from point to point: a long text
// without one (a comment of padding, a picture's filler) is passed over at the speed of memchr.
#include "media/coordinates_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace kavo::media {
namespace {

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the run of digits from `at`.
qsizetype digitsEnd(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && digit(text[at])) ++at;
    return at;
}

// Whether the point at `point` is the first of a match: digits "." decimals(4+) others(1-6) digits "."
// decimals(4+).
bool matchesFrom(QByteArrayView text, qsizetype point)
{
    const qsizetype size = text.size();
    if (point == 0 || point + 1 >= size || !digit(text[point - 1]) || !digit(text[point + 1])) return false;
    const qsizetype decimalsEnd = digitsEnd(text, point + 1);
    if (decimalsEnd - (point + 1) < 4 || decimalsEnd == size) return false;
    // The others are counted only as far as one past the most they may be.
    qsizetype othersEnd = decimalsEnd;
    while (othersEnd < size && othersEnd - decimalsEnd <= 6 && !digit(text[othersEnd])) ++othersEnd;
    if (othersEnd - decimalsEnd > 6 || othersEnd == size) return false;
    const qsizetype secondPoint = digitsEnd(text, othersEnd);
    if (secondPoint + 1 >= size || text[secondPoint] != '.' || !digit(text[secondPoint + 1])) return false;
    return digitsEnd(text, secondPoint + 1) - (secondPoint + 1) >= 4;
}

// The words that name a location, lower-case, and a window over which a text is lowered a piece at a
// time, the pieces overlapping by the longest word less one so that no word is cut.
constexpr std::array<std::string_view, 3> kLocationWords{"location", "gps", "iso6709"};
constexpr qsizetype kLoweredWindow = 4096;
constexpr qsizetype kWindowOverlap =
    qsizetype(std::max_element(kLocationWords.begin(), kLocationWords.end(), [](std::string_view a, std::string_view b) {
                  return a.size() < b.size();
              })->size()) - 1;

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

} // namespace

bool printsCoordinates(QByteArrayView text)
{
    const char* const data = text.data();
    for (qsizetype at = 0; at < text.size();) {
        const void* found = std::memchr(data + at, '.', std::size_t(text.size() - at));
        if (!found) return false;
        const qsizetype point = static_cast<const char*>(found) - data;
        if (matchesFrom(text, point)) return true;
        at = point + 1;
    }
    return false;
}

bool namesLocation(QByteArrayView text)
{
    std::array<char, kLoweredWindow> lowered;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype length = std::min(kLoweredWindow, text.size() - start);
        std::transform(text.data() + start, text.data() + start + length, lowered.data(), asciiLower);
        const std::string_view window(lowered.data(), std::size_t(length));
        for (const std::string_view word : kLocationWords)
            if (window.find(word) != std::string_view::npos) return true;
        if (start + length == text.size()) break;
        start += length - kWindowOverlap;
    }
    return false;
}

bool textCarriesLocation(QByteArrayView text)
{
    return namesLocation(text) || printsCoordinates(text);
}

} // namespace kavo::media
