// The pattern over runs of digits and of other bytes: \d and \D cannot share a byte, so every part of a
// match is a whole run, except the leading digits and the last decimals, which may be a run's end or start.
#include "media/coordinates_text.h"

#include "media/location_markers.h"

#include <vector>

namespace kavo::media {
namespace {

struct Run {
    qsizetype start;
    qsizetype length;
    bool digits;
};

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool printsCoordinates(QByteArrayView text)
{
    std::vector<Run> runs;
    for (qsizetype i = 0; i < text.size();) {
        const bool digits = digit(text[i]);
        qsizetype j = i + 1;
        while (j < text.size() && digit(text[j]) == digits) ++j;
        runs.push_back({i, j - i, digits});
        i = j;
    }
    auto point = [&](const Run& run) { return !run.digits && run.length == 1 && text[run.start] == '.'; };
    // digits "." decimals(4+) others(1-6) digits "." decimals(4+)
    for (std::size_t i = 0; i + 7 <= runs.size(); ++i) {
        if (!runs[i].digits || !point(runs[i + 1]) || runs[i + 2].length < 4) continue;
        const Run& between = runs[i + 3];
        if (between.length > 6 || !runs[i + 4].digits || !point(runs[i + 5]) || runs[i + 6].length < 4) continue;
        return true;
    }
    return false;
}

bool textCarriesLocation(QByteArrayView text)
{
    return markers::namesLocation(text) || printsCoordinates(text);
}

} // namespace kavo::media
