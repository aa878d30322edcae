// A chain our ladder reader and GNU Go's ladder_attack answer differently, shown and explained by the referee.
#pragma once

#include <optional>
#include <string>

namespace kavo::go {

class GoPosition;
struct LadderVerdict;

struct LadderDifference final {
    // The board with the chain's stones in lower case, and the side to move.
    std::string diagram;
    std::string chain;
    std::string ours;
    // GNU Go's answer as it gave it: a result code, then the atari when there is one.
    std::string theirs;
    std::string referee;
    // Whose answer the referee contradicts, and why.
    std::string cause;
};

// ours: our attacking atari, if any; theirs: GNU Go's answer to "ladder_attack"; verdict: the referee's
// reading of the chain.
[[nodiscard]] LadderDifference explainLadderDifference(const GoPosition& position, int point, const std::optional<int>& ours,
                                                       const std::string& theirs, const LadderVerdict& verdict);

} // namespace kavo::go
