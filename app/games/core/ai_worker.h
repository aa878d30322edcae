// Runs a game opponent's synchronous move on the "games" worker pool, so each game's worker entry is a few lines.
#pragma once

#include <QCoro/QCoroTask>

#include <type_traits>
#include <utility>

#include "base/workers.h"

namespace kavo::games {

// The job owns copies of its inputs (capture them by value); its result comes back on the awaiting thread
// and its error fails the task. Nothing is shared between jobs and none is cancelled: telling stale
// answers apart is the caller's task.
template <class F>
[[nodiscard]] auto runGameAi(F job) -> QCoro::Task<std::invoke_result_t<F>>
{
    return kavo::runOnWorker(kavo::workerPool("games"), std::move(job));
}

} // namespace kavo::games
