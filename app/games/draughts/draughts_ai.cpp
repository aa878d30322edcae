// The synchronous draughts move choice and the mapping of its answer back to a legal move.
#include "games/draughts/draughts_ai.h"

#include "base/seeded_random.h"
#include "games/core/game_seed.h"
#include "games/draughts/draughts_search.h"

#include <algorithm>

namespace kavo::draughts {

// Runs the draughts search on a copy of the board and carries its move as plain numbers, then
// finds the legal move those numbers stand for. Both directions check the board and the side
// before using them, and draughtsMoveForAnswer generates the moves afresh, so what it returns is
// legal on the board it is given. The same layout, start square first and then the landings, has
// to be kept in both.
DraughtsAiAnswer draughtsAiMoveSync(const DraughtsBoard& board, int level, std::int64_t seed, int toMove,
                                    DraughtsVariant variant, games::NowMs now)
{
    return draughtsAiMoveSync(board, level, seed, toMove, variant, DraughtsGameHistory{}, std::move(now));
}

DraughtsAiAnswer draughtsAiMoveSync(const DraughtsBoard& board, int level, std::int64_t seed, int toMove,
                                    DraughtsVariant variant, const DraughtsGameHistory& history, games::NowMs now)
{
    checkDraughtsBoard(variant, board);
    checkDraughtsColour(toMove);
    SeededRandom random(static_cast<std::uint64_t>(seed));
    DraughtsSearch search(variant, DraughtsAiLevel::of(level), random, std::move(now));
    search.useGameHistory(history);
    DraughtsBoard copy = board;
    const std::optional<DraughtsMove> move = search.bestMove(copy, toMove);
    if (!move) return std::nullopt;
    std::vector<int> answer{move->from};
    answer.insert(answer.end(), move->path.begin(), move->path.end());
    return answer;
}

std::optional<DraughtsMove> draughtsMoveForAnswer(DraughtsVariant variant, const DraughtsBoard& board, int toMove,
                                                  const DraughtsAiAnswer& answer)
{
    if (!answer) return std::nullopt;
    checkDraughtsBoard(variant, board);
    checkDraughtsColour(toMove);
    DraughtsBoard copy = board;
    const std::vector<DraughtsMove> legal = DraughtsMoveGen::of(variant).generate(copy, toMove);
    if (legal.empty()) return std::nullopt;
    // The emptiness test guards front() and begin() + 1. The comparison takes both ends of both
    // ranges, so an answer holding only the first landings of a longer capture does not match it.
    const auto match = std::find_if(legal.begin(), legal.end(), [&](const DraughtsMove& m) {
        return !answer->empty() && m.from == answer->front() &&
               std::equal(m.path.begin(), m.path.end(), answer->begin() + 1, answer->end());
    });
    return match != legal.end() ? *match : legal.front();
}

std::int64_t draughtsDefaultSeed()
{
    SeededRandom random(static_cast<std::uint64_t>(games::defaultGameSeed()));
    return random.nextInt(std::int64_t{1} << 30);
}

} // namespace kavo::draughts
