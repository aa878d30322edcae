// The go playout policy: answer the last move tactically, else with a 3 x 3 shape, else at random;
// never fill an own eye and mostly refuse self-atari.
#include "games/go/go_search.h"

#include <algorithm>

namespace kavo::go {

namespace {

template <class T>
std::size_t policyAt(T index) { return static_cast<std::size_t>(index); }

bool isStone(int colour) { return colour == 1 || colour == 2; }

} // namespace

// Records moves in seqColour_ and seqMove_ from index start on and returns the index after the
// last one written. Entries before start stay as they are.
int GoSearch::playout(GoPlayoutBoard& board, int start)
{
    const int limit = std::min(static_cast<int>(seqMove_.size()), start + maxPlayout_);
    int index = start;
    while (board.passes < 2 && index < limit) {
        // Stored before the move is made, because the entry names the side that moved and not the
        // one that comes next.
        seqColour_[policyAt(index)] = static_cast<std::uint8_t>(board.toMove);
        const int move = playoutMove(board);
        seqMove_[policyAt(index)] = static_cast<std::uint16_t>(move);
        if (move != 0) {
            board.play(move);
        } else {
            board.pass();
        }
        ++index;
    }
    return index;
}

// A result of 0 means pass, so cell 0 can never be a move. The tactical and shape stages need a
// last move and may each be skipped by a draw; when neither yields a cell, the scan of the empty
// cells decides.
int GoSearch::playoutMove(GoPlayoutBoard& board)
{
    const int c = board.toMove;
    if (board.lastMove != 0) {
        if (draw(100) < 90) {
            const int answer = tactical(board, c);
            if (answer != 0) return answer;
        }
        if (draw(100) < 90) {
            // The offset wraps with & 7, so each of the eight cells is tried at most once: r = 6
            // gives the order 6, 7, 0, 1 up to 5.
            const int r = static_cast<int>(rng_.next() & 7);
            for (int i = 0; i < 8; ++i) {
                const int cell = board.lastMove + board.ring8[policyAt((i + r) & 7)];
                if (board.colour[policyAt(cell)] != 0 || pat3_[policyAt(board.patternCode(cell))] == 0) continue;
                if (board.isLegal(cell) && !board.isOwnEye(cell, c) && !selfAtariReject(board, cell, c, 90)) return cell;
            }
        }
    }
    if (board.emptyCount == 0) return 0;
    const int count = board.emptyCount;
    // The scan wraps from a random entry, so count 5 and start 3 read entries 3, 4, 0, 1, 2. The
    // side passes only when every empty cell is refused.
    const int start = static_cast<int>(draw(static_cast<std::uint32_t>(count)));
    for (int i = 0; i < count; ++i) {
        const int cell = board.emptyList[policyAt((start + i) % count)];
        if (cell == board.koCell || board.isOwnEye(cell, c) || !board.isLegal(cell)) continue;
        if (!selfAtariReject(board, cell, c, 50)) return cell;
    }
    return 0;
}

// True means the move is refused. Two empty neighbours already give two liberties, which spares
// the libsAfter call.
bool GoSearch::selfAtariReject(GoPlayoutBoard& board, int cell, int c, int threshold)
{
    int empty = 0;
    for (int d : board.dir4)
        if (board.colour[policyAt(cell + d)] == 0) ++empty;
    if (empty >= 2) return false;
    if (board.libsAfter(cell, c, libBuf_.data(), 2, sizeOut_) >= 2) return false;
    if (sizeOut_ >= 2) return true;
    // A threshold of 90 refuses draws below 90 and one of 50 only draws below 50, so the random
    // stage lets more of these moves through than the local ones.
    return draw(100) < static_cast<std::uint32_t>(threshold);
}

// A chain in atari that is met through two neighbours enters its cells twice, which makes them
// likelier: with candidates A, A, B two of the three starting entries lead to A.
int GoSearch::tactical(GoPlayoutBoard& board, int c)
{
    const int last = board.lastMove;
    int count = considerAtari(board, c, last, 0);
    for (int d : board.dir4) count = considerAtari(board, c, last + d, count);
    // considerChase writes candidates_ from index 0, so it may run only while no atari candidate
    // has been collected.
    if (count == 0) count = considerChase(board, c, last);
    if (count == 0) return 0;
    const int start = static_cast<int>(draw(static_cast<std::uint32_t>(count)));
    for (int i = 0; i < count; ++i) {
        const int cell = candidates_[policyAt((start + i) % count)];
        if (board.isLegal(cell) && !board.isOwnEye(cell, c) && !selfAtariReject(board, cell, c, 90)) return cell;
    }
    return 0;
}

// Appends to candidates_ from count on and returns the new count, so the calls in tactical can be
// chained without gaps.
int GoSearch::considerAtari(GoPlayoutBoard& board, int c, int cell, int count)
{
    const int colour = board.colour[policyAt(cell)];
    if (!isStone(colour)) return count;
    const int head = board.chainHead[policyAt(cell)];
    if (!board.inAtari(head)) return count;
    auto add = [&](int candidate) {
        // Once candidates_ is full, further cells are dropped without notice.
        if (count < static_cast<int>(candidates_.size())) candidates_[policyAt(count++)] = static_cast<std::uint16_t>(candidate);
    };
    if (colour != c) {
        add(board.atariLiberty(head));
        return count;
    }
    // Counter-captures around the own chain, then the escape when it reaches a second liberty.
    int stone = head;
    // The chainNext links form a ring, so the walk ends when it is back at head; a link that never
    // returned there would loop forever.
    do {
        for (int d : board.dir4) {
            const int next = stone + d;
            if (board.colour[policyAt(next)] == 3 - c && board.inAtari(board.chainHead[policyAt(next)]))
                add(board.atariLiberty(board.chainHead[policyAt(next)]));
        }
        stone = board.chainNext[policyAt(stone)];
    } while (stone != head);
    const int liberty = board.atariLiberty(head);
    if (board.isLegal(liberty) && board.libsAfter(liberty, c, libBuf_.data(), 2, sizeOut_) >= 2) add(liberty);
    return count;
}

// Handles only an opponent chain with exactly two distinct liberties, and offers those that put it
// in atari while leaving it little room.
int GoSearch::considerChase(GoPlayoutBoard& board, int c, int cell)
{
    if (board.colour[policyAt(cell)] != 3 - c) return 0;
    const int head = board.chainHead[policyAt(cell)];
    int found = 0;
    int stone = head;
    do {
        for (int d : board.dir4) {
            const int next = stone + d;
            if (board.colour[policyAt(next)] != 0) continue;
            if (std::find(chaseLibs_.begin(), chaseLibs_.begin() + found, next) != chaseLibs_.begin() + found) continue;
            // A third distinct liberty means one move cannot give atari; leaving here also keeps
            // chaseLibs_ to two entries.
            if (found == 2) return 0;
            chaseLibs_[policyAt(found++)] = static_cast<std::uint16_t>(next);
        }
        stone = board.chainNext[policyAt(stone)];
    } while (stone != head);
    if (found != 2) return 0;
    int count = 0;
    for (int i = 0; i < 2; ++i) {
        const int liberty = chaseLibs_[policyAt(i)];
        const int other = chaseLibs_[policyAt(1 - i)];
        int room = 0;
        // The liberty about to be filled is not counted as room: if other has three empty
        // neighbours and one of them is liberty, room is 2 and the move is kept.
        for (int d : board.dir4)
            if (board.colour[policyAt(other + d)] == 0 && other + d != liberty) ++room;
        // After the atari on liberty the escape through the other one would gain little.
        if (room <= 2) candidates_[policyAt(count++)] = static_cast<std::uint16_t>(liberty);
    }
    return count;
}

int GoSearch::libCount(const GoPlayoutBoard& board, int cell, int max)
{
    return board.chainLibs(cell, libList_.data(), max);
}

} // namespace kavo::go
