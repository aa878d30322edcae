// The gomoku threat searches on the engine board: VCF with its failure table, VCT, the open-four check
// and the opponent-VCF guard.
#include "games/gomoku/gomoku_threats.h"

#include <algorithm>
#include <utility>

namespace kavo::gomoku {
namespace {

// Keeps the VCF's failure keys apart from the search's table keys of the same position.
constexpr std::uint64_t kFailureSalt = 0x5BD1E995u;
// Budget of the VCF that a VCT node runs before it tries quieter threats.
constexpr int kInnerVcfDepth = 8;
constexpr int kInnerVcfNodes = 3000;
constexpr int kGuardDepth = 12;
constexpr int kGuardFirstNodes = 12000;
constexpr int kGuardNodesPerCandidate = 4000;
constexpr int kGuardExtraCells = 30;

} // namespace

GomokuThreats::GomokuThreats(GomokuEngine& engine) : engine_(engine) {}

// Walks up to four cells out from the stone on each of the four lines, but tests an empty cell in
// all four directions, so a five on another line through that cell counts too. The stone must
// already be on the board. Counting stops at two, because one reply cannot block both points.
int GomokuThreats::countFives(int cell, int colour)
{
    fivePoint_ = -1;
    int count = 0;
    const bool exact = engine_.blackFiveExact() && colour == kGomokuBlack;
    for (int d = 0; d < 4; ++d) {
        const int step = kEngineSteps[static_cast<std::size_t>(d)];
        for (int offset = -4; offset <= 4; ++offset) {
            const int q = cell + offset * step;
            if (offset == 0 || engine_.cellValue(q) != kGomokuEmpty || q == fivePoint_) continue;
            bool five = false;
            for (int e = 0; e < 4 && !five; ++e) five = engine_.classOf(q, e, colour) == kClassFive;
            if (!five || (exact && !engine_.exactBlackFiveAt(q))) continue;
            if (count == 0) fivePoint_ = q;
            if (++count == 2) return 2;
        }
    }
    return count;
}

bool GomokuThreats::verifiedOpen4(int cell)
{
    if (!engine_.blackFiveExact() || engine_.side() != kGomokuBlack) return true;
    const GomokuTrialStone stone(engine_, cell);
    return countFives(cell, kGomokuBlack) == 2;
}

// Black may not play a forbidden cell under renju, so a White four whose single five point is
// forbidden to Black wins. Ask with the White stone already placed, since it can change which
// cells are forbidden.
bool GomokuThreats::unblockable(int attacker, int cell)
{
    return attacker == kGomokuWhite && engine_.blackFiveExact() && engine_.forbidden(cell);
}

std::uint64_t GomokuThreats::failureKey() const { return engine_.sideHash() ^ kFailureSalt; }

void GomokuThreats::rememberFailure(int depthLeft)
{
    const std::uint64_t key = failureKey();
    failures_[static_cast<std::size_t>(key & (kFailureSlots - 1))] = {key, static_cast<std::uint8_t>(depthLeft)};
}

int GomokuThreats::vcfRoot(int depth, int nodeLimit)
{
    vcfNodes_ = 0;
    vcfLimit_ = nodeLimit;
    vcfFound_ = -1;
    return vcf(depth, 0) ? vcfFound_ : -1;
}

// The attacker plays fours, and the defender's single reply goes on the board in the same step, so
// the attacker is again the side to move in the next call. False means that no win was found,
// either because the moves were exhausted or because the search was cut.
bool GomokuThreats::vcf(int depthLeft, int ply)
{
    if (++vcfNodes_ > vcfLimit_ || ply >= kVcfPlies - 1) return false;
    if (engine_.timeUp()) return false;
    const std::uint64_t key = failureKey();
    FailureSlot& slot = failures_[static_cast<std::size_t>(key & (kFailureSlots - 1))];
    // A failure stored with at least this depth covers the present request: one stored at 8
    // answers for 5 but not for 12.
    if (slot.key == key && slot.depth >= depthLeft) return false;

    const int attacker = engine_.side();
    const int defender = 3 - attacker;
    const bool defenderExact = engine_.blackFiveExact() && defender == kGomokuBlack;
    // Each ply has its own row, so the recursion leaves this ply's remaining candidates intact.
    auto& cells = vcfCells_[static_cast<std::size_t>(ply)];
    auto& levels = vcfLevels_[static_cast<std::size_t>(ply)];
    int count = 0;
    int defenderFives = 0;
    int block = -1;
    for (const int cell : engineBoardCells()) {
        if (engine_.cellValue(cell) != kGomokuEmpty || !engine_.isNear(cell)) continue;
        const int level = engine_.level(cell, attacker);
        if (level == kLevelFive) {
            if (ply == 0) vcfFound_ = cell;
            return true;
        }
        bool defenderFive = false;
        for (int d = 0; d < 4 && !defenderFive; ++d) defenderFive = engine_.classOf(cell, d, defender) == kClassFive;
        if (defenderFive && (!defenderExact || engine_.exactBlackFiveAt(cell))) {
            ++defenderFives;
            block = cell;
        }
        if (level >= kLevelFour) {
            cells[static_cast<std::size_t>(count)] = cell;
            levels[static_cast<std::size_t>(count)] = static_cast<std::int8_t>(level);
            ++count;
        }
    }
    if (defenderFives >= 2) return false;
    if (defenderFives == 1) {
        // A single defender five must be blocked, and the block has to make a four itself or the
        // attacker loses the initiative. It then becomes the sole candidate.
        const auto found = std::find(cells.begin(), cells.begin() + count, block);
        if (found == cells.begin() + count) return false;
        const auto at = static_cast<std::size_t>(found - cells.begin());
        cells[0] = cells[at];
        levels[0] = levels[at];
        count = 1;
    }
    // Tested after the scan, so an immediate five is still found with no depth left.
    if (depthLeft <= 0 || count == 0) return false;
    for (int j = 0; j < count; ++j) {
        int top = j;
        for (int k = j + 1; k < count; ++k) {
            if (levels[static_cast<std::size_t>(k)] > levels[static_cast<std::size_t>(top)]) top = k;
        }
        std::swap(cells[static_cast<std::size_t>(j)], cells[static_cast<std::size_t>(top)]);
        std::swap(levels[static_cast<std::size_t>(j)], levels[static_cast<std::size_t>(top)]);
    }

    const bool attackerExact = engine_.blackFiveExact() && attacker == kGomokuBlack;
    for (int i = 0; i < count; ++i) {
        const int move = cells[static_cast<std::size_t>(i)];
        bool wins = false;
        if (levels[static_cast<std::size_t>(i)] == kLevelOpenFour) {
            wins = !attackerExact || verifiedOpen4(move);
        }
        // An open four that failed its check is still tried here as a plain four. With no five
        // point after the move it forces nothing, and the next candidate is taken.
        if (!wins) {
            const GomokuTrialStone four(engine_, move);
            const int fives = countFives(move, attacker);
            if (fives == 2) {
                wins = true;
            } else if (fives == 1) {
                const int reply = fivePoint_;
                if (unblockable(attacker, reply)) {
                    wins = true;
                } else {
                    const GomokuTrialStone forced(engine_, reply);
                    wins = vcf(depthLeft - 1, ply + 1);
                }
            }
        }
        if (wins) {
            if (ply == 0) vcfFound_ = move;
            return true;
        }
        // A cut search proves nothing, so it leaves no failure behind.
        if (engine_.timedOut() || vcfNodes_ > vcfLimit_) return false;
    }
    // Deeper positions may have written to this slot meanwhile; the reference itself stays valid
    // because failures_ keeps its size.
    slot = {key, static_cast<std::uint8_t>(depthLeft)};
    return false;
}

bool GomokuThreats::vctDeadlinePassed() const { return engine_.elapsedMs() >= vctDeadline_; }

int GomokuThreats::vctRoot(int depth, std::int64_t ms)
{
    // With 200 ms elapsed, ms = 300 and an engine deadline of 400, the search ends at 400 rather
    // than 500.
    vctDeadline_ = std::min(engine_.deadline(), engine_.elapsedMs() + ms);
    vctFound_ = -1;
    return vct(depth, 0) ? vctFound_ : -1;
}

// The attacker needs one threat that wins, and a threat wins when each listed defence to it still
// loses. Immediate wins and the VCF are tried first, as they need no branching over defences.
bool GomokuThreats::vct(int depthLeft, int ply)
{
    if (engine_.timeUp() || vctDeadlinePassed() || ply > kVctMaxPly) return false;
    // The ply grows by two from 0 to at most 30, so the scans use entries 4 to 34, apart from
    // entry 1 in avoidOpponentVcf.
    const GomokuPly& scan = engine_.scan(ply + 4);
    auto succeed = [&](int cell) {
        if (ply == 0) vctFound_ = cell;
        return true;
    };
    if (scan.win >= 0) return succeed(scan.win);
    if (scan.oppFives >= 2) return false;
    if (scan.oppFives == 0 && scan.openFour >= 0 && verifiedOpen4(scan.openFour)) return succeed(scan.openFour);
    const int vcfMove = vcfRoot(kInnerVcfDepth, kInnerVcfNodes);
    if (vcfMove >= 0) return succeed(vcfMove);
    // A three is too slow against an opponent's five or threat, and play by fours has just failed
    // in the VCF above.
    if (depthLeft < 1 || scan.oppFives == 1 || scan.oppThreats > 0) return false;

    std::array<std::pair<int, int>, kGomokuPoints> threats{};
    int threatCount = 0;
    for (int i = 0; i < scan.count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (scan.own[at] >= kLevelOpenThree) threats[static_cast<std::size_t>(threatCount++)] = {scan.keys[at], scan.cells[at]};
    }
    std::stable_sort(threats.begin(), threats.begin() + threatCount,
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    threatCount = std::min(threatCount, kVctThreats);

    const int attacker = engine_.side();
    const int defender = 3 - attacker;
    for (int t = 0; t < threatCount; ++t) {
        const int threat = threats[static_cast<std::size_t>(t)].second;
        bool won = false;
        {
            const GomokuTrialStone stone(engine_, threat);
            std::array<int, kGomokuPoints> defences{};
            int defenceCount = 0;
            const int fives = countFives(threat, attacker);
            if (fives == 2) {
                won = true;
            } else if (fives == 1) {
                if (unblockable(attacker, fivePoint_)) {
                    won = true;
                } else {
                    defences[static_cast<std::size_t>(defenceCount++)] = fivePoint_;
                }
            } else {
                // The stone made no four, so it is a real threat only if the attacker now has a
                // cell of open-four level or better. Otherwise the defences are dropped and the
                // move does not win.
                bool real = false;
                for (const int cell : engineBoardCells()) {
                    if (engine_.cellValue(cell) != kGomokuEmpty || !engine_.isNear(cell)) continue;
                    const int attackLevel = engine_.level(cell, attacker);
                    const int defendLevel = engine_.level(cell, defender);
                    real = real || attackLevel >= kLevelOpenFour;
                    // Cells where either side has a four or better are tried as replies, so
                    // counter-fours are covered; a negative defender level leaves the cell out.
                    if ((attackLevel >= kLevelFour || defendLevel >= kLevelFour) && defendLevel >= 0) {
                        defences[static_cast<std::size_t>(defenceCount++)] = cell;
                    }
                }
                if (!real) defenceCount = 0;
            }
            if (!won && defenceCount > 0) {
                won = true;
                for (int d = 0; d < defenceCount && won; ++d) {
                    const GomokuTrialStone defence(engine_, defences[static_cast<std::size_t>(d)]);
                    won = vct(depthLeft - 1, ply + 2);
                }
            }
        }
        if (won) return succeed(threat);
        if (vctDeadlinePassed()) return false;
    }
    return false;
}

std::vector<int> GomokuThreats::avoidOpponentVcf(const std::vector<int>& candidates)
{
    // Swapping the side makes the opponent the attacker, as if we had passed. The second swap has
    // to come before any return.
    engine_.swapSide();
    const int threat = vcfRoot(kGuardDepth, kGuardFirstNodes);
    engine_.swapSide();
    if (threat < 0 || engine_.timedOut()) return candidates;

    const GomokuPly& scan = engine_.scan(1);
    std::vector<std::pair<int, int>> ranked;
    for (int i = 0; i < scan.count; ++i) {
        ranked.emplace_back(scan.keys[static_cast<std::size_t>(i)], scan.cells[static_cast<std::size_t>(i)]);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The candidates stay in front. Up to 30 top-ranked cells are considered as well, because a
    // defence may lie outside the input.
    std::vector<int> toCheck = candidates;
    for (std::size_t i = 0; i < ranked.size() && i < static_cast<std::size_t>(kGuardExtraCells); ++i) {
        if (std::find(toCheck.begin(), toCheck.end(), ranked[i].second) == toCheck.end()) toCheck.push_back(ranked[i].second);
    }

    std::vector<int> kept;
    for (const int cell : toCheck) {
        bool opponentWins = false;
        {
            const GomokuTrialStone stone(engine_, cell);
            // The same setup as in vcfRoot, though just the verdict is needed. The trial stone has
            // made the opponent the side to move. A search cut by its node limit counts as no win,
            // so such a cell is kept.
            vcfNodes_ = 0;
            vcfLimit_ = kGuardNodesPerCandidate;
            vcfFound_ = -1;
            opponentWins = vcf(kGuardDepth, 0);
        }
        // A verdict cut short by time is dropped, while the cells kept so far still stand.
        if (engine_.timedOut()) break;
        if (!opponentWins) kept.push_back(cell);
    }
    return kept.empty() ? candidates : kept;
}

} // namespace kavo::gomoku
