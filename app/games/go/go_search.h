// The go computer's Monte Carlo tree search with RAVE and tactical priors, its playout policy and
// ladder reader, and the ownership map its simulations leave.
#pragma once

#include "games/core/search_stopper.h"
#include "games/core/xorshift32.h"
#include "games/go/go_playout_board.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::go {

class GoPosition;
struct GoAiLevel;

// The move a search settles on: a point, -1 to pass, -2 to resign, and the win rate behind it.
struct GoDecision final {
    int move = -1;
    double winRate = 0.5;
};

// Built on a worker for one run (then decide) or one ownershipRun, and dropped.
class GoSearch final {
public:
    GoSearch(const GoPosition& position, kavo::games::GoPlayoutRng rng);

    // The weight of the visit bonus and RAVE's equivalence in visits used by run; 0.25 and 3,500 unless set.
    void setSelection(double exploration, double raveEquivalence) noexcept
    {
        exploration_ = exploration;
        raveEquivalence_ = raveEquivalence;
    }
    // Simulates until maxPlayouts are done or, read every 32 simulations, the stopper's clock shows
    // budgetMs or more.
    void run(int maxPlayouts, std::int64_t budgetMs, const kavo::games::SearchStopper& stopwatch);
    // Ownership alone, without a tree: count simulations, or fewer once 64 are done and 2,500 ms passed.
    std::vector<float> ownershipRun(int count, const kavo::games::NowMs& now = kavo::games::monotonicNowMs());
    // Per point the average owner so far, +1 Black to -1 White; zeros without samples.
    [[nodiscard]] std::vector<float> ownershipMap() const;
    // Turns the searched tree into a move for the position it was built from.
    [[nodiscard]] GoDecision decide(const GoPosition& position, const GoAiLevel& level);

    // A liberty of the two-liberty chain on the point whose atari catches it in a ladder, read with the
    // chain's opponent to move; none when there is none or the chain has not exactly two liberties.
    [[nodiscard]] std::optional<int> ladderAttack(int point);

    [[nodiscard]] int playoutsDone() const noexcept { return playoutsDone_; }
    [[nodiscard]] int ownershipSamples() const noexcept { return ownershipSamples_; }
    [[nodiscard]] int nodesUsed() const noexcept { return nodesUsed_; }
    [[nodiscard]] int nodeCapacity() const noexcept { return static_cast<int>(nodeMove_.size()); }
    [[nodiscard]] const GoPlayoutBoard& rootBoard() const noexcept { return *root_; }

    // The root's children as seen by tests and benches: move cell (0 for a pass), visits, prior-laden N and W.
    struct Child {
        int cell;
        int visits;
        double n;
        double w;
    };
    [[nodiscard]] std::vector<Child> rootChildren() const;
    // The prior a fresh child on the cell gets at the root: visits and wins.
    [[nodiscard]] std::pair<double, double> rootPrior(int cell);

private:
    // The tests' window on the policy.
    friend class GoSearchProbe;

    // Tree.
    int newNodes(int count);
    void grow(int capacity);
    void expand(int node, GoPlayoutBoard& board);
    [[nodiscard]] static int expandAt(int depth) noexcept { return depth <= 1 ? 2 : 6; }
    void prior(int child, GoPlayoutBoard& board, int cell, int colour);
    [[nodiscard]] bool emptyAround(const GoPlayoutBoard& board, int cell) const noexcept;
    [[nodiscard]] int select(int node) const;
    // blackShare: 1 when Black won the simulation, 0 when White did, 0.5 for a tie.
    void record(const std::vector<int>& path, int depth, int end, double blackShare);
    void addOwnership();

    // Playout policy.
    int playout(GoPlayoutBoard& board, int start);
    int playoutMove(GoPlayoutBoard& board);
    bool selfAtariReject(GoPlayoutBoard& board, int cell, int colour, int threshold);
    int tactical(GoPlayoutBoard& board, int colour);
    int considerAtari(GoPlayoutBoard& board, int colour, int cell, int count);
    int considerChase(GoPlayoutBoard& board, int colour, int cell);
    int libCount(const GoPlayoutBoard& board, int cell, int max);
    [[nodiscard]] std::uint32_t draw(std::uint32_t bound) { return rng_.next() % bound; }

    // Ladders.
    bool ladder(const GoPlayoutBoard& board, int head, int depth);
    bool ladderAfterAtari(const GoPlayoutBoard& board, int cell, int target, int colour);
    bool ladderAfterExtend(const GoPlayoutBoard& board, int cell, int colour);

    // Move choice.
    [[nodiscard]] double rate(int node) const noexcept;
    int sample(const std::vector<int>& order, double temperature);
    [[nodiscard]] std::optional<int> ladderContinuation(const GoPosition& position);

    int size_;
    double komi_;
    double exploration_ = 0.25;
    double raveEquivalence_ = 3500;
    kavo::games::GoPlayoutRng rng_;
    std::unique_ptr<GoPlayoutBoard> root_;
    std::unique_ptr<GoPlayoutBoard> work_;
    std::unique_ptr<GoPlayoutBoard> probe_;
    std::unique_ptr<GoPlayoutBoard> probe2_;
    const std::array<std::uint8_t, 65536>& pat3_;

    std::vector<std::int32_t> ownership_;
    std::vector<std::int8_t> owner_;
    std::vector<std::uint16_t> seqMove_;
    std::vector<std::uint8_t> seqColour_;
    std::vector<std::int32_t> amafStamp_;
    std::vector<std::uint8_t> amafColour_;
    int maxPlayout_;
    int amafGeneration_ = 0;
    int playoutsDone_ = 0;
    int ownershipSamples_ = 0;
    std::array<std::uint16_t, 8> libBuf_{};
    std::array<std::uint16_t, 8> libList_{};
    int sizeOut_ = 0;
    std::array<std::uint16_t, 64> candidates_{};
    std::array<std::uint16_t, 3> chaseLibs_{};

    int nodesUsed_ = 0;
    std::vector<std::uint16_t> nodeMove_;
    std::vector<double> nodeN_;
    std::vector<double> nodeW_;
    std::vector<double> raveN_;
    std::vector<double> raveW_;
    std::vector<double> realWins_;
    std::vector<std::int32_t> visits_;
    std::vector<std::int32_t> firstChild_;
    std::vector<std::int32_t> childCount_;

    std::vector<std::unique_ptr<GoPlayoutBoard>> ladderBoards_;
};

} // namespace kavo::go
