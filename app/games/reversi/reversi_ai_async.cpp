// The reversi computer's move on a worker of the "games" pool.
#include "games/reversi/reversi_ai_async.h"

#include "base/workers.h"
#include "games/reversi/reversi_ai.h"

#include <utility>

namespace kavo::reversi {

QCoro::Task<std::optional<int>> reversiAiMove(ReversiBoard board, int toMove, int level,
                                              std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(reversiDefaultSeed());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [board, toMove, level, chosenSeed]() { return reversiAiMoveSync(board, level, chosenSeed, toMove); };
    QCoro::Task<std::optional<int>> task = kavo::runOnWorker(kavo::workerPool("games"), std::move(job));
    std::optional<int> point = co_await std::move(task);
    co_return point;
}

} // namespace kavo::reversi
