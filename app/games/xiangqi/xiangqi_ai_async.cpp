// The xiangqi computer's move on a worker of the program's "games" pool.
#include "games/xiangqi/xiangqi_ai_async.h"

#include <utility>

#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"
#include "games/xiangqi/xiangqi_ai.h"

namespace kavo::xiangqi {

QCoro::Task<std::optional<std::string>> xiangqiAiMove(WorkerPools& workers, std::string fen, int level, std::vector<std::string> moves,
                                                      std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(games::defaultGameSeed());
    return games::runGameAi(workers, [fen = std::move(fen), level, moves = std::move(moves), chosenSeed] {
        return xiangqiAiMoveSync(fen, level, moves, chosenSeed);
    });
}

} // namespace kavo::xiangqi
