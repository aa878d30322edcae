// The gomoku computer's point on a worker: copies of the inputs go in, the point (or none) comes out.
#pragma once

#include "games/gomoku/gomoku_rules.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class WorkerPools;
}

namespace kavo::gomoku {

// Runs gomokuAiMoveSync on a pool thread of the program's "games" pool; its errors (a refused move list) fail the
// task. Without a seed the wall clock in microseconds, read before the worker starts, is the seed.
// Nothing is shared between requests and none is cancelled: telling stale answers apart is the caller's task.
[[nodiscard]] QCoro::Task<std::optional<int>> gomokuAiMove(WorkerPools& workers, GomokuRule rule, std::vector<int> moves, int level,
                                                          std::optional<std::int64_t> seed = std::nullopt);

// The shape of gomokuAiMove, for owners that keep the move function replaceable.
using GomokuAiMoveFunction = std::function<QCoro::Task<std::optional<int>>(
    GomokuRule rule, std::vector<int> moves, int level, std::optional<std::int64_t> seed)>;

} // namespace kavo::gomoku
