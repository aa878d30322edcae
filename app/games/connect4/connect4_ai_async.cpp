// The connect four computer's column on a worker of the "games" pool.
#include "games/connect4/connect4_ai_async.h"

#include "base/workers.h"
#include "games/connect4/connect4_ai.h"

#include <utility>

namespace kavo::connect4 {

QCoro::Task<std::optional<int>> connect4AiMove(int level, std::vector<int> moves, int rows,
                                               std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(connect4DefaultSeed());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [level, moves = std::move(moves), rows, chosenSeed]() {
        return connect4AiMoveSync(level, moves, rows, chosenSeed);
    };
    QCoro::Task<std::optional<int>> task = kavo::runOnWorker(kavo::workerPool("games"), std::move(job));
    std::optional<int> column = co_await std::move(task);
    co_return column;
}

} // namespace kavo::connect4
