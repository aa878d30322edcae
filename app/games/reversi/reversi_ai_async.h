// The reversi computer's move on a worker: a copy of the board goes in, the point (or none) comes out.
#pragma once

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>

#include "games/reversi/reversi_position.h"

namespace kavo {
class WorkerPools;
}

namespace kavo::reversi {

// Runs reversiAiMoveSync on a pool thread of the program's "games" pool; its errors fail the task. Without a seed
// the wall clock in microseconds, read before the worker starts, is the seed. Nothing is shared between
// requests and none is cancelled: telling stale answers apart is the caller's task.
[[nodiscard]] QCoro::Task<std::optional<int>> reversiAiMove(WorkerPools& workers, ReversiBoard board, int toMove, int level,
                                                           std::optional<std::int64_t> seed = std::nullopt);

// The shape of reversiAiMove, for owners that keep the move function replaceable.
using ReversiAiMoveFunction = std::function<QCoro::Task<std::optional<int>>(
    ReversiBoard board, int toMove, int level, std::optional<std::int64_t> seed)>;

} // namespace kavo::reversi
