// The chess computer's move on a worker of the "games" pool.
#include "games/chess/chess_ai_async.h"

#include <chrono>
#include <utility>

#include "base/workers.h"
#include "games/chess/chess_ai.h"

namespace kavo::chess {

QCoro::Task<std::optional<std::string>> chessAiMove(std::string fen, int level, std::vector<std::string> moves,
                                                    std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed =
        seed.value_or(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [fen = std::move(fen), level, moves = std::move(moves), chosenSeed]() {
        return chessAiMoveSync(fen, level, moves, chosenSeed);
    };
    QCoro::Task<std::optional<std::string>> task = kavo::runOnWorker(kavo::workerPool("games"), std::move(job));
    std::optional<std::string> move = co_await std::move(task);
    co_return move;
}

} // namespace kavo::chess
