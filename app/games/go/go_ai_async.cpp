// The go computer's move and the territory estimates on workers of the program's "games" pool.
#include "games/go/go_ai_async.h"

#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"

#include <utility>

namespace kavo::go {

// Puts the blocking move search and the two territory estimates on pool threads, all three by the
// same path. The calling thread settles the seed and moves or copies the inputs into a job,
// runGameAi starts the job on the workers, and the awaited record is handed back to the caller.
// The jobs capture values only, so a worker never reads anything the caller may still change.
QCoro::Task<GoAiReply> goAiMove(WorkerPools& workers, int size, std::vector<int> moves, int level, int handicap, std::optional<double> komi,
                                std::optional<std::int64_t> seed, bool hint)
{
    const std::int64_t chosenSeed = seed.value_or(kavo::games::defaultGameSeed());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [size, moves = std::move(moves), level, handicap, komi, chosenSeed, hint]() {
        // Level and handicap change places between the two signatures; both are ints, so a swapped
        // pair would still compile.
        return goAiMoveSync(size, moves, handicap, komi, level, chosenSeed, hint);
    };
    QCoro::Task<GoAiReply> task = kavo::games::runGameAi(workers, std::move(job));
    GoAiReply reply = co_await std::move(task);
    co_return reply;
}

QCoro::Task<GoEstimate> goEstimate(WorkerPools& workers, int size, std::vector<int> moves, int handicap, std::optional<double> komi,
                                   int playouts, std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(kavo::games::defaultGameSeed());
    auto job = [size, moves = std::move(moves), handicap, komi, playouts, chosenSeed]() {
        return goEstimateSync(size, moves, handicap, komi, playouts, chosenSeed);
    };
    QCoro::Task<GoEstimate> task = kavo::games::runGameAi(workers, std::move(job));
    GoEstimate estimate = co_await std::move(task);
    co_return estimate;
}

QCoro::Task<GoEstimate> goEstimateBoard(WorkerPools& workers, GoCells board, int koPoint, int size, int toMove, double komi)
{
    // No caller can fix this seed, so two estimates of one board may differ a little.
    const std::int64_t seed = kavo::games::defaultGameSeed();
    auto job = [board = std::move(board), koPoint, size, toMove, komi, seed]() {
        return goEstimateBoardSync(board, koPoint, size, toMove, komi, seed);
    };
    QCoro::Task<GoEstimate> task = kavo::games::runGameAi(workers, std::move(job));
    GoEstimate estimate = co_await std::move(task);
    co_return estimate;
}

} // namespace kavo::go
