// The connect four computer's column on a worker of the program's "games" pool.
#include "games/connect4/connect4_ai_async.h"

#include <utility>

#include "games/connect4/connect4_ai.h"
#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"

namespace kavo::connect4 {

QCoro::Task<std::optional<int>> connect4AiMove(WorkerPools& workers, int level, std::vector<int> moves, int rows,
                                               std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(games::defaultGameSeed());
    return games::runGameAi(workers, [level, moves = std::move(moves), rows, chosenSeed] {
        return connect4AiMoveSync(level, moves, rows, chosenSeed);
    });
}

} // namespace kavo::connect4
