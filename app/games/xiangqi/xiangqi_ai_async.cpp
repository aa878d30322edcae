// The xiangqi computer's move on a worker of the "games" pool.
#include "games/xiangqi/xiangqi_ai_async.h"

#include "base/workers.h"
#include "games/xiangqi/xiangqi_ai.h"

#include <utility>

namespace kavo::xiangqi {

QCoro::Task<std::optional<std::string>> xiangqiAiMove(std::string fen, int level, std::vector<std::string> moves,
                                                      std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(xiangqiDefaultSeed());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [fen = std::move(fen), level, moves = std::move(moves), chosenSeed]() {
        return xiangqiAiMoveSync(fen, level, moves, chosenSeed);
    };
    QCoro::Task<std::optional<std::string>> task = kavo::runOnWorker(kavo::workerPool("games"), std::move(job));
    std::optional<std::string> move = co_await std::move(task);
    co_return move;
}

} // namespace kavo::xiangqi
