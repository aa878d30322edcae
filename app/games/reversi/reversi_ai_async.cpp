// The reversi computer's move on a worker of the program's "games" pool.
#include "games/reversi/reversi_ai_async.h"

#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"
#include "games/reversi/reversi_ai.h"

namespace kavo::reversi {

QCoro::Task<std::optional<int>> reversiAiMove(WorkerPools& workers, ReversiBoard board, int toMove, int level,
                                              std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(games::defaultGameSeed());
    return games::runGameAi(workers, [board, toMove, level, chosenSeed] {
        return reversiAiMoveSync(board, level, chosenSeed, toMove);
    });
}

} // namespace kavo::reversi
