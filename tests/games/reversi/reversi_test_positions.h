// Seeded random reversi positions and a brute-force endgame value, shared by the reversi tests.
#pragma once

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "base/seeded_random.h"
#include "games/reversi/reversi_position.h"

namespace kavo::reversi::testing {

inline int pointOf(const std::string& name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Plays a game written as point names; false at the first refused move.
inline bool playAll(ReversiPosition& position, const std::string& moves)
{
    std::istringstream in(moves);
    for (std::string name; in >> name;) {
        if (!position.play(pointOf(name))) return false;
    }
    return true;
}

// A nine-move wipe-out: after it white has no disc left.
inline const char* const kWipeOut = "d3 c3 b3 d2 e1 d6 d7 e3 f4";

struct RandomPosition {
    ReversiBoard board;
    int toMove;
};

// Plays random legal moves from the start until `empties` squares are left; nothing when the game
// ended before.
inline std::optional<RandomPosition> randomPosition(std::uint64_t seed, int empties)
{
    SeededRandom random(seed);
    ReversiPosition position;
    while (position.status() == ReversiStatus::playing && position.empties() > empties) {
        const std::vector<int> moves = position.legalMoves();
        (void)position.play(moves[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(moves.size())))]);
    }
    if (position.status() != ReversiStatus::playing) return std::nullopt;
    return RandomPosition{position.board(), position.toMove()};
}

// Final disc difference for `disc` under perfect play by plain minimax over the byte-board rules.
inline int bruteForceValue(ReversiBoard& board, int disc, bool passed = false)
{
    int best = -65;
    bool moved = false;
    for (int point = 0; point < 64; ++point) {
        const std::vector<int> flips = reversiFlips(board, disc, point);
        if (flips.empty()) continue;
        moved = true;
        board[point] = static_cast<std::uint8_t>(disc);
        for (int f : flips) board[f] = static_cast<std::uint8_t>(disc);
        best = std::max(best, -bruteForceValue(board, 3 - disc));
        board[point] = kReversiEmpty;
        for (int f : flips) board[f] = static_cast<std::uint8_t>(3 - disc);
    }
    if (moved) return best;
    if (!passed && reversiHasMove(board, 3 - disc)) return -bruteForceValue(board, 3 - disc, true);
    int difference = 0;
    for (std::uint8_t square : board) difference += square == disc ? 1 : square == 3 - disc ? -1 : 0;
    return difference;
}

} // namespace kavo::reversi::testing
