// Negamax, transposition table, ordering and the root searches of the connect four opponent.
#include "games/connect4/connect4_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "games/connect4/connect4_evaluation.h"
#include "games/connect4/connect4_opening_book.h"

namespace kavo::connect4 {
namespace {

constexpr int kInfinity = 1 << 28; // window bound
constexpr int kHintScore = 1 << 20;
constexpr int kChildProbeDepth = 12;
// Decided scores lie within 64 discs of the win score; evaluations stay far below kPackedDecided.
constexpr int kPackedWin = 32000;
constexpr int kPackedDecided = 16000;

// Centre first: middle columns take part in more lines.
constexpr int kColumnOrder[kConnect4Columns] = {3, 2, 4, 1, 5, 0, 6};

// Thrown through the search when its deadline passes; caught at the root.
struct Aborted {};

// The position key (current + mask) has few bits set low down; this mix spreads it over the table's
// index bits, and being invertible it tells positions apart as well as the key does.
constexpr std::uint64_t tableKey(std::uint64_t key) { return key ^ (key >> 21) ^ (key >> 37); }
// A key of nine or ten rows has up to 77 bits: its high bits are folded in by an odd multiplier first.
// Two positions may then share a table key, as in any hashed table; the search tolerates a rare wrong
// bound there, and the common boards keep their exact 64-bit keys.
constexpr std::uint64_t tableKey(Connect4WideBits key)
{
    const std::uint64_t folded = static_cast<std::uint64_t>(key) ^ static_cast<std::uint64_t>(key >> 64) * 0x9E3779B97F4A7C15ULL;
    return tableKey(folded);
}

// Stable insertion of (col, score) into lists sorted by score, highest first.
template <class Cols, class Scores>
void insertByScore(Cols& cols, Scores& scores, int& count, int col, int score)
{
    int j = count++;
    while (j > 0 && scores[j - 1] < score) {
        cols[j] = cols[j - 1];
        scores[j] = scores[j - 1];
        --j;
    }
    cols[j] = col;
    scores[j] = score;
}

// A score in 16 bits: decided scores keep their distance to the win score.
constexpr std::int16_t packScore(int score)
{
    if (score > kConnect4Decided) return static_cast<std::int16_t>(kPackedWin - (kConnect4WinScore - score));
    if (score < -kConnect4Decided) return static_cast<std::int16_t>(-(kPackedWin - (kConnect4WinScore + score)));
    return static_cast<std::int16_t>(score);
}

constexpr int unpackScore(std::int16_t packed)
{
    if (packed > kPackedDecided) return kConnect4WinScore - (kPackedWin - packed);
    if (packed < -kPackedDecided) return -(kConnect4WinScore - (kPackedWin + packed));
    return packed;
}

} // namespace

template <class Bits>
struct Connect4SearchOf<Bits>::Columns {
    int count = 0;
    std::array<int, kConnect4Columns> cols{};
};

template <class Bits>
struct Connect4SearchOf<Bits>::Bounds {
    int lower = -kInfinity;
    int upper = kInfinity;
};

template <class Bits>
Connect4SearchOf<Bits>::Connect4SearchOf(const Connect4AiLevel& level, std::uint64_t seed, const Board& board,
                                         games::NowMs now, std::size_t tableSize, const Connect4OpeningBook* book)
    : level_(level), board_(board), random_(seed), stopper_(std::nullopt, std::move(now)), table_(tableSize),
      book_(std::is_same_v<Bits, Connect4Bits> && book != nullptr && book->rows() == board.rows() ? book : nullptr)
{
}

template <class Bits>
std::size_t Connect4SearchOf<Bits>::solveTableSize(const Board& board) noexcept
{
    const int empty = board.cellCount() - board.moves;
    return std::size_t{1} << std::clamp(empty - 12, 12, 22);
}

template <class Bits>
typename Connect4SearchOf<Bits>::Bounds Connect4SearchOf<Bits>::boundsOf(const typename Table::Entry& entry) noexcept
{
    Bounds bounds;
    const std::optional<int> other =
        entry.payload.hasOther != 0 ? std::optional<int>(unpackScore(entry.payload.otherBound)) : std::nullopt;
    switch (entry.flag) {
    case games::BoundFlag::exact: bounds.lower = bounds.upper = entry.score; break;
    case games::BoundFlag::lower:
        bounds.lower = entry.score;
        if (other) bounds.upper = *other;
        break;
    case games::BoundFlag::upper:
        bounds.upper = entry.score;
        if (other) bounds.lower = *other;
        break;
    case games::BoundFlag::none: break;
    }
    return bounds;
}

// A result searched to the depth of the stored entry narrows its bounds; any other replaces it.
template <class Bits>
void Connect4SearchOf<Bits>::storeBounds(std::uint64_t key, int depth, Bounds bounds, int column) noexcept
{
    if (const typename Table::Entry* entry = table_.probe(key); entry != nullptr && entry->depth == depth) {
        const Bounds stored = boundsOf(*entry);
        const Bounds merged{std::max(bounds.lower, stored.lower), std::min(bounds.upper, stored.upper)};
        if (merged.lower <= merged.upper) bounds = merged;
    }
    Slot slot{0, static_cast<std::int8_t>(column), 0};
    if (bounds.lower == bounds.upper) {
        table_.store(key, depth, bounds.lower, games::BoundFlag::exact, slot);
    } else if (bounds.lower > -kInfinity) {
        if (bounds.upper < kInfinity) slot = Slot{packScore(bounds.upper), slot.column, 1};
        table_.store(key, depth, bounds.lower, games::BoundFlag::lower, slot);
    } else {
        table_.store(key, depth, bounds.upper, games::BoundFlag::upper, slot);
    }
}

template <class Bits>
Connect4SearchOf<Bits>::~Connect4SearchOf() = default;

template <class Bits>
void Connect4SearchOf<Bits>::tick()
{
    if (stopper_.tick()) throw Aborted{};
}

template <class Bits>
int Connect4SearchOf<Bits>::negamax(Bits current, Bits mask, int moves, int depth, int alpha, int beta)
{
    tick();
    const int cells = board_.cellCount();
    if (moves >= cells) return 0;
    const Bits possible = board_.possible(mask);
    if (possible & board_.winning(current, mask)) return kConnect4WinScore - (moves + 1);
    if (moves + 1 >= cells) return 0; // the last disc cannot win, so the board fills

    const int lost = -(kConnect4WinScore - (moves + 2));
    const Bits threats = board_.winning(current ^ mask, mask);
    const Bits forced = possible & threats;
    Bits next;
    if (forced) {
        if (forced & (forced - 1)) return lost; // two cells to block at once
        if (forced & (threats >> 1)) return lost; // the block opens the cell above to the opponent
        next = forced;
    } else {
        // Never play directly below a cell where the opponent would complete four.
        next = possible & ~(threats >> 1);
        if (next == 0) return lost;
    }

    const int ceiling = kConnect4WinScore - (moves + 3); // no faster win is left
    if (ceiling < beta) {
        if (alpha >= ceiling) return ceiling;
        beta = ceiling;
    }
    // The opponent cannot win with its next disc any more: at worst the side to move loses with the one
    // after, or draws when the board fills first.
    const int floor = moves + 4 <= cells ? -(kConnect4WinScore - (moves + 4)) : 0;
    if (floor > alpha) {
        if (floor >= beta) return floor;
        alpha = floor;
    }
    // The exact value, where the book has it, is better than any evaluation at the horizon.
    if constexpr (std::is_same_v<Bits, Connect4Bits>) {
        if (book_ != nullptr && moves == book_->discs()) {
            const Bits own = current + mask;
            if (const std::optional<int> known = book_->score(std::min(own, board_.mirrored(own)))) return *known;
        }
    }
    if (depth < 1) return connect4Evaluate(board_, current, mask, moves);

    // A position and its mirror image share one entry, stored under the smaller key; the stored column
    // belongs to that one.
    const Bits own = current + mask;
    const Bits image = board_.mirrored(own);
    const bool mirror = image < own;
    const std::uint64_t key = tableKey(mirror ? image : own);
    auto oriented = [mirror](int col) { return mirror && col >= 0 ? kConnect4Columns - 1 - col : col; };
    int hint = -1;
    if (const auto* entry = table_.probe(key)) {
        hint = oriented(entry->payload.column);
        if (entry->depth >= depth) {
            const Bounds stored = boundsOf(*entry);
            if (stored.lower >= beta) return stored.lower;
            if (stored.upper <= alpha) return stored.upper;
            if (stored.lower == stored.upper) return stored.lower;
            alpha = std::max(alpha, stored.lower);
            beta = std::min(beta, stored.upper);
        }
    }

    // A child whose stored upper bound already refutes the window cuts here, before any search (only
    // far from the leaves, where a cut saves more than the probes cost).
    if (depth >= kChildProbeDepth) {
        const Bits childCurrent = current ^ mask;
        for (Bits rest = next; rest; rest &= rest - 1) {
            const Bits childMask = mask | (rest & -rest);
            const Bits childOwn = childCurrent + childMask;
            const Bits childImage = board_.mirrored(childOwn);
            const typename Table::Entry* entry = table_.probe(tableKey(std::min(childOwn, childImage)));
            if (entry == nullptr || entry->depth < depth - 1) continue;
            const int upper = boundsOf(*entry).upper;
            if (upper < kInfinity && -upper >= beta) return -upper;
        }
    }

    std::array<int, kConnect4Columns> cols;
    std::array<int, kConnect4Columns> keys;
    int count = 0;
    for (int j = 0; j < kConnect4Columns; ++j) {
        const int col = kColumnOrder[j];
        const Bits cell = next & board_.columnMask(col);
        if (cell == 0) continue;
        const int score = col == hint ? kHintScore
                                      : 16 * connect4Popcount(board_.winning(current | cell, mask | cell)) + 7 - j;
        insertByScore(cols, keys, count, col, score);
    }

    int best = INT_MIN;
    int bestCol = -1;
    int a = alpha;
    for (int i = 0; i < count; ++i) {
        const Bits cell = next & board_.columnMask(cols[i]);
        const Bits childCurrent = current ^ mask;
        const Bits childMask = mask | cell;
        int score;
        if (i == 0) {
            score = -negamax(childCurrent, childMask, moves + 1, depth - 1, -beta, -a);
        } else {
            score = -negamax(childCurrent, childMask, moves + 1, depth - 1, -a - 1, -a);
            if (a < score && score < beta) score = -negamax(childCurrent, childMask, moves + 1, depth - 1, -beta, -a);
        }
        if (score > best) {
            best = score;
            bestCol = cols[i];
            if (score > a) a = score;
            if (a >= beta) break;
        }
    }

    Bounds found;
    switch (games::boundFlagOf(best, alpha, beta)) {
    case games::BoundFlag::upper: found.upper = best; break;
    case games::BoundFlag::lower: found.lower = best; break;
    default: found.lower = found.upper = best; break;
    }
    storeBounds(key, depth, found, oriented(bestCol));
    return best;
}

template <class Bits>
int Connect4SearchOf<Bits>::rootScore(int col, int depth, int alpha, int beta)
{
    const Bits current = board_.current;
    const Bits mask = board_.mask;
    const Bits cell = board_.possible(mask) & board_.columnMask(col);
    // The child would already hold four in a row, which its search does not look for.
    if (cell & board_.winning(current, mask)) return kConnect4WinScore - (board_.moves + 1);
    return -negamax(current ^ mask, mask | cell, board_.moves + 1, depth, alpha, beta);
}

template <class Bits>
int Connect4SearchOf<Bits>::fixedDepth(const Columns& candidates)
{
    int bestCol = candidates.cols[0];
    int bestScore = INT_MIN;
    for (int i = 0; i < candidates.count; ++i) {
        int score = rootScore(candidates.cols[i], level_.depth - 1, -kInfinity, kInfinity);
        if (std::abs(score) <= kConnect4Decided && level_.noise != 0) {
            score += static_cast<int>(random_.nextInt(2 * level_.noise + 1)) - level_.noise;
        }
        if (score > bestScore) {
            bestScore = score;
            bestCol = candidates.cols[i];
        }
    }
    return bestCol;
}

template <class Bits>
int Connect4SearchOf<Bits>::iterative(const Columns& candidates)
{
    stopper_.setBudgetMs(level_.timeMs);
    Columns order = candidates;
    int answer = order.cols[0];
    try {
        for (int depth = 1; depth <= level_.depth && board_.moves + depth <= board_.cellCount() + 1; ++depth) {
            std::array<int, kConnect4Columns> scores;
            int best = -kInfinity;
            int iterationBest = order.cols[0];
            for (int i = 0; i < order.count; ++i) {
                int score;
                if (i == 0) {
                    score = rootScore(order.cols[i], depth - 1, -kInfinity, -best);
                } else {
                    score = rootScore(order.cols[i], depth - 1, -best - 1, -best);
                    if (score > best) score = rootScore(order.cols[i], depth - 1, -kInfinity, -best);
                }
                scores[static_cast<std::size_t>(i)] = score;
                if (score > best) {
                    best = score;
                    iterationBest = order.cols[i];
                }
            }
            answer = iterationBest;
            Columns sorted;
            std::array<int, kConnect4Columns> sortedScores;
            for (int i = 0; i < order.count; ++i) {
                insertByScore(sorted.cols, sortedScores, sorted.count, order.cols[i], scores[static_cast<std::size_t>(i)]);
            }
            order = sorted;
            if (std::abs(best) > kConnect4Decided || stopper_.elapsedMs() * 3 > level_.timeMs) break;
        }
    } catch (const Aborted&) {
        // The unfinished iteration is dropped; the last complete one answers.
    }
    stopper_.setBudgetMs(std::nullopt);
    return answer;
}

template <class Bits>
std::optional<int> Connect4SearchOf<Bits>::bestMove()
{
    Columns candidates;
    for (int col : kColumnOrder) {
        if ((board_.mask & board_.topCell(col)) == 0) candidates.cols[candidates.count++] = col;
    }
    if (candidates.count == 0) return std::nullopt;

    const Bits wins = board_.possible(board_.mask) & board_.winning(board_.current, board_.mask);
    if (wins && (level_.blunder == 0 || random_.nextDouble() > level_.blunder / 3)) {
        for (int i = 0; i < candidates.count; ++i) {
            if (wins & board_.columnMask(candidates.cols[i])) return candidates.cols[i];
        }
    }
    if (level_.blunder > 0 && random_.nextDouble() < level_.blunder) {
        return candidates.cols[static_cast<std::size_t>(random_.nextInt(candidates.count))];
    }
    if (candidates.count == 1) return candidates.cols[0];
    return level_.timeMs != 0 ? iterative(candidates) : fixedDepth(candidates);
}

template <class Bits>
int Connect4SearchOf<Bits>::solve()
{
    // The exact scores this position can have, lowest first: a loss at each count of discs the
    // opponent can finish on, the draw, a win at each count the side to move can finish on. Null-window
    // searches over the full remaining depth split this short list until one value is left; each
    // answer is a bound that may skip several values at once.
    const int moves = board_.moves;
    const int cells = board_.cellCount();
    std::array<int, 2 * kConnect4MaxWideRows * kConnect4Columns + 1> values;
    int count = 0;
    for (int discs = moves + 2; discs <= cells; discs += 2) values[count++] = -(kConnect4WinScore - discs);
    const int draw = count;
    values[count++] = 0;
    const int lastOwnDisc = (cells - (moves + 1)) % 2 == 0 ? cells : cells - 1;
    for (int discs = lastOwnDisc; discs >= moves + 1; discs -= 2) values[count++] = kConnect4WinScore - discs;

    const int depth = cells - moves;
    int low = 0;
    int high = count - 1;
    while (low < high) {
        // Probes near the draw are the costly ones, and most positions end near it: start there and
        // close in on it from the far side by halves.
        int middle = (low + high) / 2;
        if (draw >= low && draw < high) {
            middle = draw;
        } else if (high <= draw) {
            middle = std::max(middle, high - 1 - (high - low) / 4);
        } else {
            middle = std::min(middle, low + (high - low) / 4);
        }
        const int probe = values[static_cast<std::size_t>(middle)];
        const int score = negamax(board_.current, board_.mask, moves, depth, probe, probe + 1);
        if (score > probe) {
            low = middle + 1;
            while (low < high && values[static_cast<std::size_t>(low)] < score) ++low;
        } else {
            high = middle;
            while (high > low && values[static_cast<std::size_t>(high)] > score) --high;
        }
    }
    return values[static_cast<std::size_t>(low)];
}

template class Connect4SearchOf<Connect4Bits>;
template class Connect4SearchOf<Connect4WideBits>;

} // namespace kavo::connect4
