// The go computer's move and the territory estimates on a worker: copies of the inputs go in, one record comes out.
#pragma once

#include "games/go/go_ai.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {
class WorkerPools;
}

namespace kavo::go {

// Each runs its synchronous twin on a pool thread of the program's "games" pool; errors fail the task. Without a
// seed the wall clock in microseconds, read before the worker starts, is the seed. Nothing is shared
// and none is cancelled: telling stale answers apart is the caller's task.
[[nodiscard]] QCoro::Task<GoAiReply> goAiMove(WorkerPools& workers, int size, std::vector<int> moves, int level, int handicap = 0,
                                              std::optional<double> komi = std::nullopt,
                                              std::optional<std::int64_t> seed = std::nullopt, bool hint = false);
[[nodiscard]] QCoro::Task<GoEstimate> goEstimate(WorkerPools& workers, int size, std::vector<int> moves, int handicap = 0,
                                                 std::optional<double> komi = std::nullopt, int playouts = 1500,
                                                 std::optional<std::int64_t> seed = std::nullopt);
[[nodiscard]] QCoro::Task<GoEstimate> goEstimateBoard(WorkerPools& workers, GoCells board, int koPoint, int size, int toMove, double komi);

} // namespace kavo::go
