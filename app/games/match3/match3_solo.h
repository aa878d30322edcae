// What the solo road of match-3 shares from the hall's card to the last level: the level pack of this run,
// the saved progress, the game feedback and the source of a fresh seed for every try.
#pragma once

#include "games/match3/match3_pack_loader.h"
#include "games/match3/match3_progress_book.h"

#include <cstdint>
#include <functional>

namespace kavo {
class GameFeedback;
}

namespace kavo::match3 {

struct Match3Solo {
    using Seeds = std::function<std::uint32_t()>;

    Match3Solo(Match3ProgressBook::Store store, GameFeedback& feedback, Seeds seeds, QString packResource);

    Match3PackLoader pack;
    Match3ProgressBook progress;
    GameFeedback& feedback;
    Seeds seeds;
};

// A fresh unseeded 32-bit seed on every call: solo tries never share a board.
[[nodiscard]] Match3Solo::Seeds match3FreshSeeds();

} // namespace kavo::match3
