// The chess computer opponent's move choice: fixed-depth scoring with noise at the lower levels,
// timed iterative deepening at the upper ones.
#include "games/chess/chess_ai.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/errors.h"
#include "base/seeded_random.h"
#include "games/chess/chess_game_memory.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"
#include "games/chess/chess_search.h"

namespace kavo::chess {
namespace {

// Plays out the history from the FEN, then picks a move by the level row. Rows with a time budget
// leave the choice to ChessSearch::iterate; the others score each legal move, sort the scores, and
// either draw from the moves near the best or take the highest score after noise. The search works
// on the same position object, so each move made for scoring must be taken back.
constexpr std::array<ChessAiLevel, 8> kLevels{{
    {1, 0, 200, 0.2},
    {1, 0, 110, 0.08},
    {2, 0, 170, 0.07},
    {2, 0, 95, 0.03},
    {3, 0, 70, 0},
    {4, 0, 45, 0},
    {5, 800, 15, 0},
    {64, 2500, 0, 0},
}};

// Any move this close to the best may be chosen by a level's random chance.
constexpr Value kRandomWindow = 300;

} // namespace

ChessAiLevel ChessAiLevel::of(int n) noexcept { return kLevels[static_cast<std::size_t>(std::clamp(n, 1, 8) - 1)]; }

std::optional<std::string> chessAiMoveSync(std::string_view fen, int level, const std::vector<std::string>& moves,
                                           std::int64_t seed, games::NowMs now, ChessGameMemory* memory)
{
    return chessAiMoveWith(fen, moves, ChessAiLevel::of(level), seed, std::move(now), {}, memory);
}

std::optional<std::string> chessAiMoveWith(std::string_view fen, const std::vector<std::string>& moves,
                                           const ChessAiLevel& row, std::int64_t seed, games::NowMs now,
                                           ChessIterationListener listener, ChessGameMemory* memory)
{
    ChessPosition position(fen);
    for (const std::string& text : moves) {
        const std::optional<Move> move = parseUci(position, text);
        if (!move) throw kavo::ArgumentError("Illegal move in history: " + text);
        position.makeMove(*move);
    }
    const MoveList legal = position.legalMoves();
    if (legal.empty()) return std::nullopt;
    // A forced move needs no search, so it returns before the memory is leased or a random number
    // is drawn.
    if (legal.size() == 1) return moveUci(legal[0]);

    // Declared before the search, the lease is destroyed after it, so the pointer from lease.get()
    // is held for the whole search.
    const ChessGameMemory::Lease lease =
        memory != nullptr && row.timeMs != 0 ? memory->continueWith(fen, moves) : ChessGameMemory::Lease{};
    kavo::SeededRandom random(static_cast<std::uint64_t>(seed));
    ChessSearch search(position, random, std::move(now), lease.get());
    search.setListener(std::move(listener));
    const int openingNoise = position.fullmoveNumber() <= 4 ? 10 : 0;
    const int noise = openingNoise + row.noise;

    if (row.timeMs != 0) return moveUci(search.iterate(row.timeMs, row.depth, noise));

    std::vector<std::pair<Move, Value>> records;
    records.reserve(static_cast<std::size_t>(legal.size()));
    for (const Move m : legal) {
        position.makeMove(m);
        // The score comes back from the view of the side to move, here the opponent, hence the
        // minus; the move just made uses up one ply of the depth.
        const Value score = -search.root(row.depth - 1);
        position.unmakeMove();
        records.emplace_back(m, score);
    }
    // A stable sort keeps ties in generation order on every standard library.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    if (row.randomChance > 0 && random.nextDouble() < row.randomChance) {
        // With a best score of 120 the floor is -180. The sorted list puts the qualifying moves in
        // front, and the best one qualifies itself, so count is at least 1.
        const Value floor = records.front().second - kRandomWindow;
        std::size_t count = 0;
        while (count < records.size() && records[count].second >= floor) ++count;
        const auto pick = static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(count)));
        return moveUci(records[pick].first);
    }

    double best = -kInfinity;
    Move choice = records.front().first;
    for (const auto& [move, score] : records) {
        // Mate scores skip the noise, so it cannot blur a forced mate. With noise 95 a score of 40
        // lands between -55 and 135.
        const double value = isMateScore(score)
                                 ? static_cast<double>(score)
                                 : score + (2.0 * random.nextDouble() - 1.0) * static_cast<double>(noise);
        if (value > best) {
            best = std::round(value);
            choice = move;
        }
    }
    return moveUci(choice);
}

} // namespace kavo::chess
