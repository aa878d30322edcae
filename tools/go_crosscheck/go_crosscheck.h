// Our go rules beside GNU Go's over seeded random games: legal moves, stones, captures, scores, ladders.
#pragma once

#include "ladder_difference.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavo::go {

struct GoCrosscheckResult final {
    int games = 0;
    int moves = 0;
    // Games whose final position had no chain in atari, whose scores were compared.
    int scoresCompared = 0;
    // Two-liberty chains asked of both ladder readers, and how often they agreed.
    int ladderChecks = 0;
    int ladderAgreements = 0;
    // The same chains on which our reader agreed with the referee, which reads every capture on.
    int ladderRefereeAgreements = 0;
    std::vector<LadderDifference> ladderDifferences;
    // The differences per cause.
    std::map<std::string, int> ladderCauses;
    // Empty when everything agreed; otherwise what differed and the moves of the game.
    std::string mismatch;
};

inline constexpr const char* kGnuGo = "gnugo";

// Plays `games` random games on `size` lines from the seed against "gnugo --mode gtp --chinese-rules".
// Throws kavo::StateError when GNU Go cannot be started or stops answering.
[[nodiscard]] GoCrosscheckResult goCrosscheck(int size, int games, std::uint64_t seed);

} // namespace kavo::go
