// The solo road's shared pieces.
#include "games/match3/match3_solo.h"

#include <memory>
#include <random>

namespace kavo::match3 {

// Wires up the state shared by a solo run and builds its default seed source.
Match3Solo::Match3Solo(Match3ProgressBook::Store store, GameFeedback& feedback, Seeds seeds, QString packResource)
    : pack(std::move(packResource)), progress(std::move(store)), feedback(feedback), seeds(std::move(seeds))
{
}

Match3Solo::Seeds match3FreshSeeds()
{
    // Copies of the returned function share this engine, so together they continue one sequence
    // instead of each repeating the same seeds.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return static_cast<std::uint32_t>((*engine)()); };
}

} // namespace kavo::match3
