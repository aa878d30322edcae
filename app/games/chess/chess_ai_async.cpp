// The chess computer's move on a worker of the program's "games" pool.
#include "games/chess/chess_ai_async.h"

#include <utility>

#include "games/chess/chess_ai.h"
#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"

namespace kavo::chess {

// Picks the seed at the call, then hands chessAiMoveSync to the pool in a closure that owns its
// inputs.
QCoro::Task<std::optional<std::string>> chessAiMove(WorkerPools& workers, std::string fen, int level, std::vector<std::string> moves,
                                                    std::optional<std::int64_t> seed,
                                                    std::shared_ptr<ChessGameMemory> memory)
{
    const std::int64_t chosenSeed = seed.value_or(games::defaultGameSeed());
    // The closure's shared_ptr keeps the memory alive until the job is over, even if the game lets
    // go of it first; an empty one passes on as null.
    return games::runGameAi(workers, [fen = std::move(fen), level, moves = std::move(moves), chosenSeed,
                             memory = std::move(memory)] {
        return chessAiMoveSync(fen, level, moves, chosenSeed, games::monotonicNowMs(), memory.get());
    });
}

} // namespace kavo::chess
