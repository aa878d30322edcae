// The gomoku computer's point on a worker of the program's "games" pool.
#include "games/gomoku/gomoku_ai_async.h"

#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"
#include "games/gomoku/gomoku_ai.h"

#include <utility>

namespace kavo::gomoku {

QCoro::Task<std::optional<int>> gomokuAiMove(WorkerPools& workers, GomokuRule rule, std::vector<int> moves, int level,
                                             std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(games::defaultGameSeed());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [rule, moves = std::move(moves), level, chosenSeed]() {
        return gomokuAiMoveSync(level, moves, rule, chosenSeed);
    };
    QCoro::Task<std::optional<int>> task = games::runGameAi(workers, std::move(job));
    std::optional<int> point = co_await std::move(task);
    co_return point;
}

} // namespace kavo::gomoku
