// The gomoku search board: incremental line patterns, threat levels, candidate scans with a static
// evaluation, the position hash, the cached renju test, and the time phases of one request.
#pragma once

#include "games/core/search_stopper.h"
#include "games/gomoku/gomoku_patterns.h"
#include "games/gomoku/gomoku_rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::gomoku {

// Threat levels of an empty cell for one colour.
inline constexpr int kLevelForbidden = -1;
inline constexpr int kLevelOpenThree = 1;
inline constexpr int kLevelDoubleThree = 2;
inline constexpr int kLevelFour = 3;
inline constexpr int kLevelFourThree = 4;
inline constexpr int kLevelOpenFour = 5;
inline constexpr int kLevelFive = 6;

inline constexpr int kEnginePlies = 64;
// The deadline of a phase without a time limit.
inline constexpr std::int64_t kNoDeadline = std::int64_t{1} << 30;

// One search node's scan: the near empty cells in point order with their ordering keys and levels.
struct GomokuPly {
    std::array<int, kGomokuPoints> cells{};
    std::array<int, kGomokuPoints> keys{};
    std::array<std::int8_t, kGomokuPoints> own{};
    std::array<std::int8_t, kGomokuPoints> opp{};
    std::array<int, kGomokuPoints> order{};
    int count = 0;
    int win = -1;       // the side to move makes five here
    int oppFive = -1;   // the last cell found where the opponent makes five
    int oppFives = 0;
    int openFour = -1;  // the first own level-5 cell
    int oppThreats = 0; // cells of opponent level 5 or more
    int ownFours = 0;   // cells of own level 3 or more
    int eval = 0;       // static evaluation for the side to move
};

class GomokuEngine final {
public:
    // `startedAtMs` is when the request began on `now`; every phase deadline counts from there.
    // `timeMs` 0 means no time limit.
    GomokuEngine(GomokuRule rule, games::NowMs now, std::int64_t startedAtMs, int timeMs);

    // Copies the stones and the side to move of a position; loaded stones are never taken back.
    void load(const GomokuPosition& position);
    // Puts a stone of the side to move on an empty cell and hands the turn over.
    void place(int cell);
    // Takes back the last stone placed since the load.
    void remove();

    // The colour's threat level on an empty cell; lastScore() then holds its pattern score.
    [[nodiscard]] int level(int cell, int colour);
    [[nodiscard]] int lastScore() const { return lastScore_; }
    // The renju test for Black on the cell, cached by position and cell.
    [[nodiscard]] bool forbidden(int cell);
    // Fills the ply record of that index for the side to move.
    GomokuPly& scan(int plyIndex);
    [[nodiscard]] GomokuPly& ply(int plyIndex) { return plies_[static_cast<std::size_t>(plyIndex)]; }

    [[nodiscard]] std::uint64_t hash() const { return hash_; }
    // The key of the current node: the stones and the side to move.
    [[nodiscard]] std::uint64_t sideHash() const;
    [[nodiscard]] int side() const { return side_; }
    // Hands the move to the other side without a stone (the threat guard asks what the opponent could do).
    void swapSide() { side_ = 3 - side_; }
    [[nodiscard]] int stones() const { return stones_; }
    [[nodiscard]] GomokuRule rule() const { return rule_; }
    // Black under renju: fives must be exact and forbidden points apply.
    [[nodiscard]] bool blackFiveExact() const { return blackFiveExact_; }
    [[nodiscard]] std::uint8_t cellValue(int cell) const { return cells_[static_cast<std::size_t>(cell)]; }
    [[nodiscard]] bool isNear(int cell) const { return near_[static_cast<std::size_t>(cell)] > 0; }
    [[nodiscard]] int nearCount(int cell) const { return near_[static_cast<std::size_t>(cell)]; }
    // The class of one line through an empty cell for a colour.
    [[nodiscard]] int classOf(int cell, int direction, int colour) const;
    // Whether a Black stone on the cell makes exactly five on the real board, in any direction.
    [[nodiscard]] bool exactBlackFiveAt(int cell) const;
    [[nodiscard]] const GomokuBoard& flat() const { return flat_; }

    // Starts a phase that may use `fraction` of the budget from now, capped by the whole budget.
    void phase(double fraction);
    // Counts a search node; true once the phase's deadline has passed (the clock is read every few nodes).
    [[nodiscard]] bool timeUp();
    [[nodiscard]] bool timedOut() const;
    [[nodiscard]] std::int64_t deadline() const { return deadline_; }
    [[nodiscard]] std::int64_t elapsedMs() const;
    [[nodiscard]] int timeMs() const { return timeMs_; }
    [[nodiscard]] std::uint64_t nodes() const { return nodes_; }

private:
    static constexpr int kForbiddenSlots = 1 << 15;
    static constexpr int kStackSize = 233;

    struct ForbiddenSlot {
        std::uint64_t key = 0;
        std::uint8_t verdict = 0; // 0 untested, 1 allowed, 2 forbidden
    };

    void refresh(int cell);
    void recalc(int cell);
    void computeCodes(int cell, int direction);
    void addNear(int cell, int delta);

    GomokuRule rule_;
    bool blackFiveExact_;
    games::NowMs now_;
    std::int64_t startedAtMs_;
    int timeMs_;
    const PatternTable& blackTable_;
    const PatternTable& whiteTable_;
    const ZobristKeys& zobrist_;

    std::array<std::uint8_t, kEngineCells> cells_{};
    GomokuBoard flat_{};
    // Cell * 8 + direction * 2: Black's class, then White's; kept for empty cells only.
    std::vector<std::uint8_t> codes_ = std::vector<std::uint8_t>(kEngineCells * 8, 0);
    // Stones in the 5 x 5 square around each cell.
    std::array<int, kEngineCells> near_{};
    std::array<int, kStackSize> stack_{};
    int sp_ = 0;
    std::vector<GomokuPly> plies_ = std::vector<GomokuPly>(kEnginePlies);
    std::uint64_t hash_ = 0;
    int side_ = kGomokuBlack;
    int stones_ = 0;
    std::uint64_t nodes_ = 0;

    std::int64_t deadline_ = kNoDeadline;
    std::optional<games::SearchStopper> stopper_;
    std::vector<ForbiddenSlot> forbiddenCache_ = std::vector<ForbiddenSlot>(kForbiddenSlots);

    int lastScore_ = 0;
    // Cell * 2 + colour - 1.
    std::array<std::int8_t, kEngineCells * 2> levels_{};
    std::array<std::int16_t, kEngineCells * 2> scores_{};
    std::array<std::uint8_t, kEngineCells * 2> flags_{};
    std::array<std::uint8_t, kEngineCells> dirty_{};
};

// A stone of the engine's side to move for as long as the guard lives: every way out of a search,
// exceptions included, takes it back.
class GomokuTrialStone final {
public:
    GomokuTrialStone(GomokuEngine& engine, int cell) : engine_(engine) { engine_.place(cell); }
    ~GomokuTrialStone() { engine_.remove(); }
    GomokuTrialStone(const GomokuTrialStone&) = delete;
    GomokuTrialStone& operator=(const GomokuTrialStone&) = delete;

private:
    GomokuEngine& engine_;
};

} // namespace kavo::gomoku
