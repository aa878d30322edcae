// Move generation of the four draughts variants on a board worked in place.
#include "games/draughts/draughts_movegen.h"

#include <algorithm>
#include <utility>

namespace kavo::draughts {

// Capture depths of one weighedJumps call, keyed by square, taken set and king flag.
struct DraughtsMoveGen::Memo {
    // Searched linearly. The colour is not stored, because it stays the same throughout one
    // search.
    std::vector<std::pair<std::uint64_t, int>> entries;

    [[nodiscard]] static std::uint64_t key(int square, std::uint64_t takenMask, bool king) noexcept
    {
        // The king flag takes bit 0, the square the next seven bits and the taken set the rest: a
        // king on 45 with nothing taken gives 91, and with mask 1 it gives 347. Keys stay distinct
        // while squares are below 128 and mask bits below 56.
        return ((static_cast<std::uint64_t>(square) + takenMask * 128u) * 2u) + (king ? 1u : 0u);
    }
    // The pointer is valid only until `entries` grows, so `furthest` copies the value at once.
    [[nodiscard]] const int* find(std::uint64_t key) const noexcept
    {
        for (const auto& [k, value] : entries) {
            if (k == key) return &value;
        }
        return nullptr;
    }
};

DraughtsMoveGen DraughtsMoveGen::of(DraughtsVariant variant)
{
    const DraughtsRules& rules = DraughtsRules::of(variant);
    return DraughtsMoveGen(rules, *rules.geometry);
}

bool DraughtsMoveGen::stepDirection(int colour, bool king, int direction) const noexcept
{
    // Forward is down the board (directions 2, 3) for Black and up (0, 1) for White.
    return king || (colour == kBlack ? direction >= 2 : direction < 2);
}

// Where the rules let men capture backwards, direction limits apply to plain steps alone.
bool DraughtsMoveGen::captureDirection(int colour, bool king, int direction) const noexcept
{
    return rules_->menCaptureBackwards || stepDirection(colour, king, direction);
}

// Reports each jump open to a piece on `square`, one hop deep, by calling `found`; a false result
// ends the whole search, not just the current direction. It reads only the square's rays, so the
// piece need not stand there.
template <class F>
void DraughtsMoveGen::forEachJump(const DraughtsBoard& board, int square, int colour, bool king, F&& found) const
{
    const bool flying = king && rules_->flyingKings;
    const int opponent = draughtsOther(colour);
    for (int d = 0; d < kDraughtsDirections; ++d) {
        if (!captureDirection(colour, king, d)) continue;
        const DraughtsGeometry::Ray& ray = geometry_->ray(square, d);
        std::size_t i = 0;
        if (flying) {
            while (i < ray.size() && board[static_cast<std::size_t>(ray[i])] == 0) ++i;
        }
        // The bounds test comes first because a flying king may have slid to the edge without
        // meeting a piece. An own piece ends the direction as well.
        if (i >= ray.size() || !draughtsIsPieceOf(board[static_cast<std::size_t>(ray[i])], opponent)) continue;
        const int captured = ray[i];
        // Begins right behind the captured piece. A flying king with two empty squares there
        // yields two jumps with the same capture; other pieces get only the nearest landing.
        for (++i; i < ray.size() && board[static_cast<std::size_t>(ray[i])] == 0; ++i) {
            if (!found(makeJump(ray[i], captured))) return;
            if (!flying) break;
        }
    }
}

std::vector<int> DraughtsMoveGen::steps(const DraughtsBoard& board, int square, int colour, bool king) const
{
    std::vector<int> targets;
    const bool flying = king && rules_->flyingKings;
    for (int d = 0; d < kDraughtsDirections; ++d) {
        if (!stepDirection(colour, king, d)) continue;
        for (std::int16_t target : geometry_->ray(square, d)) {
            // Any piece blocks the rest of the ray, so a flying king's slide ends in front of it.
            if (board[static_cast<std::size_t>(target)] != 0) break;
            targets.push_back(target);
            if (!flying) break;
        }
    }
    return targets;
}

std::vector<DraughtsJump> DraughtsMoveGen::jumpsFrom(const DraughtsBoard& board, int square, int colour,
                                                     bool king) const
{
    std::vector<DraughtsJump> jumps;
    forEachJump(board, square, colour, king, [&](DraughtsJump jump) {
        jumps.push_back(jump);
        return true;
    });
    return jumps;
}

// Stops at the first jump and builds no list, which keeps it cheaper than testing `jumpsFrom` for
// emptiness.
bool DraughtsMoveGen::hasJump(const DraughtsBoard& board, int square, int colour, bool king) const
{
    bool any = false;
    forEachJump(board, square, colour, king, [&](DraughtsJump) {
        any = true;
        return false;
    });
    return any;
}

bool DraughtsMoveGen::hasCapture(const DraughtsBoard& board, int colour) const
{
    for (int square = 0; square < geometry_->squares(); ++square) {
        const std::uint8_t cell = board[static_cast<std::size_t>(square)];
        // The piece can stay on the board, because rays leave out their own starting square and
        // one hop never returns to it.
        if (draughtsIsPieceOf(cell, colour) && hasJump(board, square, colour, draughtsIsKing(cell))) return true;
    }
    return false;
}

// Tells whether the colour can move at all, without building moves. The board is changed only
// briefly while a piece is lifted, and is restored before any return.
bool DraughtsMoveGen::hasAnyMove(DraughtsBoard& board, int colour) const
{
    for (int square = 0; square < geometry_->squares(); ++square) {
        const std::uint8_t cell = board[static_cast<std::size_t>(square)];
        if (!draughtsIsPieceOf(cell, colour)) continue;
        const bool king = draughtsIsKing(cell);
        board[static_cast<std::size_t>(square)] = 0;
        const bool jumps = hasJump(board, square, colour, king);
        board[static_cast<std::size_t>(square)] = cell;
        if (jumps) return true;
        for (int d = 0; d < kDraughtsDirections; ++d) {
            const DraughtsGeometry::Ray& ray = geometry_->ray(square, d);
            // The nearest square is enough even for a flying king, whose longer slides need it
            // empty too.
            if (stepDirection(colour, king, d) && !ray.empty() && board[static_cast<std::size_t>(ray[0])] == 0) {
                return true;
            }
        }
    }
    return false;
}

DraughtsLanding DraughtsMoveGen::afterLanding(int square, int colour, bool king) const noexcept
{
    if (king || !onFarRow(square, colour)) return {false, king};
    switch (rules_->crown) {
    case DraughtsCrown::stops: return {true, true};
    // The man captures on as a king within the same move.
    case DraughtsCrown::continues: return {false, true};
    case DraughtsCrown::passes: break;
    }
    // Under `passes` the man goes on as a man; `follow` crowns it only if the capture also ends on
    // the far row.
    return {false, false};
}

// Counts the pieces taken by the best route that begins with this jump, this one included. A
// landing that stops the move is worth 1 whatever lies beyond.
int DraughtsMoveGen::jumpWorth(DraughtsBoard& board, DraughtsJump jump, int colour, bool king,
                               std::uint64_t takenMask, Memo& memo) const
{
    const int landing = jumpLanding(jump);
    const int captured = jumpCaptured(jump);
    const DraughtsLanding after = afterLanding(landing, colour, king);
    if (after.stops) return 1;
    const std::uint8_t saved = board[static_cast<std::size_t>(captured)];
    // Marked as taken rather than emptied for the rest of the search, and restored below so that
    // sibling jumps see the same board.
    board[static_cast<std::size_t>(captured)] = kTaken;
    const int further = furthest(board, landing, colour, after.kingNow, takenMask | takenBit(captured), memo);
    board[static_cast<std::size_t>(captured)] = saved;
    return 1 + further;
}

// Gives the greatest number of further captures from `square`, 0 when there is none. It and
// `jumpWorth` call each other, one hop per round, and each capture uses up an opposing piece, so
// the recursion ends.
int DraughtsMoveGen::furthest(DraughtsBoard& board, int square, int colour, bool king, std::uint64_t takenMask,
                              Memo& memo) const
{
    // Routes that take the same pieces in a different order and meet on the same square share one
    // entry, so the search beyond it runs once.
    const std::uint64_t key = Memo::key(square, takenMask, king);
    if (const int* known = memo.find(key)) return *known;
    int best = 0;
    for (DraughtsJump jump : jumpsFrom(board, square, colour, king)) {
        best = std::max(best, jumpWorth(board, jump, colour, king, takenMask, memo));
    }
    memo.entries.emplace_back(key, best);
    return best;
}

std::vector<DraughtsWeighedJump> DraughtsMoveGen::weighed(DraughtsBoard& board, int square, int colour, bool king,
                                                          std::uint64_t takenMask, Memo& memo) const
{
    std::vector<DraughtsWeighedJump> list;
    for (DraughtsJump jump : jumpsFrom(board, square, colour, king)) {
        list.push_back({jump, jumpWorth(board, jump, colour, king, takenMask, memo)});
    }
    // A flying king lands, behind a captured piece, only where the capture goes on when such squares exist.
    std::vector<DraughtsWeighedJump> kept;
    kept.reserve(list.size());
    for (const DraughtsWeighedJump& entry : list) {
        // For landings behind one piece worth 1, 1 and 3, only the last is kept. If all are worth
        // 1, all stay. Landings worth 2 and 3 both stay here, and choosing between them is left to
        // `keepMost`.
        const bool beaten = entry.worth == 1 && std::any_of(list.begin(), list.end(), [&](const DraughtsWeighedJump& o) {
                                return jumpCaptured(o.jump) == jumpCaptured(entry.jump) && o.worth > 1;
                            });
        if (!beaten) kept.push_back(entry);
    }
    return kept;
}

std::vector<DraughtsWeighedJump> DraughtsMoveGen::weighedJumps(DraughtsBoard& board, int square, int colour, bool king,
                                                               std::uint64_t takenMask) const
{
    // A new memo for each call, since its keys say nothing of the colour or of the other pieces on
    // the board.
    Memo memo;
    return weighed(board, square, colour, king, takenMask, memo);
}

void DraughtsMoveGen::keepMost(std::vector<DraughtsWeighedJump>& jumps) const
{
    // Without the majority rule every jump stays. With it, worths 1, 3 and 3 leave the two threes,
    // so ties remain a choice.
    if (!rules_->mustTakeMost || jumps.empty()) return;
    int best = 0;
    for (const auto& entry : jumps) best = std::max(best, entry.worth);
    std::erase_if(jumps, [best](const DraughtsWeighedJump& entry) { return entry.worth != best; });
}

// Plays one jump and walks every allowed continuation depth first, adding a move to `out` wherever
// a route ends. `path` and `captured` are stacks shared by the whole walk, so each call must leave
// them and the board as it found them. `wasKing` is the rank at the start of the move and
// `kingNow` the rank at this hop.
void DraughtsMoveGen::follow(DraughtsBoard& board, int from, int colour, bool wasKing, bool kingNow, DraughtsJump jump,
                             std::uint64_t takenMask, std::vector<int>& path, std::vector<int>& captured,
                             std::vector<DraughtsMove>& out) const
{
    const int landing = jumpLanding(jump);
    const int taken = jumpCaptured(jump);
    const DraughtsLanding after = afterLanding(landing, colour, kingNow);
    const std::uint8_t saved = board[static_cast<std::size_t>(taken)];
    board[static_cast<std::size_t>(taken)] = kTaken;
    path.push_back(landing);
    captured.push_back(taken);
    const std::uint64_t mask = takenMask | takenBit(taken);
    if (after.stops) {
        // Only a man can be stopped by crowning, so `crowns` comes out true here.
        out.push_back({from, path, captured, !wasKing});
    } else if (hasJump(board, landing, colour, after.kingNow)) {
        std::vector<DraughtsWeighedJump> next = weighedJumps(board, landing, colour, after.kingNow, mask);
        // Filtering again at each hop keeps the whole route maximal, not just its first jump.
        keepMost(next);
        for (const DraughtsWeighedJump& entry : next) {
            follow(board, from, colour, wasKing, after.kingNow, entry.jump, mask, path, captured, out);
        }
    } else {
        // `kingNow` covers a man crowned earlier in the capture that has since left the far row;
        // the row test covers one that was passing and ended there.
        out.push_back({from, path, captured, !wasKing && (after.kingNow || onFarRow(landing, colour))});
    }
    // Undone before returning, so the next sibling starts from the same route and board.
    path.pop_back();
    captured.pop_back();
    board[static_cast<std::size_t>(taken)] = saved;
}

// Works in two passes: it first weighs the opening jumps of every piece, then follows those
// allowed into full moves. Captures are compulsory, so plain steps are generated only when no
// piece can jump, and the list never mixes the two. The board is edited on the way and is back to
// its input state on return.
std::vector<DraughtsMove> DraughtsMoveGen::generate(DraughtsBoard& board, int colour) const
{
    struct Collected {
        int square;
        DraughtsJump jump;
        int worth;
    };
    std::vector<Collected> collected;
    for (int square = 0; square < geometry_->squares(); ++square) {
        const std::uint8_t cell = board[static_cast<std::size_t>(square)];
        if (!draughtsIsPieceOf(cell, colour)) continue;
        // Lifted, so that the moving piece never blocks its own route.
        board[static_cast<std::size_t>(square)] = 0;
        for (const DraughtsWeighedJump& entry : weighedJumps(board, square, colour, draughtsIsKing(cell), 0)) {
            collected.push_back({square, entry.jump, entry.worth});
        }
        board[static_cast<std::size_t>(square)] = cell;
    }

    std::vector<DraughtsMove> moves;
    if (collected.empty()) {
        for (int square = 0; square < geometry_->squares(); ++square) {
            const std::uint8_t cell = board[static_cast<std::size_t>(square)];
            if (!draughtsIsPieceOf(cell, colour)) continue;
            const bool king = draughtsIsKing(cell);
            for (int target : steps(board, square, colour, king)) {
                moves.push_back({square, {target}, {}, !king && onFarRow(target, colour)});
            }
        }
        return moves;
    }

    int best = 0;
    // The maximum is taken over all pieces. With one piece able to take 2 and another 3, the
    // majority rule drops the first piece's captures altogether.
    for (const Collected& entry : collected) best = std::max(best, entry.worth);
    std::vector<int> path;
    std::vector<int> captured;
    for (const Collected& entry : collected) {
        if (rules_->mustTakeMost && entry.worth != best) continue;
        const std::uint8_t cell = board[static_cast<std::size_t>(entry.square)];
        const bool king = draughtsIsKing(cell);
        board[static_cast<std::size_t>(entry.square)] = 0;
        // The rank is passed twice because before the first hop the starting and current rank are
        // the same.
        follow(board, entry.square, colour, king, king, entry.jump, 0, path, captured, moves);
        board[static_cast<std::size_t>(entry.square)] = cell;
    }
    return moves;
}

// Lists the ways to finish a capture already under way. The moves carry the original `from`, but
// their paths and captures hold only the remaining hops. It does not lift the moving piece, so one
// left on `square` could block its own route.
std::vector<DraughtsMove> DraughtsMoveGen::continuations(DraughtsBoard& board, int from, int square, int colour,
                                                         bool king, bool wasKing, std::uint64_t takenMask) const
{
    std::vector<DraughtsWeighedJump> jumps = weighedJumps(board, square, colour, king, takenMask);
    keepMost(jumps);
    std::vector<DraughtsMove> moves;
    std::vector<int> path;
    std::vector<int> captured;
    for (const DraughtsWeighedJump& entry : jumps) {
        follow(board, from, colour, wasKing, king, entry.jump, takenMask, path, captured, moves);
    }
    return moves;
}

DraughtsNarrowing DraughtsMoveGen::narrowing(DraughtsBoard& board, int colour,
                                             const std::vector<DraughtsMove>& legal) const
{
    // Looking at the first move is enough, as `generate` returns either captures alone or steps
    // alone.
    if (legal.empty() || !legal.front().isCapture()) return DraughtsNarrowing::none;
    if (!rules_->mustTakeMost) return DraughtsNarrowing::capture;
    for (int square = 0; square < geometry_->squares(); ++square) {
        const std::uint8_t cell = board[static_cast<std::size_t>(square)];
        if (!draughtsIsPieceOf(cell, colour)) continue;
        board[static_cast<std::size_t>(square)] = 0;
        const std::vector<DraughtsJump> jumps = jumpsFrom(board, square, colour, draughtsIsKing(cell));
        board[static_cast<std::size_t>(square)] = cell;
        for (DraughtsJump jump : jumps) {
            const bool begins = std::any_of(legal.begin(), legal.end(), [&](const DraughtsMove& move) {
                return move.from == square && !move.path.empty() && move.path.front() == jumpLanding(jump);
            });
            // This jump exists on the board but opens no legal move, so the choice is narrower
            // than the duty to capture alone. An example is a piece that can take 1 while another
            // must take 2.
            if (!begins) return DraughtsNarrowing::mostCaptured;
        }
    }
    return DraughtsNarrowing::capture;
}

// Plays a move without checking it and saves in `record` what `draughtsUnmake` needs. Cells are
// stored in capture order, so both calls must get the same move.
void draughtsMake(DraughtsBoard& board, const DraughtsMove& move, DraughtsUnmake& record)
{
    record.moving = board[static_cast<std::size_t>(move.from)];
    record.capturedCells.clear();
    for (int square : move.captured) {
        record.capturedCells.push_back(board[static_cast<std::size_t>(square)]);
        board[static_cast<std::size_t>(square)] = 0;
    }
    // Cleared before the landing is written, because a capture can end on its own starting square,
    // and the piece would otherwise vanish.
    board[static_cast<std::size_t>(move.from)] = 0;
    board[static_cast<std::size_t>(move.to())] =
        move.crowns ? static_cast<std::uint8_t>(record.moving | kKingBit) : record.moving;
}

void draughtsUnmake(DraughtsBoard& board, const DraughtsMove& move, const DraughtsUnmake& record)
{
    // The landing is cleared first and the start written last, which also restores a route that
    // ended where it began.
    board[static_cast<std::size_t>(move.to())] = 0;
    for (std::size_t i = 0; i < move.captured.size(); ++i) {
        board[static_cast<std::size_t>(move.captured[i])] = record.capturedCells[i];
    }
    board[static_cast<std::size_t>(move.from)] = record.moving;
}

// Keeps the first of the captures that share start, end and set of taken pieces, whatever the
// route between them. Input order is preserved.
std::vector<DraughtsMove> draughtsMergedRoutes(std::vector<DraughtsMove> moves)
{
    std::vector<DraughtsMove> kept;
    std::vector<std::vector<int>> keys;
    for (DraughtsMove& move : moves) {
        std::vector<int> key = move.captured;
        // Sorted before start and end are added, so captures 23, 12 and 12, 23 give the same key
        // while the last two entries keep their meaning.
        std::sort(key.begin(), key.end());
        key.push_back(move.from);
        key.push_back(move.to());
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(std::move(key));
        kept.push_back(std::move(move));
    }
    return kept;
}

// Counts the move sequences of exactly `depth` plies from this board, for checking the generator
// against known totals. A side without moves contributes 0, and the board is restored after each
// move.
std::uint64_t draughtsPerft(const DraughtsMoveGen& gen, DraughtsBoard& board, int colour, int depth, bool mergeRoutes)
{
    if (depth <= 0) return 1;
    std::vector<DraughtsMove> moves = gen.generate(board, colour);
    // Steps need no merging, since two different steps never share both start and end.
    if (mergeRoutes && !moves.empty() && moves.front().isCapture()) moves = draughtsMergedRoutes(std::move(moves));
    // The last ply is counted from the list without playing its moves.
    if (depth == 1) return moves.size();
    std::uint64_t leaves = 0;
    // One record serves all moves at this depth because `draughtsMake` resets it; deeper calls
    // have their own.
    DraughtsUnmake record;
    for (const DraughtsMove& move : moves) {
        draughtsMake(board, move, record);
        leaves += draughtsPerft(gen, board, draughtsOther(colour), depth - 1, mergeRoutes);
        draughtsUnmake(board, move, record);
    }
    return leaves;
}

} // namespace kavo::draughts
