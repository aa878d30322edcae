// The production clock of game searches.
#include "games/core/search_stopper.h"

#include <chrono>

namespace kavo::games {

NowMs monotonicNowMs()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

} // namespace kavo::games
