// The gomoku computer's choice on the engine board: forced moves, root threat searches, and a
// principal-variation alpha-beta search at a fixed depth or under iterative deepening.
#pragma once

#include "games/core/transposition_table.h"
#include "games/gomoku/gomoku_ai.h"
#include "games/gomoku/gomoku_engine.h"
#include "games/gomoku/gomoku_threats.h"

#include <cstdint>
#include <vector>

namespace kavo {
class SeededRandom;
}

namespace kavo::gomoku {

// Search scores for the side to move; ply is the distance from the root.
inline constexpr int kSearchInfinity = 1 << 30;
inline constexpr int kFiveScore = 999999;          // minus ply: the side to move makes five
inline constexpr int kLostScore = 999998;          // ply minus it: two opponent fives, or one Black may not block
inline constexpr int kOpenFourScore = 999997;      // minus ply: a verified open four
inline constexpr int kNoDefenceScore = 999996;     // ply minus it: under threat with no tactical move left
inline constexpr int kDecisiveScore = 996000;      // scores of this size or more are decided

class GomokuSearch final {
public:
    // The engine is loaded with the position; the search places and takes back stones on it.
    GomokuSearch(GomokuEngine& engine, const GomokuAiLevel& level);

    // The chosen cell, or -1 when no candidate was found.
    [[nodiscard]] int choose(SeededRandom& random);
    // The point of the legal candidate with the highest key, else the first legal point, else -1.
    [[nodiscard]] int fallback(const GomokuPosition& position);

    [[nodiscard]] GomokuThreats& threats() { return threats_; }

private:
    [[nodiscard]] int iterate(const std::vector<int>& candidates, SeededRandom& random, int bonus);
    [[nodiscard]] int search(int depthLeft, int alpha, int beta, int ply);
    [[nodiscard]] int select(GomokuPly& ply, int width, int preferred, bool tactical);
    [[nodiscard]] int widthAt(int ply) const;
    [[nodiscard]] int pickNoisy(const std::vector<int>& candidates, const std::vector<int>& scores, int noise,
                                SeededRandom& random);
    [[nodiscard]] bool verifiedOpenFour(const GomokuPly& ply);

    GomokuEngine& engine_;
    const GomokuAiLevel& level_;
    GomokuThreats threats_;
    // Payload: the best move's cell.
    games::TranspositionTable<std::int16_t> table_;
};

} // namespace kavo::gomoku
