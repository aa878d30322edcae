// The draughts computer's move on a worker of the program's "games" pool.
#include "games/draughts/draughts_ai_async.h"

#include "games/core/ai_worker.h"
#include "games/draughts/draughts_ai.h"

#include <utility>

namespace kavo::draughts {

QCoro::Task<std::optional<DraughtsMove>> draughtsAiMove(WorkerPools& workers, DraughtsAiRequest request)
{
    const std::int64_t seed = request.seed.value_or(draughtsDefaultSeed());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [board = request.board, level = request.level, seed, toMove = request.toMove,
                variant = request.variant, history = request.history]() {
        return draughtsAiMoveSync(board, level, seed, toMove, variant, history);
    };
    QCoro::Task<DraughtsAiAnswer> task = games::runGameAi(workers, std::move(job));
    const DraughtsAiAnswer answer = co_await std::move(task);
    co_return draughtsMoveForAnswer(request.variant, request.board, request.toMove, answer);
}

} // namespace kavo::draughts
