// The gomoku search board: incremental line patterns, threat levels, candidate scans with a static
// evaluation, the position hash, the cached renju test, and the time phases of one request.
#include "games/gomoku/gomoku_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavo::gomoku {
namespace {

// The cell itself is left out because codes are computed for empty cells only. Eight neighbours of
// two bits each make a 16-bit key.
constexpr std::array<int, 8> kKeyOffsets{-4, -3, -2, -1, 1, 2, 3, 4};
constexpr std::uint8_t kFlagFive = 1;
// The cells where a Black stone needs the renju test.
constexpr std::uint8_t kFlagNeedsRenjuTest = 2;

// Five and forbidden are not decided here; level() adds them from the flags.
int levelOf(int threes, int fours, int openFours)
{
    // Two separate fours rank with an open four, since one reply cannot block both.
    if (openFours > 0 || fours >= 2) return kLevelOpenFour;
    if (fours == 1) return threes > 0 ? kLevelFourThree : kLevelFour;
    if (threes >= 2) return kLevelDoubleThree;
    return threes == 1 ? kLevelOpenThree : 0;
}

// The ordering value of a cell for one side: levels first, pattern scores within the lower levels.
int valueOf(int level, int score)
{
    // Strong levels have fixed powers of two; a plain four goes by its patterns, so a score of 200
    // gives 8 × 200 + 2400 = 4000.
    switch (level) {
    case kLevelFive: return 1 << 26;
    case kLevelOpenFour: return 1 << 22;
    case kLevelFourThree: return 1 << 20;
    case kLevelFour: return 8 * score + 2400;
    case kLevelDoubleThree: return 1 << 18;
    case kLevelOpenThree: return 8 * score + 1600;
    case kLevelForbidden: return 0;
    default: return 8 * score;
    }
}

} // namespace

GomokuEngine::GomokuEngine(GomokuRule rule, games::NowMs now, std::int64_t startedAtMs, int timeMs)
    : rule_(rule),
      blackFiveExact_(rule == GomokuRule::renju),
      now_(std::move(now)),
      startedAtMs_(startedAtMs),
      timeMs_(timeMs),
      blackTable_(gomokuPatternTables().black(rule)),
      whiteTable_(gomokuPatternTables().white),
      zobrist_(gomokuZobrist())
{
    // Everything starts as border and the playable cells are then cleared, so line scans stop at
    // the edge without a bounds test. Codes are computed in a second loop because they read
    // neighbouring cells.
    cells_.fill(kBorderCell);
    for (const int cell : engineBoardCells()) cells_[static_cast<std::size_t>(cell)] = kGomokuEmpty;
    for (const int cell : engineBoardCells()) {
        for (int d = 0; d < 4; ++d) computeCodes(cell, d);
    }
    dirty_.fill(1);
    // A stopper without a limit exists from the start, so timeUp() and timedOut() work before the
    // first phase().
    stopper_.emplace(std::nullopt, now_);
}

// Expects a fresh engine, as the stones are added to what is there. They go in by point and not by
// move order, which the XOR hash does not notice.
void GomokuEngine::load(const GomokuPosition& position)
{
    const GomokuBoard& board = position.board();
    for (int p = 0; p < kGomokuPoints; ++p) {
        const int colour = board[static_cast<std::size_t>(p)];
        if (colour == kGomokuEmpty) continue;
        // place() puts down a stone of side_ and then flips it, so the colour is set before each
        // call.
        side_ = colour;
        place(engineCellOf(p));
    }
    // Emptying the stack makes the loaded stones permanent: remove() undoes only moves placed
    // afterwards.
    sp_ = 0;
    side_ = position.toMove();
}

// The cell must be empty; this is not checked. refresh() comes after the cell is written because
// the codes read it.
void GomokuEngine::place(int cell)
{
    const auto index = static_cast<std::size_t>(cell);
    cells_[index] = static_cast<std::uint8_t>(side_);
    flat_[static_cast<std::size_t>(enginePointOf(cell))] = static_cast<std::uint8_t>(side_);
    hash_ ^= zobrist_.stone[index * 3 + static_cast<std::size_t>(side_)];
    stack_[static_cast<std::size_t>(sp_++)] = cell;
    ++stones_;
    addNear(cell, 1);
    refresh(cell);
    side_ = 3 - side_;
}

// Undoes the latest place(), so calls must pair up in reverse order. The colour is read before the
// cell is cleared, for the hash and for the side to move again.
void GomokuEngine::remove()
{
    const int cell = stack_[static_cast<std::size_t>(--sp_)];
    const auto index = static_cast<std::size_t>(cell);
    const int colour = cells_[index];
    cells_[index] = kGomokuEmpty;
    flat_[static_cast<std::size_t>(enginePointOf(cell))] = kGomokuEmpty;
    hash_ ^= zobrist_.stone[index * 3 + static_cast<std::size_t>(colour)];
    --stones_;
    addNear(cell, -1);
    refresh(cell);
    side_ = colour;
}

// Counts the stones within two cells. A count, unlike a flag, lets a removal keep the marks of
// neighbouring stones.
void GomokuEngine::addNear(int cell, int delta)
{
    for (int dr = -2; dr <= 2; ++dr) {
        for (int dc = -2; dc <= 2; ++dc) near_[static_cast<std::size_t>(cell + dr * kEngineStride + dc)] += delta;
    }
}

void GomokuEngine::computeCodes(int cell, int direction)
{
    const int step = kEngineSteps[static_cast<std::size_t>(direction)];
    std::uint32_t key = 0;
    for (std::size_t j = 0; j < kKeyOffsets.size(); ++j) {
        // Offset −4 takes the lowest two bits and offset 4 the highest: a lone black stone at
        // offset 1 has j = 4 and gives 1 << 8 = 256.
        key |= static_cast<std::uint32_t>(cells_[static_cast<std::size_t>(cell + kKeyOffsets[j] * step)]) << (2 * j);
    }
    const auto at = static_cast<std::size_t>(cell * 8 + direction * 2);
    codes_[at] = blackTable_[key];
    codes_[at + 1] = whiteTable_[key];
}

void GomokuEngine::refresh(int cell)
{
    for (int d = 0; d < 4; ++d) {
        const int step = kEngineSteps[static_cast<std::size_t>(d)];
        for (int offset = -4; offset <= 4; ++offset) {
            const int other = cell + offset * step;
            // Occupied cells keep outdated codes. When such a stone is removed, offset 0
            // recomputes its cell in all four directions.
            if (cells_[static_cast<std::size_t>(other)] != kGomokuEmpty) continue;
            computeCodes(other, d);
            dirty_[static_cast<std::size_t>(other)] = 1;
        }
    }
}

void GomokuEngine::recalc(int cell)
{
    dirty_[static_cast<std::size_t>(cell)] = 0;
    for (int colour = kGomokuBlack; colour <= kGomokuWhite; ++colour) {
        int score = 0;
        int threes = 0;
        int fours = 0;
        int openFours = 0;
        bool five = false;
        bool overline = false;
        for (int d = 0; d < 4; ++d) {
            const int cls = classOf(cell, d, colour);
            score += kClassWeights[static_cast<std::size_t>(cls)];
            threes += cls == kClassOpenThree ? 1 : 0;
            fours += cls == kClassFour ? 1 : 0;
            openFours += cls == kClassOpenFour ? 1 : 0;
            five = five || cls == kClassFive;
            overline = overline || cls == kClassOverline;
        }
        std::uint8_t flags = five ? kFlagFive : 0;
        // Filters the cells worth the costly renju test: a three together with a four qualifies, a
        // single three does not.
        if (five || overline || openFours > 0 || threes + fours >= 2) flags |= kFlagNeedsRenjuTest;
        const auto at = static_cast<std::size_t>(cell * 2 + colour - 1);
        scores_[at] = static_cast<std::int16_t>(score);
        levels_[at] = static_cast<std::int8_t>(levelOf(threes, fours, openFours));
        flags_[at] = flags;
    }
}

int GomokuEngine::classOf(int cell, int direction, int colour) const
{
    return codes_[static_cast<std::size_t>(cell * 8 + direction * 2 + colour - 1)];
}

// Counts as if a black stone stood on the cell. One direction with exactly five is enough, even if
// another makes six.
bool GomokuEngine::exactBlackFiveAt(int cell) const
{
    for (const int step : kEngineSteps) {
        int run = 1;
        for (int c = cell - step; cells_[static_cast<std::size_t>(c)] == kGomokuBlack; c -= step) ++run;
        for (int c = cell + step; cells_[static_cast<std::size_t>(c)] == kGomokuBlack; c += step) ++run;
        if (run == 5) return true;
    }
    return false;
}

// Recalculates only when the cell is dirty. It also leaves the score in lastScore_, which the next
// call overwrites.
int GomokuEngine::level(int cell, int colour)
{
    if (dirty_[static_cast<std::size_t>(cell)] != 0) recalc(cell);
    const auto at = static_cast<std::size_t>(cell * 2 + colour - 1);
    lastScore_ = scores_[at];
    const std::uint8_t flags = flags_[at];
    if (blackFiveExact_ && colour == kGomokuBlack) {
        // An exact five is tested first, so it wins even where the move would otherwise be
        // forbidden.
        if ((flags & kFlagFive) != 0 && exactBlackFiveAt(cell)) return kLevelFive;
        if ((flags & kFlagNeedsRenjuTest) != 0 && forbidden(cell)) {
            lastScore_ = 0;
            return kLevelForbidden;
        }
    } else if ((flags & kFlagFive) != 0) {
        return kLevelFive;
    }
    return levels_[at];
}

bool GomokuEngine::forbidden(int cell)
{
    const std::uint64_t key = hash_ ^ zobrist_.point[static_cast<std::size_t>(cell)];
    ForbiddenSlot& slot = forbiddenCache_[static_cast<std::size_t>(key & (kForbiddenSlots - 1))];
    // Verdict 0 marks an unused slot, 1 allowed and 2 forbidden. The full key is compared because
    // many positions share a slot; a newcomer replaces the old entry.
    if (slot.key == key && slot.verdict != 0) return slot.verdict == 2;
    const bool verdict = gomokuForbiddenAt(flat_, rule_, kGomokuBlack, enginePointOf(cell)).has_value();
    slot.key = key;
    slot.verdict = verdict ? 2 : 1;
    return verdict;
}

GomokuPly& GomokuEngine::scan(int plyIndex)
{
    GomokuPly& ply = plies_[static_cast<std::size_t>(plyIndex)];
    ply.count = 0;
    ply.win = -1;
    ply.oppFive = -1;
    ply.openFour = -1;
    ply.oppFives = 0;
    ply.oppThreats = 0;
    ply.ownFours = 0;
    ply.eval = 0;
    const int own = side_;
    const int other = 3 - side_;
    int ownSum = 0;
    int otherSum = 0;
    for (const int cell : engineBoardCells()) {
        // Only empty cells within two of a stone are considered, so an empty board yields no
        // candidates.
        if (cells_[static_cast<std::size_t>(cell)] != kGomokuEmpty || near_[static_cast<std::size_t>(cell)] == 0) continue;
        const int ownLevel = level(cell, own);
        const int ownScore = lastScore_;
        if (ownLevel == kLevelFive) {
            ply.win = cell;
            // An immediate five ends the scan, leaving the counts partial and eval at 0; win has
            // to be looked at first.
            return ply;
        }
        const int otherLevel = level(cell, other);
        const int otherScore = lastScore_;
        if (otherLevel == kLevelFive) {
            ++ply.oppFives;
            ply.oppFive = cell;
        }
        if (ownLevel == kLevelOpenFour && ply.openFour < 0) ply.openFour = cell;
        if (otherLevel >= kLevelOpenFour) ++ply.oppThreats;
        if (ownLevel >= kLevelFour) ++ply.ownFours;
        ownSum += ownScore;
        otherSum += otherScore;
        // A forbidden cell is no candidate, but the opponent's threats there have already been
        // counted.
        if (ownLevel == kLevelForbidden) continue;
        const auto n = static_cast<std::size_t>(ply.count++);
        ply.cells[n] = cell;
        ply.own[n] = static_cast<std::int8_t>(ownLevel);
        ply.opp[n] = static_cast<std::int8_t>(otherLevel);
        ply.keys[n] = 10 * valueOf(ownLevel, ownScore) + 9 * valueOf(otherLevel, otherScore);
    }
    // Own patterns weigh 1.2 against 1 for the opponent's: sums of 100 each give 20 to the side to
    // move.
    ply.eval = (6 * ownSum - 5 * otherSum) / 5;
    return ply;
}

std::uint64_t GomokuEngine::sideHash() const { return side_ == kGomokuBlack ? hash_ : hash_ ^ zobrist_.side; }

std::int64_t GomokuEngine::elapsedMs() const { return now_() - startedAtMs_; }

void GomokuEngine::phase(double fraction)
{
    if (timeMs_ < 1) {
        deadline_ = kNoDeadline;
        stopper_.emplace(std::nullopt, now_);
        return;
    }
    const std::int64_t elapsed = elapsedMs();
    // With 1000 ms in all and 300 elapsed, a fraction of 0.5 sets the deadline at 800 and the
    // stopper at 500; 0.9 is capped at 1000 and leaves 700.
    deadline_ = std::min<std::int64_t>(timeMs_, elapsed + std::llround(timeMs_ * fraction));
    stopper_.emplace(std::max<std::int64_t>(0, deadline_ - elapsed), now_);
}

// Each call counts one node and advances the stopper, whereas timedOut() only reads its state.
bool GomokuEngine::timeUp()
{
    ++nodes_;
    return stopper_->tick();
}

bool GomokuEngine::timedOut() const { return stopper_->stopped(); }

} // namespace kavo::gomoku
