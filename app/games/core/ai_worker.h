// Runs a game opponent's synchronous move on the program's "games" worker pool, so each game's worker entry
// is a few lines.
#pragma once

#include <QCoro/QCoroTask>

#include <type_traits>
#include <utility>

#include "base/errors.h"
#include "base/workers.h"

namespace kavo::games {

// The job owns copies of its inputs (capture them by value); its result comes back on the awaiting thread
// and its error fails the task. Nothing is shared between jobs and none is cancelled: telling stale
// answers apart is the caller's task.
template <class F>
[[nodiscard]] auto runGameAi(WorkerPools& workers, F job) -> QCoro::Task<std::invoke_result_t<F>>
{
    return kavo::runOnWorker(workers.pool("games"), std::move(job));
}

// A game's real computer as its owner's move function: the entry (whose first parameter is the pools) on
// the program's pools, which outlive every match. Without pools there is no real computer to play.
template <class Function, class Entry>
[[nodiscard]] Function gameAiOn(WorkerPools* workers, Entry entry)
{
    if (workers == nullptr) throw ArgumentError("The computer opponent needs the program's worker pools");
    return [workers, entry](auto... args) { return entry(*workers, std::move(args)...); };
}

// The move function a match was given (a test's, a screen's), else the game's real computer on the pools.
template <class Function, class Entry>
[[nodiscard]] Function gameAiOr(Function given, WorkerPools* workers, Entry entry)
{
    return given ? std::move(given) : gameAiOn<Function>(workers, entry);
}

} // namespace kavo::games
