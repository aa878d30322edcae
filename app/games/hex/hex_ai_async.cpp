// The hex computer's move on a worker of the program's "games" pool.
#include "games/hex/hex_ai_async.h"

#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"
#include "games/hex/hex_ai.h"
#include "games/hex/hex_position.h"

#include <utility>

namespace kavo::hex {

QCoro::Task<std::optional<int>> hexAiMove(WorkerPools& workers, int size, std::vector<int> moves, int level, bool swapRule,
                                          std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(games::defaultGameSeed());
    // Named locals rather than temporaries inside the co_await: g++ 12 mishandles the latter.
    auto job = [size, moves = std::move(moves), level, swapRule, chosenSeed]() -> std::optional<int> {
        const HexPosition position = HexPosition::fromMoves(size, moves, swapRule);
        const std::optional<HexAiReply> reply = hexAiChoose(position, level, chosenSeed);
        if (!reply) return std::nullopt;
        return reply->cell;
    };
    QCoro::Task<std::optional<int>> task = games::runGameAi(workers, std::move(job));
    std::optional<int> cell = co_await std::move(task);
    co_return cell;
}

} // namespace kavo::hex
