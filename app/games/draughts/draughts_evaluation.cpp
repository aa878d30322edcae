// Hand-tuned static evaluation of a draughts board.
#include "games/draughts/draughts_evaluation.h"

#include <algorithm>
#include <cmath>

namespace kavo::draughts {

// Scores a board in points where a man is worth 100, adding the terms of one colour and
// subtracting the other's. The constructor prepares the king's worth and a table of advance
// bonuses that grows with the square of the distance, so on a board of 10 a man five rows forward
// gets 10 of the 34 points. The rules are kept by reference and must outlive the evaluator.
DraughtsEvaluator::DraughtsEvaluator(const DraughtsRules& rules)
    : rules_(rules), king_(!rules.flyingKings ? 155 : rules.size == 10 ? 330 : 290)
{
    const int n = rules.size;
    const double k = n == 10 ? 34.0 : 28.0;
    for (int i = 0; i < n; ++i) {
        const double share = static_cast<double>(i) / (n - 1);
        adv_.push_back(static_cast<int>(std::lround(share * share * k)));
    }
}

int DraughtsEvaluator::evaluate(const DraughtsBoard& board, int colour) const
{
    const int n = rules_.size;
    const double c0 = (n - 1) / 2.0;
    int score = 0;
    int material[3] = {0, 0, 0};
    int men[3] = {0, 0, 0};
    int backRowMen[3] = {0, 0, 0};
    for (int square = 0; square < n * n; ++square) {
        const std::uint8_t cell = board[static_cast<std::size_t>(square)];
        if (cell == 0 || cell == kTaken) continue;
        const int side = draughtsColorOf(cell);
        const int r = square / n;
        const int c = square % n;
        int term = 0;
        if (draughtsIsKing(cell)) {
            term = king_;
            if (rules_.flyingKings && r + c == n - 1) term += 14;
            // Six points at the centre, one less per step away across rows and columns, never
            // below 0.
            term += std::clamp(6 - static_cast<int>(std::lround(std::abs(r - c0) + std::abs(c - c0))), 0, 6);
            material[side] += king_;
        } else {
            const int advanced = side == kBlack ? r : n - 1 - r;
            term = 100 + adv_[static_cast<std::size_t>(advanced)] +
                   2 * static_cast<int>(std::lround(c0 - std::abs(c - c0)));
            if (c == 0 || c == n - 1) term -= 3;
            if (advanced == 0) ++backRowMen[side];
            ++men[side];
            material[side] += 100;
        }
        score += side == colour ? term : -term;
    }
    const int other = draughtsOther(colour);
    // Guarding the back row counts only while the other side still has men to crown.
    if (men[other] > 0) score += 9 * backRowMen[colour];
    if (men[colour] > 0) score -= 9 * backRowMen[other];

    const int own = material[colour];
    const int theirs = material[other];
    if (own == theirs) return score;
    // The side ahead gains as pieces come off.
    const int startMen = n * rules_.rowsOfMen / 2;
    // With 20 men a side at the start, 1000 against 900 adds 17, while 200 against 100 adds 30.
    // The factor is the same for both signs, so the side behind loses what the other gains.
    return score + (own - theirs) * (startMen * 200 - (own + theirs)) / (startMen * 600);
}

} // namespace kavo::draughts
