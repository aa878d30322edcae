// The connect four opponent's search: negamax with principal-variation windows over the bitboard,
// its transposition table of lower and upper bounds, threat ordering, fixed-depth and time-budgeted
// iterative deepening, and exact solving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/seeded_random.h"
#include "games/core/search_stopper.h"
#include "games/core/transposition_table.h"
#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_bitboard.h"

namespace kavo::connect4 {

class Connect4OpeningBook;

inline constexpr int kConnect4WinScore = 1'000'000;
// Scores further than this from 0 are decided results.
inline constexpr int kConnect4Decided = 499'999;

// The state of one search, used once and dropped. Its clock (now) starts when it is made. Made for both
// boards: Connect4Search over 64-bit words, Connect4WideSearch over 128-bit ones (nine and ten rows).
template <class Bits>
class Connect4SearchOf final {
public:
    using Board = Connect4BoardOf<Bits>;

    // Table entries of the levels' searches.
    static constexpr std::size_t kLevelTableSize = std::size_t{1} << 20;

    // A book answers for the positions with its number of discs when its rows are the board's (books
    // hold 64-bit keys: the wide search reads none); it must outlive the search.
    Connect4SearchOf(const Connect4AiLevel& level, std::uint64_t seed, const Board& board,
                     games::NowMs now = games::monotonicNowMs(), std::size_t tableSize = kLevelTableSize,
                     const Connect4OpeningBook* book = nullptr);
    ~Connect4SearchOf();
    Connect4SearchOf(const Connect4SearchOf&) = delete;
    Connect4SearchOf& operator=(const Connect4SearchOf&) = delete;

    // The table size of an exact solve of board: deep solves need a large table, short ones would spend
    // more time clearing it than searching.
    [[nodiscard]] static std::size_t solveTableSize(const Board& board) noexcept;

    // The column to play, or nothing when every column is full.
    [[nodiscard]] std::optional<int> bestMove();
    // The exact score of the position for the side to move, without a time limit.
    [[nodiscard]] int solve();
    [[nodiscard]] std::uint64_t nodes() const { return stopper_.nodes(); }

private:
    struct Columns;
    struct Bounds;
    // Payload of a table entry: the best column, and the second bound when the entry holds both (the
    // entry's own score and flag hold the first).
    struct Slot {
        std::int16_t otherBound; // packed, see packScore
        std::int8_t column;      // -1 for none
        std::int8_t hasOther;
    };
    using Table = games::TranspositionTable<Slot>;

    [[nodiscard]] static Bounds boundsOf(const typename Table::Entry& entry) noexcept;
    void storeBounds(std::uint64_t key, int depth, Bounds bounds, int column) noexcept;

    void tick();
    [[nodiscard]] int negamax(Bits current, Bits mask, int moves, int depth, int alpha, int beta);
    // The negated child score of dropping into col at the root.
    [[nodiscard]] int rootScore(int col, int depth, int alpha, int beta);
    [[nodiscard]] int fixedDepth(const Columns& candidates);
    [[nodiscard]] int iterative(const Columns& candidates);

    const Connect4AiLevel level_;
    const Board board_;
    SeededRandom random_;
    games::SearchStopper stopper_; // timed only while the iterative search runs
    Table table_;
    const Connect4OpeningBook* book_;
};

extern template class Connect4SearchOf<Connect4Bits>;
extern template class Connect4SearchOf<Connect4WideBits>;
using Connect4Search = Connect4SearchOf<Connect4Bits>;
using Connect4WideSearch = Connect4SearchOf<Connect4WideBits>;

} // namespace kavo::connect4
