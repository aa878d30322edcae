// The connect four computer's column on a worker: a copy of the move list goes in, the column (or none)
// comes out.
#pragma once

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class WorkerPools;
}

namespace kavo::connect4 {

// Runs connect4AiMoveSync on a pool thread of the program's "games" pool; its errors (a row count outside 4..10)
// fail the task. Without a seed the wall clock in microseconds, read before the worker starts, is the
// seed. Nothing is shared between requests and none is cancelled: telling stale answers apart is the
// caller's task.
[[nodiscard]] QCoro::Task<std::optional<int>> connect4AiMove(WorkerPools& workers, int level, std::vector<int> moves, int rows = 6,
                                                            std::optional<std::int64_t> seed = std::nullopt);

// The shape of connect4AiMove, for owners that keep the move function replaceable.
using Connect4AiMoveFunction = std::function<QCoro::Task<std::optional<int>>(
    int level, std::vector<int> moves, int rows, std::optional<std::int64_t> seed)>;

} // namespace kavo::connect4
