// Territory estimate of a go position: ownership from simulations, dead stones, score and lead.
#pragma once

#include "games/go/go_score.h"

#include <vector>

namespace kavo::go {

class GoPosition;

struct GoEstimate final {
    // Per point the average owner over the simulations, +1 always Black to -1 always White.
    std::vector<float> ownership;
    // The stones judged dead, in the order found.
    std::vector<int> dead;
    // The position counted with those stones removed.
    GoScore score;
    // Sum of the ownership minus komi: Black's expected margin.
    double lead = 0;
};

// Dead stones read from an ownership map (plus the weak enclosed ones after a pass), the count and the lead.
[[nodiscard]] GoEstimate goEstimateFrom(const GoPosition& position, const std::vector<float>& ownership);
// Stones of groups without two eye regions (or one of 7 points or more) in an area only the opponent
// encloses, unless the simulations give that area clearly to them.
[[nodiscard]] std::vector<int> goEnclosedDead(const GoPosition& position, const std::vector<float>& ownership);

} // namespace kavo::go
