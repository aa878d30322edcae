// The Chinese checkers computer's move on a worker of the program's "games" pool.
#include "games/chinese_checkers/chinese_checkers_ai_async.h"

#include "base/seeded_random.h"
#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/core/ai_worker.h"
#include "games/core/game_seed.h"

#include <algorithm>

namespace kavo::chinese_checkers {

// Runs the computer's search off the calling thread and turns its bare (from, to) pair back into a
// full move. ccAiMove fixes the seed, copies the match's plain data into a job, awaits it on the
// worker pools and hands the answer to ccWithPath, which looks it up among the seat's legal moves
// and so recovers the path.
std::optional<CcMove> ccWithPath(const CcGame& game, int seat, const std::optional<std::pair<int, int>>& pick)
{
    std::vector<CcMove> moves = game.movesOf(seat);
    if (moves.empty()) return std::nullopt;
    if (pick) {
        const auto found = std::find_if(moves.begin(), moves.end(), [&pick](const CcMove& move) {
            return move.from == pick->first && move.to == pick->second;
        });
        if (found != moves.end()) return *found;
    }
    return moves.front();
}

QCoro::Task<std::optional<CcMove>> ccAiMove(WorkerPools& workers, CcGame game, int seat, int level, std::optional<std::int64_t> seed)
{
    const std::int64_t chosenSeed = seed.value_or(SeededRandom(static_cast<std::uint64_t>(games::defaultGameSeed())).nextInt(1 << 30));
    std::vector<int> out = game.finished();
    // Finished seats go before retired ones, the order ccAiPick documents for its list.
    out.insert(out.end(), game.retired().begin(), game.retired().end());
    // Only plain values cross to the worker; named locals rather than temporaries inside the co_await.
    auto job = [level, out = std::move(out), pieces = game.pieces(), players = game.players(), seat, chosenSeed]() {
        return ccAiPick(level, out, pieces, players, seat, chosenSeed);
    };
    QCoro::Task<std::optional<std::pair<int, int>>> task = games::runGameAi(workers, std::move(job));
    const std::optional<std::pair<int, int>> pick = co_await std::move(task);
    // The match was taken by value, so it lives in the coroutine's frame and is still there after
    // the wait.
    co_return ccWithPath(game, seat, pick);
}

} // namespace kavo::chinese_checkers
