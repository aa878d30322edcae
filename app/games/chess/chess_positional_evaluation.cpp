// The timed levels' static score: the weighted terms blended by the game phase, then corrected for endings
// that are won by force or drawn despite the material.
#include "games/chess/chess_positional_evaluation.h"

#include "games/chess/chess_endings.h"
#include "games/chess/chess_positional_terms.h"

namespace kavo::chess {
namespace {

using namespace positional;

struct WeightedSums {
    int middle = 0;
    int end = 0;
    void add(int term, int count) noexcept
    {
        middle += kWeights[term].middle * count;
        end += kWeights[term].end * count;
    }
};

} // namespace

Value evaluatePositional(const ChessPosition& position) noexcept
{
    WeightedSums sums;
    const int phase = collectTerms(position, sums);
    // Integer division truncates toward zero.
    int value = (sums.middle * phase + sums.end * (kFullPhase - phase)) / kFullPhase;

    value = correctForEnding(position, value);
    return position.turn() == kWhite ? value : -value;
}

} // namespace kavo::chess
