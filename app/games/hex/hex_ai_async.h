// The hex computer's move on a worker: the size, a copy of the moves, the level, the swap flag and a
// seed go in; the cell (-1 for the swap), or none once the game is decided, comes out.
#pragma once

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {
class WorkerPools;
}

namespace kavo::hex {

// Replays the moves and runs hexAiChoose on a thread of the program's "games" pool. A move list that does not
// replay fails the task with the ArgumentError of HexPosition::fromMoves. Without a seed the wall clock
// in microseconds, read before the worker starts, is the seed.
[[nodiscard]] QCoro::Task<std::optional<int>> hexAiMove(WorkerPools& workers, int size, std::vector<int> moves, int level,
                                                        bool swapRule = true,
                                                        std::optional<std::int64_t> seed = std::nullopt);

} // namespace kavo::hex
