// One game's search memory, kept while the requests play on from each other.
#include "games/chess/chess_game_memory.h"

#include <algorithm>

#include "games/chess/chess_search.h"

namespace kavo::chess {

ChessGameMemory::ChessGameMemory() = default;

ChessGameMemory::~ChessGameMemory() = default;

ChessGameMemory::Lease ChessGameMemory::continueWith(std::string_view fen, const std::vector<std::string>& moves)
{
    Lease lease;
    lease.lock_ = std::unique_lock(mutex_, std::try_to_lock);
    if (!lease.lock_.owns_lock()) return lease;
    const bool playsOn =
        fen == fen_ && moves.size() >= moves_.size() && std::equal(moves_.begin(), moves_.end(), moves.begin());
    // Made at the first timed search: a game at the fixed-depth levels never needs the table.
    if (!search_) {
        search_ = std::make_unique<ChessSearchMemory>();
    } else if (!playsOn) {
        search_->clear();
    }
    fen_ = fen;
    moves_ = moves;
    lease.memory_ = search_.get();
    return lease;
}

void ChessGameMemory::forget()
{
    const std::lock_guard lock(mutex_);
    if (search_) search_->clear();
    fen_.clear();
    moves_.clear();
}

} // namespace kavo::chess
