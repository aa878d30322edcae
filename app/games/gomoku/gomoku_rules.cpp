// Gomoku rules on the 15 x 15 board under freestyle and renju: the game record and the board tests.
#include "games/gomoku/gomoku_rules.h"

#include "base/errors.h"

#include <algorithm>

namespace kavo::gomoku {
namespace {

// Judges wins and Black's forbidden points under renju by scanning the four lines through a point,
// and keeps a game record on top of those tests. Each line test rests on runThrough, which counts
// the unbroken stones on both sides of a point. The renju test lays trial stones on the board it
// is given and lifts them again, and it calls itself through threeAlong, because a three counts
// only if its next stone is allowed. GomokuPosition runs that test on a scratch copy before a
// stone is placed and the win test afterwards. Each accepted move, pass or take-back drops the
// cached forbidden points.
struct Direction {
    int dr;
    int dc;
};
// Every scan takes the lines in this order; the first direction that qualifies decides.
constexpr std::array<Direction, 4> kDirections{{{0, 1}, {1, 0}, {1, 1}, {1, -1}}};
// Straight fours nest through the forbidden test; beyond this depth such a point counts as playable.
constexpr int kMaxThreeDepth = 6;

// One line through a point for one colour: the unbroken stones behind and ahead of it, and the cells
// that ended them (0 empty, the other colour, or -1 off the board).
struct Run {
    int before = 0;
    int after = 0;
    int beforeEnd = -1;
    int afterEnd = -1;

    // Counts the point itself, so a lone stone has length 1.
    [[nodiscard]] int length() const { return before + after + 1; }
};

bool onBoard(int row, int col) { return row >= 0 && row < kGomokuSize && col >= 0 && col < kGomokuSize; }

// The colour on a point, or -1 off the board, so the edge ends a run as an opponent's stone does.
int cell(const GomokuBoard& board, int row, int col)
{
    return onBoard(row, col) ? board[static_cast<std::size_t>(row * kGomokuSize + col)] : -1;
}

// The point itself is not read: the caller has placed the stone there or treats it as placed.
Run runThrough(const GomokuBoard& board, int row, int col, Direction d, int colour)
{
    Run run;
    int value = cell(board, row - d.dr, col - d.dc);
    // Ends at the edge at the latest, since cell gives -1 there and no colour has that value.
    while (value == colour) {
        ++run.before;
        value = cell(board, row - (run.before + 1) * d.dr, col - (run.before + 1) * d.dc);
    }
    run.beforeEnd = value;
    value = cell(board, row + d.dr, col + d.dc);
    while (value == colour) {
        ++run.after;
        value = cell(board, row + (run.after + 1) * d.dr, col + (run.after + 1) * d.dc);
    }
    run.afterEnd = value;
    return run;
}

// A stone of `colour` on a point for as long as the guard lives; every way out empties it again.
class TrialStone final {
public:
    TrialStone(GomokuBoard& board, int row, int col, int colour)
        : board_(board), index_(static_cast<std::size_t>(row * kGomokuSize + col))
    {
        board_[index_] = static_cast<std::uint8_t>(colour);
    }
    // Writes empty instead of a remembered value, so a guard may only be set on an empty point; on
    // an occupied one it would erase the stone.
    ~TrialStone() { board_[index_] = kGomokuEmpty; }
    // A copy would empty the point when it died, while the first guard still counts on the stone.
    TrialStone(const TrialStone&) = delete;
    TrialStone& operator=(const TrialStone&) = delete;

private:
    GomokuBoard& board_;
    std::size_t index_;
};

// Most empty points have no own stone within four along any line and need no trial stone at all.
bool nearOwnStone(const GomokuBoard& board, int colour, int row, int col)
{
    // Four steps are enough because a run of five through the point reaches no farther. Stones in
    // between are ignored, so a blocked neighbour only costs the full test and never changes its
    // answer.
    for (const Direction d : kDirections) {
        for (int step = 1; step <= 4; ++step) {
            if (cell(board, row + step * d.dr, col + step * d.dc) == colour) return true;
            if (cell(board, row - step * d.dr, col - step * d.dc) == colour) return true;
        }
    }
    return false;
}

// Fours the stone on (row, col) makes in one line, counted by their five points; the two five points of
// one unbroken four count once.
int foursAlong(GomokuBoard& board, int colour, int row, int col, Direction d)
{
    int count = 0;
    int first = 0;
    int last = 0;
    // Expects the stone on (row, col) to be on the board already. The offsets rise, so first and
    // last end up as the outermost five points.
    for (int i = -4; i <= 4; ++i) {
        if (i == 0) continue;
        const int qr = row + i * d.dr;
        const int qc = col + i * d.dc;
        if (cell(board, qr, qc) != kGomokuEmpty) continue;
        Run run;
        {
            // The inner block lifts this stone before the next offset is tried; left in place, it
            // would lengthen later runs.
            const TrialStone trial(board, qr, qc, colour);
            run = runThrough(board, qr, qc, d, colour);
        }
        // The run must be exactly five and must cover offset 0, or the five would belong to other
        // stones on the line.
        if (run.before + run.after == 4 && i - run.before <= 0 && 0 <= i + run.after) {
            if (count == 0) first = i;
            last = i;
            ++count;
        }
    }
    // With own stones at 0 to 3 and five points at -1 and 4, this is one straight four and counts
    // once. With stones at -4, -2, -1, 0 and 2, filling -3 or 1 makes a five, the run through 0 is
    // only three long, and the line counts as two fours.
    if (count == 2) {
        const Run own = runThrough(board, row, col, d, colour);
        if (own.length() == 4 && first == -own.before - 1 && last == own.after + 1) return 1;
    }
    return count;
}

// Whether filling (row, col) alone gives a run of exactly five through it.
bool fillsExactFive(GomokuBoard& board, int colour, int row, int col, Direction d)
{
    const TrialStone trial(board, row, col, colour);
    return runThrough(board, row, col, d, colour).length() == 5;
}

// A three counts only if it can become a straight four at a point the colour may itself play.
bool threeAlong(GomokuBoard& board, GomokuRule rule, int colour, int row, int col, Direction d, int depth)
{
    // A four that holds both the new stone and the filled point spans at most three steps between
    // them.
    for (int i = -3; i <= 3; ++i) {
        if (i == 0) continue;
        const int qr = row + i * d.dr;
        const int qc = col + i * d.dc;
        if (cell(board, qr, qc) != kGomokuEmpty) continue;
        bool straightFour = false;
        {
            const TrialStone trial(board, qr, qc, colour);
            const Run run = runThrough(board, qr, qc, d, colour);
            // The end tests must come before the fillsExactFive calls, which write to those end
            // points: an end off the board would be a bad index, and an occupied one would lose
            // its stone. An own stone just beyond an end makes six there, so that four is not
            // straight.
            straightFour = run.length() == 4 && i - run.before <= 0 && 0 <= i + run.after && run.beforeEnd == 0 &&
                           run.afterEnd == 0 &&
                           fillsExactFive(board, colour, qr - (run.before + 1) * d.dr, qc - (run.before + 1) * d.dc, d) &&
                           fillsExactFive(board, colour, qr + (run.after + 1) * d.dr, qc + (run.after + 1) * d.dc, d);
        }
        if (!straightFour) continue;
        if (depth >= kMaxThreeDepth) return true;
        // The trial stone has to be gone by now, because the forbidden test answers "not
        // forbidden" for an occupied point and every such three would then count. The stone on
        // (row, col) is still on the board, so the nested test sees the position after it.
        if (!gomokuForbiddenAt(board, rule, colour, qr * kGomokuSize + qc, depth + 1)) return true;
    }
    return false;
}

std::string bracketed(const std::vector<int>& points)
{
    std::string text = "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(points[i]);
    }
    return text + "]";
}

} // namespace

std::string_view gomokuRuleName(GomokuRule rule) { return rule == GomokuRule::renju ? "renju" : "freestyle"; }

std::string_view gomokuForbiddenName(GomokuForbidden reason)
{
    switch (reason) {
    case GomokuForbidden::overline: return "overline";
    case GomokuForbidden::doubleFour: return "doubleFour";
    case GomokuForbidden::doubleThree: return "doubleThree";
    }
    // Reached only by a value outside the three enumerators.
    return "overline";
}

GomokuRule gomokuRuleForGameId(std::string_view id) { return id == "renju" ? GomokuRule::renju : GomokuRule::freestyle; }

std::string gomokuPointName(int p)
{
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNO";
    // The pass code -1 ends here too and has no point name.
    if (p < 0 || p >= kGomokuPoints) return {};
    return std::string(1, kLetters[static_cast<std::size_t>(gomokuCol(p))]) + std::to_string(kGomokuSize - gomokuRow(p));
}

std::vector<int> gomokuWinningLine(const GomokuBoard& board, GomokuRule rule, int p)
{
    if (p < 0 || p >= kGomokuPoints) return {};
    const int colour = board[static_cast<std::size_t>(p)];
    if (colour == kGomokuEmpty) return {};
    const bool exact = rule == GomokuRule::renju && colour == kGomokuBlack;
    const int row = gomokuRow(p);
    const int col = gomokuCol(p);
    for (const Direction d : kDirections) {
        const Run run = runThrough(board, row, col, d, colour);
        // A black run of six under renju is passed over, not treated as the end of the search, so
        // a five in a later direction still wins. Elsewhere the whole run is returned, which may
        // be longer than five.
        if (exact ? run.length() != 5 : run.length() < 5) continue;
        std::vector<int> line;
        for (int i = -run.before; i <= run.after; ++i) line.push_back((row + i * d.dr) * kGomokuSize + col + i * d.dc);
        return line;
    }
    return {};
}

std::optional<GomokuForbidden> gomokuForbiddenAt(GomokuBoard& board, GomokuRule rule, int colour, int p, int depth)
{
    if (rule != GomokuRule::renju || colour != kGomokuBlack || p < 0 || p >= kGomokuPoints) return std::nullopt;
    if (board[static_cast<std::size_t>(p)] != kGomokuEmpty) return std::nullopt;
    const int row = gomokuRow(p);
    const int col = gomokuCol(p);
    if (!nearOwnStone(board, colour, row, col)) return std::nullopt;

    // Stays down through all the tests below, including the nested ones, and is lifted on each
    // return.
    const TrialStone stone(board, row, col, colour);
    // Must come before the other tests: an exact five wins even when the same stone makes an
    // overline or two fours in other directions.
    if (!gomokuWinningLine(board, rule, p).empty()) return std::nullopt;
    for (const Direction d : kDirections) {
        if (runThrough(board, row, col, d, colour).length() > 5) return GomokuForbidden::overline;
    }
    int fours = 0;
    for (const Direction d : kDirections) {
        // One line can add two, so a double four does not need two directions.
        fours += foursAlong(board, colour, row, col, d);
        if (fours >= 2) return GomokuForbidden::doubleFour;
    }
    int threes = 0;
    for (const Direction d : kDirections) {
        // A line adds at most one three, as the count rises only when threeAlong holds. This test
        // comes last because it is the one that nests.
        if (threeAlong(board, rule, colour, row, col, d, depth) && ++threes >= 2) return GomokuForbidden::doubleThree;
    }
    return std::nullopt;
}

GomokuPosition GomokuPosition::fromMoves(GomokuRule rule, const std::vector<int>& moves)
{
    GomokuPosition position(rule);
    for (const int entry : moves) {
        const bool accepted = entry == kGomokuPass ? position.pass() : position.play(entry);
        // The record still lacks the refused entry here, so moves 112, 112 give "Illegal move 112
        // after [112]".
        if (!accepted) {
            throw ArgumentError("Illegal move " + std::to_string(entry) + " after " + bracketed(position.moves_));
        }
    }
    return position;
}

bool GomokuPosition::play(int p)
{
    if (!isLegal(p)) return false;
    board_[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(toMove_);
    ++stones_;
    moves_.push_back(p);
    // The cached points belong to the board before this stone.
    forbiddenCache_.reset();
    std::vector<int> line = gomokuWinningLine(board_, rule_, p);
    // Tested before the full board, so a five made by the last stone is a win and not a draw. In
    // both endings toMove_ stays with the colour that moved.
    if (!line.empty()) {
        status_ = GomokuStatus::won;
        winner_ = toMove_;
        winLine_ = std::move(line);
    } else if (stones_ == kGomokuPoints) {
        status_ = GomokuStatus::draw;
    } else {
        toMove_ = 3 - toMove_;
    }
    return true;
}

bool GomokuPosition::pass()
{
    if (!mustPass()) return false;
    // Read before the push below, which would otherwise make this pass look like the one before
    // it.
    const bool secondPass = !moves_.empty() && moves_.back() == kGomokuPass;
    moves_.push_back(kGomokuPass);
    forbiddenCache_.reset();
    if (secondPass) {
        status_ = GomokuStatus::draw;
    } else {
        toMove_ = 3 - toMove_;
    }
    return true;
}

void GomokuPosition::undo()
{
    if (moves_.empty()) return;
    const int entry = moves_.back();
    moves_.pop_back();
    if (entry != kGomokuPass) {
        board_[static_cast<std::size_t>(entry)] = kGomokuEmpty;
        --stones_;
    }
    // Derived from the count, not by flipping, because a winning or drawing move left toMove_
    // unchanged. Passes are entries too, so the parity holds: with two entries left, Black is to
    // move.
    toMove_ = colorOfMove(moves_.size());
    status_ = GomokuStatus::playing;
    winner_ = 0;
    winLine_.clear();
    forbiddenCache_.reset();
}

std::optional<int> GomokuPosition::lastMove() const
{
    // Skips passes, so the result is empty when no stone has been played.
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
        if (*it != kGomokuPass) return *it;
    }
    return std::nullopt;
}

bool GomokuPosition::isLegal(int p) const
{
    // The range test guards the board index, and the forbidden test, which copies the board, runs
    // only when all else holds.
    return status_ == GomokuStatus::playing && p >= 0 && p < kGomokuPoints &&
           board_[static_cast<std::size_t>(p)] == kGomokuEmpty && !forbiddenReason(p);
}

std::vector<int> GomokuPosition::legalMoves() const
{
    std::vector<int> legal;
    if (status_ != GomokuStatus::playing) return legal;
    const std::vector<int>& forbidden = forbiddenPoints();
    for (int p = 0; p < kGomokuPoints; ++p) {
        // Relies on forbiddenPoints being in increasing order.
        if (board_[static_cast<std::size_t>(p)] == kGomokuEmpty && !std::binary_search(forbidden.begin(), forbidden.end(), p)) {
            legal.push_back(p);
        }
    }
    return legal;
}

const std::vector<int>& GomokuPosition::forbiddenPoints() const
{
    // Static, since the function returns a reference. The cached list is replaced after a change
    // to the record, so callers must not hold on to the reference across play, pass or undo.
    static const std::vector<int> kNone;
    if (status_ != GomokuStatus::playing || rule_ != GomokuRule::renju || toMove_ != kGomokuBlack) return kNone;
    if (!forbiddenCache_) {
        // The test writes trial stones, which a const method may not do on its own board.
        GomokuBoard scratch = board_;
        std::vector<int> points;
        for (int p = 0; p < kGomokuPoints; ++p) {
            if (scratch[static_cast<std::size_t>(p)] == kGomokuEmpty && gomokuForbiddenAt(scratch, rule_, toMove_, p)) {
                points.push_back(p);
            }
        }
        forbiddenCache_ = std::move(points);
    }
    return *forbiddenCache_;
}

std::optional<GomokuForbidden> GomokuPosition::forbiddenReason(int p) const
{
    if (status_ != GomokuStatus::playing || rule_ != GomokuRule::renju || toMove_ != kGomokuBlack) return std::nullopt;
    GomokuBoard scratch = board_;
    // Works without the cache. An occupied or outside point also gives no reason, so an empty
    // result alone does not make a point playable.
    return gomokuForbiddenAt(scratch, rule_, toMove_, p);
}

bool GomokuPosition::mustPass() const
{
    // The status test also keeps out a full board, where zero forbidden points would equal zero
    // empty ones.
    return status_ == GomokuStatus::playing && rule_ == GomokuRule::renju && toMove_ == kGomokuBlack &&
           static_cast<int>(forbiddenPoints().size()) == kGomokuPoints - stones_;
}

} // namespace kavo::gomoku
