// The xiangqi computer's move on a worker: copies of the inputs go in, the coordinate text (or none) comes out.
#pragma once

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavo {
class WorkerPools;
}

namespace kavo::xiangqi {

// Runs xiangqiAiMoveSync on a pool thread of the program's "games" pool; its errors fail the task. Without a seed
// the wall clock in microseconds, read before the worker starts, is the seed. Nothing is shared between
// requests and none is cancelled: telling stale answers apart is the caller's task.
[[nodiscard]] QCoro::Task<std::optional<std::string>> xiangqiAiMove(WorkerPools& workers, std::string fen, int level,
                                                                   std::vector<std::string> moves = {},
                                                                   std::optional<std::int64_t> seed = std::nullopt);

// The shape of xiangqiAiMove, for owners that keep the move function replaceable.
using XiangqiAiMoveFunction = std::function<QCoro::Task<std::optional<std::string>>(
    std::string fen, int level, std::vector<std::string> moves, std::optional<std::int64_t> seed)>;

} // namespace kavo::xiangqi
