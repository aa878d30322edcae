// The draughts position: hop-by-hop play with snapshots, undo, blocked wins and the three draw rules.
#include "games/draughts/draughts_position.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace kavo::draughts {
namespace {

// Plays one game hop by hop on a board and keeps the list of hops, which the draw rules later read
// backwards. play and playHop check the request against legalMoves, let beginMove store a
// snapshot, change the board in applyHop and have recordIfComplete join the hops into a move. A
// chainSquare_ of 0 or more means a capture is in progress: the turn has not passed and taken_
// holds the squares captured so far. When a move ends, applyHop passes the turn or declares the
// win, and only then are draws considered. undo returns to the latest snapshot.
int total(const DraughtsTallies& t) { return t[0].kings + t[0].men + t[1].kings + t[1].men; }

// The colour must be 1 or 2, as it becomes index 0 or 1; a 0 would wrap to a huge index.
DraughtsCount& countFor(DraughtsTallies& t, int colour) { return t[static_cast<std::size_t>(colour - 1)]; }

// Gives the highest piece count the entry can match, or 0 if it lists nothing. As in
// draughtsInEnding, totals take precedence over sides.
int largest(const DraughtsEndgameCount& entry)
{
    int most = 0;
    if (!entry.totals.empty()) {
        for (int t : entry.totals) most = std::max(most, t);
        return most;
    }
    for (const DraughtsMaterial& m : entry.sides) {
        most = std::max(most, m.one.kings + m.one.men + m.other.kings + m.other.men);
    }
    return most;
}

} // namespace

// An entry with totals matches on the piece count and also needs a king on both sides. Otherwise
// the exact kings and men must match, with either colour in either role: three kings against one
// fits whichever side has the three.
bool draughtsInEnding(const DraughtsEndgameCount& entry, const DraughtsTallies& t)
{
    if (!entry.totals.empty()) {
        return std::find(entry.totals.begin(), entry.totals.end(), total(t)) != entry.totals.end() &&
               t[0].kings > 0 && t[1].kings > 0;
    }
    return std::any_of(entry.sides.begin(), entry.sides.end(), [&](const DraughtsMaterial& m) {
        return (m.one == t[0] && m.other == t[1]) || (m.one == t[1] && m.other == t[0]);
    });
}

DraughtsPosition::DraughtsPosition(DraughtsVariant variant)
    : variant_(variant), gen_(DraughtsMoveGen::of(variant)), board_(draughtsStartBoard(variant)),
      turn_(gen_.rules().firstToMove)
{
}

DraughtsPosition DraughtsPosition::from(DraughtsVariant variant, DraughtsBoard board)
{
    checkDraughtsBoard(variant, board);
    DraughtsPosition position(variant);
    position.board_ = std::move(board);
    // Replaces the variant's own first colour. The hop list stays empty, so the draw counts start
    // from this arrangement.
    position.turn_ = kWhite;
    if (!position.gen_.hasAnyMove(position.board_, kWhite)) {
        position.status_ = DraughtsStatus::won;
        position.winner_ = kBlack;
        position.reason_ = "blocked";
    }
    return position;
}

std::vector<DraughtsMove> DraughtsPosition::legalMoves() const
{
    if (status_ != DraughtsStatus::playing) return {};
    if (chainSquare_ < 0) {
        // The generator gets a copy, so its work cannot alter the game's board.
        DraughtsBoard copy = board_;
        return gen_.generate(copy, turn_);
    }
    DraughtsBoard wall = wallBoard();
    // Read from board_, because wallBoard has cleared the moving piece's square.
    const bool king = draughtsIsKing(board_[static_cast<std::size_t>(chainSquare_)]);
    return gen_.continuations(wall, chainSquare_, chainSquare_, turn_, king, king, takenMask());
}

// The result points into the caller's vector and is valid only as long as that vector lives.
const DraughtsMove* DraughtsPosition::findLegal(const std::vector<DraughtsMove>& legal, int from,
                                                int firstLanding) const
{
    for (const DraughtsMove& move : legal) {
        if (move.from == from && !move.path.empty() && move.path.front() == firstLanding) return &move;
    }
    return nullptr;
}

bool DraughtsPosition::play(const DraughtsMove& move)
{
    const std::vector<DraughtsMove> legal = legalMoves();
    if (std::find(legal.begin(), legal.end(), move) == legal.end()) return false;
    // One call covers the whole path. If a capture is already in progress it adds nothing, and the
    // snapshot from the first hop stays the one to return to.
    beginMove();
    int at = move.from;
    for (int landing : move.path) {
        applyHop(at, landing);
        at = landing;
    }
    recordIfComplete();
    return true;
}

bool DraughtsPosition::playHop(int from, int to)
{
    // The list is a temporary that is gone after this condition, so the pointer may only be
    // compared with null here.
    if (findLegal(legalMoves(), from, to) == nullptr) return false;
    beginMove();
    applyHop(from, to);
    recordIfComplete();
    return true;
}

void DraughtsPosition::beginMove()
{
    if (chainSquare_ >= 0) return;
    // The number of hops is enough to restore the list, since playing only appends to it.
    history_.push_back({board_, turn_, hops_.size(), chainSquare_, winner_, taken_, status_, reason_});
}

void DraughtsPosition::recordIfComplete()
{
    if (chainSquare_ >= 0) return;
    DraughtsMove move;
    // The snapshot's hop count marks where this move began, so hops from separate playHop calls
    // are joined too: c3 to e5 and e5 to g7 become one move from c3 with the path e5, g7.
    for (std::size_t i = history_.back().hopCount; i < hops_.size(); ++i) {
        const DraughtsHop& hop = hops_[i];
        if (move.path.empty()) move.from = hop.from;
        move.path.push_back(hop.to);
        if (hop.taken >= 0) move.captured.push_back(hop.taken);
        move.crowns = move.crowns || hop.crowned;
    }
    moves_.push_back(std::move(move));
}

void DraughtsPosition::undo()
{
    if (history_.empty()) return;
    // Must be read before chainSquare_ is restored below. An unfinished capture has no entry in
    // moves_, and popping one would remove the previous move.
    const bool moveRecorded = chainSquare_ < 0;
    Snapshot& snapshot = history_.back();
    std::copy(snapshot.board.begin(), snapshot.board.end(), board_.begin());
    turn_ = snapshot.turn;
    hops_.resize(snapshot.hopCount);
    chainSquare_ = snapshot.chainSquare;
    taken_ = std::move(snapshot.taken);
    status_ = snapshot.status;
    winner_ = snapshot.winner;
    reason_ = std::move(snapshot.reason);
    history_.pop_back();
    if (moveRecorded && !moves_.empty()) moves_.pop_back();
}

DraughtsNarrowing DraughtsPosition::narrowing(const std::vector<DraughtsMove>& legal) const
{
    // While a chain runs the answer is a plain capture, without asking the generator.
    if (chainSquare_ >= 0) return DraughtsNarrowing::capture;
    DraughtsBoard copy = board_;
    return gen_.narrowing(copy, turn_, legal);
}

int DraughtsPosition::pieceBetween(int from, int to, int colour) const
{
    const int n = size();
    const int rowStep = to / n - from / n;
    const int columnStep = to % n - from % n;
    // Squares not on a common diagonal, or the same square twice, give -1. Past this point the
    // loop is sure to arrive at the target.
    if (std::abs(rowStep) != std::abs(columnStep) || rowStep == 0) return -1;
    // On a board of size 10, going from 44 to 22 gives a step of -11, so square 33 is examined.
    const int step = (rowStep > 0 ? n : -n) + (columnStep > 0 ? 1 : -1);
    for (int square = from + step; square != to; square += step) {
        if (draughtsIsPieceOf(board_[static_cast<std::size_t>(square)], colour)) return square;
    }
    return -1;
}

void DraughtsPosition::applyHop(int from, int to)
{
    const int mover = turn_;
    const int opponent = draughtsOther(mover);
    // Has to be read before the squares are rewritten: the target first receives a plain man, and
    // the king bit is added back further down.
    const bool wasKing = draughtsIsKing(board_[static_cast<std::size_t>(from)]);
    const int takenSquare = pieceBetween(from, to, opponent);

    board_[static_cast<std::size_t>(from)] = 0;
    board_[static_cast<std::size_t>(to)] = static_cast<std::uint8_t>(mover);
    bool takenWasKing = false;
    if (takenSquare >= 0) {
        takenWasKing = draughtsIsKing(board_[static_cast<std::size_t>(takenSquare)]);
        board_[static_cast<std::size_t>(takenSquare)] = 0;
    }

    const bool reachedFarRow = !wasKing && gen_.onFarRow(to, mover);
    bool canContinue = false;
    bool crowned = reachedFarRow;
    const DraughtsLanding after = gen_.afterLanding(to, mover, wasKing);
    if (takenSquare >= 0 && !after.stops) {
        // Built by hand because taken_ and chainSquare_ do not include this hop yet; the result
        // must match what wallBoard returns afterwards. Captured squares are marked and not left
        // empty, so the generator can tell them from free ones.
        DraughtsBoard wall = board_;
        for (int square : taken_) wall[static_cast<std::size_t>(square)] = kTaken;
        wall[static_cast<std::size_t>(takenSquare)] = kTaken;
        wall[static_cast<std::size_t>(to)] = 0;
        canContinue = gen_.hasJump(wall, to, mover, after.kingNow);
        // A man that reaches the far row but has to jump on without becoming king at once is not
        // crowned here. If no further jump exists, it is.
        crowned = reachedFarRow && (after.kingNow || !canContinue);
    }
    if (wasKing || crowned) board_[static_cast<std::size_t>(to)] |= kKingBit;

    // Recorded before chainSquare_ changes, since the last field compares against the old value.
    hops_.push_back({mover, from, to, takenSquare, takenWasKing, wasKing, crowned,
                     chainSquare_ >= 0 && from == chainSquare_});

    if (canContinue) {
        chainSquare_ = to;
        taken_.push_back(takenSquare);
        // Returning here keeps the turn with the mover and skips the end checks until the capture
        // is finished.
        return;
    }
    chainSquare_ = -1;
    taken_.clear();
    // The win is tested before the draws, so it takes precedence when one move would cause both. A
    // side without pieces has no move either and loses with the same reason.
    if (gen_.hasAnyMove(board_, opponent)) {
        turn_ = opponent;
        settleDraw();
    } else {
        status_ = DraughtsStatus::won;
        winner_ = mover;
        reason_ = "blocked";
    }
}

// Needs the turn to have passed already, because the repetition count compares with turn_. The
// order decides which reason is stored when several rules apply.
void DraughtsPosition::settleDraw()
{
    if (stalled()) {
        draw("no_progress");
    } else if (repeatedTooOften()) {
        draw("repetition");
    } else if (endingRanOut()) {
        draw("endgame");
    }
}

void DraughtsPosition::draw(const char* reason)
{
    status_ = DraughtsStatus::draw;
    winner_ = 0;
    reason_ = reason;
}

DraughtsTallies DraughtsPosition::tallies() const
{
    DraughtsTallies t{};
    for (std::uint8_t cell : board_) {
        if (cell == 0 || cell == kTaken) continue;
        DraughtsCount& count = countFor(t, draughtsColorOf(cell));
        (draughtsIsKing(cell) ? count.kings : count.men) += 1;
    }
    return t;
}

DraughtsCount DraughtsPosition::countOf(int colour) const
{
    // Checks the colour before it is used as an index.
    checkDraughtsColour(colour);
    return tallies()[static_cast<std::size_t>(colour - 1)];
}

// Counts the latest run of king hops without a capture, by both sides together; a capture or a
// man's move ends the run. A limit of 50 would mean 25 such moves by each side.
bool DraughtsPosition::stalled() const
{
    int count = 0;
    for (auto hop = hops_.rbegin(); hop != hops_.rend(); ++hop) {
        if (hop->taken >= 0 || !hop->wasKing) break;
        ++count;
    }
    return count >= rules().kingOnlyPlies;
}

int DraughtsPosition::timesRepeated() const
{
    // Net displacement of each (colour, square); all zero means the pieces stand as they stood.
    std::unordered_map<int, int> displacement;
    int nonZero = 0;
    // Keeps count of the entries that are not zero, so comparing two positions does not need a
    // pass over the map.
    const auto shift = [&](int key, int by) {
        int& value = displacement[key];
        if (value == 0) ++nonZero;
        value += by;
        if (value == 0) --nonZero;
    };
    int repeats = 0;
    for (auto hop = hops_.rbegin(); hop != hops_.rend(); ++hop) {
        // A capture or a man's move cannot be reversed, so no position before it can equal the
        // present one.
        if (hop->taken >= 0 || !hop->wasKing) break;
        shift(hop->color * 256 + hop->to, 1);
        shift(hop->color * 256 + hop->from, -1);
        // The side to move must match as well. If White plays 10 to 21, Black 80 to 71, White 21
        // to 10 and Black 71 to 80, stepping back over the four hops brings the entries to zero at
        // a White hop, and the result is 2.
        if (nonZero == 0 && hop->color == turn_) ++repeats;
    }
    return 1 + repeats;
}

bool DraughtsPosition::repeatedTooOften() const
{
    return rules().repetitionLimit.has_value() && timesRepeated() >= *rules().repetitionLimit;
}

// Walks back through the hops and rebuilds only the material, not the squares: captured pieces are
// returned to the mover's opponent and crowned kings become men again.
std::optional<int> DraughtsPosition::turnsInEnding(const DraughtsEndgameCount& entry) const
{
    const DraughtsTallies current = tallies();
    if (total(current) > largest(entry) || !draughtsInEnding(entry, current)) return std::nullopt;
    DraughtsTallies t = current;
    int count = 0;
    for (auto hop = hops_.rbegin(); hop != hops_.rend(); ++hop) {
        if (hop->taken >= 0) {
            DraughtsCount& victim = countFor(t, draughtsOther(hop->color));
            (hop->takenWasKing ? victim.kings : victim.men) += 1;
        }
        if (hop->crowned) {
            DraughtsCount& mover = countFor(t, hop->color);
            mover.kings -= 1;
            mover.men += 1;
        }
        // At this point t is the material before the hop, so the hop that led into the class is
        // not counted. If a capture takes the total from 5 to 4 and six quiet moves follow, an
        // entry for 4 pieces gives 6.
        if (entry.restartOnChange ? t != current : !draughtsInEnding(entry, t)) break;
        // Later hops of a chain are skipped, so a capture of several pieces counts as one move.
        if (!hop->continuesChain) ++count;
    }
    return count;
}

bool DraughtsPosition::endingRanOut() const
{
    return std::any_of(rules().endgames.begin(), rules().endgames.end(), [&](const DraughtsEndgameCount& entry) {
        const std::optional<int> turns = turnsInEnding(entry);
        // The count covers both sides while movesEach is per side, so a limit of 5 is reached
        // after 10 moves.
        return turns && *turns >= 2 * entry.movesEach;
    });
}

std::uint64_t DraughtsPosition::takenMask() const
{
    std::uint64_t mask = 0;
    for (int square : taken_) mask |= gen_.takenBit(square);
    return mask;
}

// Call only while a capture is in progress: with chainSquare_ at -1 the index would be far out of
// range.
DraughtsBoard DraughtsPosition::wallBoard() const
{
    DraughtsBoard wall = board_;
    for (int square : taken_) wall[static_cast<std::size_t>(square)] = kTaken;
    wall[static_cast<std::size_t>(chainSquare_)] = 0;
    return wall;
}

} // namespace kavo::draughts
