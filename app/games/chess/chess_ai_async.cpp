// The chess computer's move on a worker of the "games" pool.
#include "games/chess/chess_ai_async.h"

#include <utility>

#include "games/chess/chess_ai.h"
#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"

namespace kavo::chess {

QCoro::Task<std::optional<std::string>> chessAiMove(std::string fen, int level, std::vector<std::string> moves,
                                                    std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(games::defaultGameSeed());
    return games::runGameAi([fen = std::move(fen), level, moves = std::move(moves), chosenSeed] {
        return chessAiMoveSync(fen, level, moves, chosenSeed);
    });
}

} // namespace kavo::chess
