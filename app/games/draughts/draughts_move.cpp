// Text form and hash of a draughts move.
#include "games/draughts/draughts_move.h"

namespace kavo::draughts {

// Writes a move as its start and landings joined by one separator, and hashes the same start and
// path that equality compares, leaving captures and crowning out of both.
std::string DraughtsMove::toString() const
{
    const char separator = isCapture() ? 'x' : '-';
    std::string text = std::to_string(from);
    for (int landing : path) {
        text += separator;
        text += std::to_string(landing);
    }
    return text;
}

std::size_t DraughtsMoveHash::operator()(const DraughtsMove& move) const noexcept
{
    std::size_t hash = std::hash<int>{}(move.from);
    for (int landing : move.path) hash = hash * 1000003u ^ std::hash<int>{}(landing);
    return hash;
}

} // namespace kavo::draughts
