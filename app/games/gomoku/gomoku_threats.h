// The gomoku threat searches on the engine board: victory by continuous fours (VCF) with its failure
// table, victory by continuous threats (VCT), the check that an open four really wins, and the guard that
// drops candidates after which the opponent has a VCF.
#pragma once

#include "games/gomoku/gomoku_engine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kavo::gomoku {

class GomokuThreats final {
public:
    // The attacker is always the engine's side to move; every search leaves the board as it found it.
    explicit GomokuThreats(GomokuEngine& engine);

    // Five points of `colour` next to the stone just put on `cell`: 0, 1 or 2 (two or more).
    // fivePoint() then holds the first one found.
    [[nodiscard]] int countFives(int cell, int colour);
    [[nodiscard]] int fivePoint() const { return fivePoint_; }
    // Whether an own level-5 cell wins: always, except for Black under renju, whose two five points
    // must both be exact fives.
    [[nodiscard]] bool verifiedOpen4(int cell);
    // The first move of a VCF within `depth` attacker moves and `nodeLimit` nodes, or -1.
    [[nodiscard]] int vcfRoot(int depth, int nodeLimit);
    // The first move of a VCT within `depth` threats, searched for at most `ms` more milliseconds, or -1.
    [[nodiscard]] int vctRoot(int depth, std::int64_t ms);
    // The candidates after which the opponent has no VCF, in checking order; the input itself when the
    // opponent has none now or when every candidate still allows one.
    [[nodiscard]] std::vector<int> avoidOpponentVcf(const std::vector<int>& candidates);

    // Seeds the failure table, as a finished search that failed at this depth would.
    void rememberFailure(int depthLeft);

private:
    static constexpr int kFailureSlots = 1 << 16;
    static constexpr int kVcfPlies = 40;
    static constexpr int kVctMaxPly = 30;
    static constexpr int kVctThreats = 10;

    struct FailureSlot {
        std::uint64_t key = 0;
        std::uint8_t depth = 0;
    };

    [[nodiscard]] bool vcf(int depthLeft, int ply);
    [[nodiscard]] bool vct(int depthLeft, int ply);
    [[nodiscard]] std::uint64_t failureKey() const;
    // Whether the defender, Black under renju against White, cannot block at the cell.
    [[nodiscard]] bool unblockable(int attacker, int cell);
    [[nodiscard]] bool vctDeadlinePassed() const;

    GomokuEngine& engine_;
    int fivePoint_ = -1;
    std::vector<FailureSlot> failures_ = std::vector<FailureSlot>(kFailureSlots);
    std::vector<std::array<int, kGomokuPoints>> vcfCells_ = std::vector<std::array<int, kGomokuPoints>>(kVcfPlies);
    std::vector<std::array<std::int8_t, kGomokuPoints>> vcfLevels_ =
        std::vector<std::array<std::int8_t, kGomokuPoints>>(kVcfPlies);
    int vcfNodes_ = 0;
    int vcfLimit_ = 0;
    int vcfFound_ = -1;
    int vctFound_ = -1;
    std::int64_t vctDeadline_ = kNoDeadline;
};

} // namespace kavo::gomoku
