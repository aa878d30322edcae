// The Chinese checkers computer's move on a worker: plain copies of the match go in, a legal move comes out.
#pragma once

#include "games/chinese_checkers/chinese_checkers_game.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <utility>

namespace kavo {
class WorkerPools;
}

namespace kavo::chinese_checkers {

// The legal move of the seat that matches the pick (it carries the path); the seat's first legal move
// when there is no pick or it no longer matches; none when the seat cannot move.
[[nodiscard]] std::optional<CcMove> ccWithPath(const CcGame& game, int seat,
                                               const std::optional<std::pair<int, int>>& pick);

// Runs ccAiPick for the seat on a thread of the program's "games" pool and maps the answer to a legal move of the
// match handed in (a copy the caller owns). Without a seed one is drawn from the wall clock.
[[nodiscard]] QCoro::Task<std::optional<CcMove>> ccAiMove(WorkerPools& workers, CcGame game, int seat, int level,
                                                          std::optional<std::int64_t> seed = std::nullopt);

} // namespace kavo::chinese_checkers
