// The draughts computer's move on a worker: plain copies go in, the caller's own legal move comes out.
#pragma once

#include "games/draughts/draughts_game_history.h"
#include "games/draughts/draughts_move.h"
#include "games/draughts/draughts_rules.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {
class WorkerPools;
}

namespace kavo::draughts {

struct DraughtsAiRequest {
    DraughtsVariant variant = DraughtsVariant::international;
    DraughtsBoard board;
    int toMove = kWhite;
    int level = 1;
    std::optional<std::int64_t> seed;
    // The game that led to the board (draughtsGameHistoryOf), so the search sees the rules' draws.
    DraughtsGameHistory history{};
};

// Runs draughtsAiMoveSync on the program's "games" pool and maps its answer onto the legal moves of the request's
// board, so a stale or damaged answer becomes the first legal move. Errors of a bad request fail the task.
[[nodiscard]] QCoro::Task<std::optional<DraughtsMove>> draughtsAiMove(WorkerPools& workers, DraughtsAiRequest request);

// The shape of draughtsAiMove, for owners that keep the move function replaceable.
using DraughtsAiMoveFunction = std::function<QCoro::Task<std::optional<DraughtsMove>>(DraughtsAiRequest)>;

} // namespace kavo::draughts
