// The chess computer's move on a worker: copies of the inputs go in, the UCI text (or none) comes out.
#pragma once

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavo {
class WorkerPools;
}

namespace kavo::chess {

class ChessGameMemory;

// Runs chessAiMoveSync on a pool thread of the program's "games" pool; its errors fail the task. Without a seed the
// wall clock in microseconds, read before the worker starts, is the seed. Only the game's memory, when
// given, is shared between requests; none is cancelled: telling stale answers apart is the caller's task.
[[nodiscard]] QCoro::Task<std::optional<std::string>> chessAiMove(WorkerPools& workers, std::string fen, int level,
                                                                 std::vector<std::string> moves = {},
                                                                 std::optional<std::int64_t> seed = std::nullopt,
                                                                 std::shared_ptr<ChessGameMemory> memory = {});

} // namespace kavo::chess
