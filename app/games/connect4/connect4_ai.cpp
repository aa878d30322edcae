// The level table of the connect four opponent, its synchronous move choice and exact solving.
#include "games/connect4/connect4_ai.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/errors.h"
#include "games/connect4/connect4_opening_book.h"
#include "games/connect4/connect4_position.h"
#include "games/connect4/connect4_search.h"

namespace kavo::connect4 {
namespace {

constexpr Connect4AiLevel kLevels[6] = {
    {1, 0, 40, 0.45}, {2, 0, 30, 0.12}, {4, 0, 24, 0.0}, {7, 0, 6, 0.0}, {20, 400, 0, 0.0}, {42, 1400, 0, 0.0},
};

// The bitboard after replaying `moves`, checked by the rules; nothing when a move is refused or the game
// is over. Makes the bitboard first, so a row count the bit layout cannot hold fails before anything else.
template <class Board>
std::optional<Board> replay(const std::vector<int>& moves, int rows, std::string* why)
{
    Board board(rows);
    Connect4Position position(rows, kConnect4Columns);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!position.play(moves[i])) {
            if (why) {
                *why = position.status() == Connect4Status::playing
                           ? "move " + std::to_string(i + 1) + " (column index " + std::to_string(moves[i]) +
                                 ") is refused"
                           : "the game is over before move " + std::to_string(i + 1);
            }
            return std::nullopt;
        }
        board.play(moves[i]);
    }
    if (position.status() != Connect4Status::playing) {
        if (why) *why = "the game is over";
        return std::nullopt;
    }
    return board;
}

template <class Bits>
std::optional<int> moveOn(int level, const std::vector<int>& moves, int rows, std::int64_t seed, games::NowMs now)
{
    const std::optional<Connect4BoardOf<Bits>> board = replay<Connect4BoardOf<Bits>>(moves, rows, nullptr);
    if (!board) return std::nullopt;
    Connect4SearchOf<Bits> search(Connect4AiLevel::of(level), static_cast<std::uint64_t>(seed), *board, std::move(now),
                                  Connect4SearchOf<Bits>::kLevelTableSize, &connect4ShippedBook());
    return search.bestMove();
}

template <class Bits>
Connect4Value solveOn(const std::vector<int>& moves, int rows)
{
    std::string why;
    std::optional<Connect4BoardOf<Bits>> board = replay<Connect4BoardOf<Bits>>(moves, rows, &why);
    if (!board) throw ArgumentError("cannot solve this connect four position: " + why);
    // A position and its mirror image have one value. The search orders columns from the centre to the
    // left first, so the two meet different positions; the opening table was computed from the image
    // with the smaller key, and that is the one solved.
    if (const Bits own = board->current + board->mask; board->mirrored(own) < own) {
        board->current = board->mirrored(board->current);
        board->mask = board->mirrored(board->mask);
    }
    Connect4SearchOf<Bits> search(Connect4AiLevel::of(6), 0, *board, games::monotonicNowMs(),
                                  Connect4SearchOf<Bits>::solveTableSize(*board), &connect4ShippedBook());
    Connect4Value value;
    value.score = search.solve();
    if (value.score > kConnect4Decided) {
        value.outcome = Connect4Outcome::win;
        value.distance = kConnect4WinScore - value.score - board->moves;
    } else if (value.score < -kConnect4Decided) {
        value.outcome = Connect4Outcome::loss;
        value.distance = kConnect4WinScore + value.score - board->moves;
    } else {
        value.outcome = Connect4Outcome::draw;
        value.distance = board->cellCount() - board->moves;
    }
    return value;
}

// Up to eight rows the 64-bit board; nine and ten take the wide one.
bool wide(int rows) { return rows > kConnect4MaxBitRows; }

} // namespace

Connect4AiLevel Connect4AiLevel::of(int n) noexcept { return kLevels[std::clamp(n, 1, 6) - 1]; }

std::optional<int> connect4AiMoveSync(int level, const std::vector<int>& moves, int rows, std::int64_t seed,
                                      games::NowMs now)
{
    return wide(rows) ? moveOn<Connect4WideBits>(level, moves, rows, seed, std::move(now))
                      : moveOn<Connect4Bits>(level, moves, rows, seed, std::move(now));
}

Connect4Value connect4Solve(const std::vector<int>& moves, int rows)
{
    return wide(rows) ? solveOn<Connect4WideBits>(moves, rows) : solveOn<Connect4Bits>(moves, rows);
}

} // namespace kavo::connect4
