// The hex opponent's engine for one request: the board tables, the tactical finders (winning cells,
// bridge saves) and the Monte Carlo tree search with all-moves-as-first statistics.
#pragma once

#include "games/core/search_stopper.h"
#include "games/core/xorshift32.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {
class SeededRandom;
}

namespace kavo::hex {

class HexPosition;

struct HexSearchResult {
    int cell = -1;
    double winRate = 0.5;     // wins / visits of the chosen child, priors included
    std::int64_t playouts = 0; // simulations run
};

// The node budget of a search with the playout budget on a board of the size: budget x (n² + 8) / 2,
// computed in 64 bits and held within 4096..800000.
[[nodiscard]] int hexMaxNodes(std::int64_t playoutBudget, int size);

class HexEngine final {
public:
    // Draws the playout generator's seed from `random`.
    HexEngine(int size, SeededRandom& random);

    // Takes the cells of the position to be searched.
    void load(const HexPosition& position);

    // The empty cells with which the colour would join its two edges at once, in increasing order.
    [[nodiscard]] std::vector<int> winningCells(int colour) const;
    // After the opponent's stone on `cell` took one carrier of a bridge of the colour whose ends are not
    // yet joined, the other carriers, in direction order.
    [[nodiscard]] std::vector<int> bridgeSaves(int cell, int colour) const;

    // Searches for the colour to move after `lastStone` (-1 for none) until the playout budget is spent
    // or, checked every 32 playouts, the stopwatch reaches `timeMs`. `only`, when given, replaces the
    // root's candidates.
    HexSearchResult search(int colour, int lastStone, std::int64_t playoutBudget, std::int64_t timeMs,
                           const games::SearchStopper& stopwatch, const std::vector<int>* only = nullptr);

    // A root child drawn with weights (visits - 6)^(1 / temperature); none without weight.
    [[nodiscard]] std::optional<int> sample(SeededRandom& random, double temperature) const;

    [[nodiscard]] int maxNodes() const { return maxNodes_; }
    [[nodiscard]] int nodeCount() const { return nodeCount_; }

private:
    [[nodiscard]] int neighbour(int cell, int direction) const
    {
        return neighbours_[static_cast<std::size_t>(cell * 6 + direction)];
    }
    // The save c of the bridge pattern around q in direction d for the colour on the board, or -1.
    [[nodiscard]] int bridgePatternSave(const std::uint8_t* board, int q, int direction, int colour) const;
    void reach(int colour, bool firstEdge, std::vector<std::uint8_t>& marked) const;
    [[nodiscard]] std::vector<int> groups(int colour) const;
    [[nodiscard]] bool joined(const std::vector<int>& group, int q, int direction, int x, int y, int colour) const;
    [[nodiscard]] bool onEdge(int cell, int colour, bool firstEdge) const;

    void ensure(int needed);
    int newNode(int cell);
    void expand(int node, int colour, int lastMove, const std::uint8_t* board, const int* empties, int emptyCount,
                const std::vector<int>* only);
    [[nodiscard]] int select(int node) const;
    void playStone(int cell, int colour);
    [[nodiscard]] int playout(int colour, int lastMove);
    [[nodiscard]] bool redConnected();

    int size_;
    int cellCount_;
    games::HexPlayoutRng playoutRandom_;
    std::vector<int> neighbours_;

    std::vector<std::uint8_t> rootCells_;
    std::vector<int> rootEmpties_;
    std::vector<int> rootSlot_;
    int rootEmptyCount_ = 0;
    std::vector<std::uint8_t> workCells_;
    std::vector<int> workEmpties_;
    std::vector<int> workSlot_;
    int workEmptyCount_ = 0;

    std::vector<int> stack_;
    mutable std::vector<int> marks_;
    mutable int stamp_ = 0;
    std::vector<int> path_;
    std::vector<std::uint8_t> pathColour_;
    int replyBuffer_[6]{};

    // The node store: parallel arrays indexed by node number, the root is node 0.
    std::vector<std::int16_t> nodeCell_;
    std::vector<std::int16_t> nodeChildCount_;
    std::vector<std::int32_t> nodeFirstChild_;
    std::vector<float> nodeVisits_;
    std::vector<float> nodeWins_;
    std::vector<float> nodeAmafVisits_;
    std::vector<float> nodeAmafWins_;
    int nodeCount_ = 0;
    int capacity_ = 0;
    int maxNodes_ = 4096;
};

} // namespace kavo::hex
