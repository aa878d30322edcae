// The draw-rule history of a position, read back from its hops.
#include "games/draughts/draughts_game_history.h"

#include <algorithm>

namespace kavo::draughts {

DraughtsGameHistory draughtsGameHistoryOf(const DraughtsPosition& position)
{
    DraughtsGameHistory history;
    if (position.chainSquare() >= 0) return history;
    // Quiet king moves are single hops that only carry a king from one square to another, so the boards
    // before them come back by moving each king home again.
    DraughtsBoard board = position.board();
    const std::vector<DraughtsHop>& hops = position.hops();
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        if (hop->taken >= 0 || !hop->wasKing) break;
        board[static_cast<std::size_t>(hop->from)] = board[static_cast<std::size_t>(hop->to)];
        board[static_cast<std::size_t>(hop->to)] = 0;
        history.earlier.push_back({board, hop->color});
        ++history.quietKingPlies;
    }
    std::reverse(history.earlier.begin(), history.earlier.end());
    for (const DraughtsEndgameCount& entry : position.rules().endgames) {
        history.endgameMoves.push_back(position.turnsInEnding(entry));
    }
    return history;
}

} // namespace kavo::draughts
