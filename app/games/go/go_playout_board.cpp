// The fast board of the go simulations.
#include "games/go/go_playout_board.h"

#include "base/errors.h"

#include <algorithm>
#include <string>

namespace kavo::go {

namespace {

// Appends a cell unless it is already among the first count entries. The linear scan suits the
// short lists used here. There is no bounds check, so callers must stop once count reaches their
// max.
bool addUniqueCell(std::uint16_t* out, int& count, int cell)
{
    for (int i = 0; i < count; ++i)
        if (out[i] == cell) return false;
    out[count++] = static_cast<std::uint16_t>(cell);
    return true;
}

} // namespace

GoPlayoutBoard::GoPlayoutBoard(int n) : size(n), stride(n + 2), cellCount((n + 2) * (n + 2))
{
    // Throwing here keeps n + 2 within the 21 cells per side that the fixed arrays are sized for.
    if (n < 2 || n > 19) throw ArgumentError("a go board has 2 to 19 lines, not " + std::to_string(n));
    const int s = stride;
    dir4 = {-s, s, -1, 1};
    diag4 = {-s - 1, -s + 1, s - 1, s + 1};
    ring8 = {-s - 1, -s, -s + 1, -1, 1, s - 1, s, s + 1};
    // Everything starts off the board and only the playable cells are opened below. The ring that
    // stays 3 lets neighbour loops on playable cells read cell + d with no range test.
    colour.fill(kGoOffBoard);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const int cell = s * (row + 1) + col + 1;
            colour[at(cell)] = 0;
            emptyIndex[at(cell)] = static_cast<std::uint16_t>(emptyCount);
            emptyList[at(emptyCount++)] = static_cast<std::uint16_t>(cell);
        }
    }
}

// Sizes and direction offsets are not copied, so both boards must have been built with the same
// size. mergeScratch is left out because it holds nothing between calls.
void GoPlayoutBoard::copyFrom(const GoPlayoutBoard& other)
{
    const auto cells = static_cast<std::ptrdiff_t>(cellCount);
    std::copy_n(other.colour.begin(), cells, colour.begin());
    std::copy_n(other.chainHead.begin(), cells, chainHead.begin());
    std::copy_n(other.chainNext.begin(), cells, chainNext.begin());
    std::copy_n(other.chainSize.begin(), cells, chainSize.begin());
    std::copy_n(other.pseudoLibs.begin(), cells, pseudoLibs.begin());
    std::copy_n(other.libSum.begin(), cells, libSum.begin());
    std::copy_n(other.libSumSq.begin(), cells, libSumSq.begin());
    std::copy_n(other.emptyList.begin(), cells, emptyList.begin());
    std::copy_n(other.emptyIndex.begin(), cells, emptyIndex.begin());
    emptyCount = other.emptyCount;
    toMove = other.toMove;
    koCell = other.koCell;
    lastMove = other.lastMove;
    passes = other.passes;
}

// Legality is not checked here. place() settles koCell for the opponent's reply, and 3 - toMove
// swaps 1 and 2.
void GoPlayoutBoard::play(int cell)
{
    place(cell, toMove);
    lastMove = cell;
    passes = 0;
    toMove = 3 - toMove;
}

void GoPlayoutBoard::pass()
{
    lastMove = 0;
    // A ko ban lasts for one turn only, so a pass lifts it.
    koCell = 0;
    ++passes;
    toMove = 3 - toMove;
}

// Constant-time removal: the last entry moves into the freed slot, so list order depends on the
// moves played. Removing 12 from 12, 13, 14 leaves 14, 13. emptyList and emptyIndex must stay
// inverse to each other for the entries in use.
void GoPlayoutBoard::removeEmpty(int cell) noexcept
{
    const int slot = emptyIndex[at(cell)];
    const int moved = emptyList[at(--emptyCount)];
    emptyList[at(slot)] = static_cast<std::uint16_t>(moved);
    emptyIndex[at(moved)] = static_cast<std::uint16_t>(slot);
}

void GoPlayoutBoard::place(int cell, int stone)
{
    removeEmpty(cell);
    const std::size_t c = at(cell);
    colour[c] = static_cast<std::uint8_t>(stone);
    chainHead[c] = static_cast<std::uint16_t>(cell);
    chainNext[c] = static_cast<std::uint16_t>(cell);
    chainSize[c] = 1;
    pseudoLibs[c] = 0;
    libSum[c] = 0;
    libSumSq[c] = 0;
    // Liberties are counted once per stone-to-empty contact, so a chain touching this cell from
    // two sides loses it twice. Enemy and own chains are both charged, before any merge, while
    // each total still sits at its own head.
    for (int d : dir4) {
        const int n = cell + d;
        const int nc = colour[at(n)];
        if (nc == 0) {
            ++pseudoLibs[c];
            libSum[c] += n;
            libSumSq[c] += n * n;
        } else if (nc != kGoOffBoard) {
            const std::size_t h = chainHead[at(n)];
            --pseudoLibs[h];
            libSum[h] -= cell;
            libSumSq[h] -= cell * cell;
        }
    }
    for (int d : dir4) {
        const int n = cell + d;
        // Both heads are read afresh because a merge may change them; a chain already joined
        // through another side then compares equal and is skipped.
        if (colour[at(n)] == stone && chainHead[at(n)] != chainHead[c]) merge(chainHead[c], chainHead[at(n)]);
    }
    const int other = 3 - stone;
    int captured = 0;
    int capturedCell = 0;
    for (int d : dir4) {
        const int n = cell + d;
        // Captures come after the merges, so a stone with no liberty of its own gets them back
        // from what it takes. A chain touching on two sides is counted once, as its second contact
        // is already empty.
        if (colour[at(n)] != other || pseudoLibs[chainHead[at(n)]] != 0) continue;
        captured += chainSize[chainHead[at(n)]];
        removeChain(chainHead[at(n)], other);
        capturedCell = n;
    }
    const std::size_t head = chainHead[c];
    // Ko needs a lone stone that took exactly one stone and whose single liberty is the cell just
    // emptied. Any other result clears the ban.
    koCell = captured == 1 && chainSize[head] == 1 && pseudoLibs[head] == 1 ? capturedCell : 0;
}

void GoPlayoutBoard::merge(int a, int b) noexcept
{
    // The smaller chain is relabelled; on equal sizes the placed stone's chain (a) survives.
    const int survivor = chainSize[at(b)] > chainSize[at(a)] ? b : a;
    const int loser = survivor == a ? b : a;
    int stone = loser;
    do {
        chainHead[at(stone)] = static_cast<std::uint16_t>(survivor);
        stone = chainNext[at(stone)];
    } while (stone != loser);
    // Swapping one link from each ring splices them into one: 1-2 and 3-4 with heads 1 and 3
    // become 1-4-3-2. It must follow the relabelling loop, which relies on the loser's ring still
    // being closed.
    std::swap(chainNext[at(survivor)], chainNext[at(loser)]);
    // Totals are kept current only at the head; plain addition is right because contacts are
    // counted with repeats.
    chainSize[at(survivor)] = static_cast<std::uint16_t>(chainSize[at(survivor)] + chainSize[at(loser)]);
    pseudoLibs[at(survivor)] = static_cast<std::uint16_t>(pseudoLibs[at(survivor)] + pseudoLibs[at(loser)]);
    libSum[at(survivor)] += libSum[at(loser)];
    libSumSq[at(survivor)] += libSumSq[at(loser)];
}

void GoPlayoutBoard::removeChain(int head, int chainColour) noexcept
{
    const int other = 3 - chainColour;
    int stone = head;
    do {
        colour[at(stone)] = 0;
        emptyIndex[at(stone)] = static_cast<std::uint16_t>(emptyCount);
        emptyList[at(emptyCount++)] = static_cast<std::uint16_t>(stone);
        for (int d : dir4) {
            const int n = stone + d;
            // Same-coloured neighbours belong to the chain being removed, so only the capturing
            // side gains liberties, one per contact, mirroring the deduction in place().
            if (colour[at(n)] != other) continue;
            const std::size_t h = chainHead[at(n)];
            ++pseudoLibs[h];
            libSum[h] += stone;
            libSumSq[h] += stone * stone;
        }
        stone = chainNext[at(stone)];
    } while (stone != head);
}

// Taking back at the ko cell repeats the position only if it captures a single stone. Two
// different chains in atari, or one of several stones, make the move allowed.
bool GoPlayoutBoard::retakeTakesMore(int cell) const noexcept
{
    const int other = 3 - toMove;
    int first = 0;
    for (int d : dir4) {
        const int n = cell + d;
        if (colour[at(n)] != other) continue;
        const int h = chainHead[at(n)];
        if (!inAtari(h) || h == first) continue;
        if (first != 0) return true;
        first = h;
    }
    return first != 0 && chainSize[at(first)] > 1;
}

bool GoPlayoutBoard::isLegal(int cell) const
{
    if (colour[at(cell)] != 0) return false;
    if (cell == koCell && !retakeTakesMore(cell)) return false;
    for (int d : dir4) {
        const int n = cell + d;
        const int nc = colour[at(n)];
        if (nc == 0) return true;
        if (nc == kGoOffBoard) continue;
        const bool atari = inAtari(chainHead[at(n)]);
        // An own chain helps only if it has a liberty besides this cell; an enemy chain in atari
        // has this cell as its last one and is captured. If no neighbour gives either, the move is
        // suicide.
        if (nc == toMove ? !atari : atari) return true;
    }
    return false;
}

// Works without changing the position. The search stops at max, so sizeOut is sure to cover the
// whole chain only when the result is below max. mergeScratch is written, so threads must not
// share a board here.
int GoPlayoutBoard::libsAfter(int cell, int stone, std::uint16_t* out, int max, int& sizeOut)
{
    int count = 0;
    int chain = 1;
    int merged = 0;
    const int other = 3 - stone;
    for (int d : dir4) {
        if (count >= max) break;
        const int n = cell + d;
        const int nc = colour[at(n)];
        if (nc == 0) {
            addUniqueCell(out, count, n);
        } else if (nc == stone) {
            const int h = chainHead[at(n)];
            if (std::find(mergeScratch.begin(), mergeScratch.begin() + merged, h) != mergeScratch.begin() + merged)
                continue;
            mergeScratch[at(merged++)] = static_cast<std::uint16_t>(h);
            chain += chainSize[at(h)];
            int s = h;
            do {
                for (int e : dir4) {
                    const int m = s + e;
                    // The cell itself is still empty on the board but would be filled by the
                    // stone.
                    if (colour[at(m)] == 0 && m != cell) addUniqueCell(out, count, m);
                    if (count >= max) break;
                }
                s = chainNext[at(s)];
            } while (s != h && count < max);
        } else if (nc == other) {
            const int h = chainHead[at(n)];
            if (!inAtari(h)) continue;
            addUniqueCell(out, count, n);
            if (chainSize[at(h)] > 1 && count < max) addUniqueCell(out, count, chainNext[at(n)]);
        }
    }
    sizeOut = chain;
    return std::min(count, max);
}

// Any stone of the chain may be given, not just the head. max must be at least 1; a result equal
// to max means "that many or more".
int GoPlayoutBoard::chainLibs(int cell, std::uint16_t* out, int max) const
{
    int count = 0;
    int s = cell;
    do {
        for (int e : dir4) {
            const int m = s + e;
            if (colour[at(m)] == 0 && addUniqueCell(out, count, m) && count >= max) return count;
        }
        s = chainNext[at(s)];
    } while (s != cell);
    return count;
}

int GoPlayoutBoard::playoutScore(std::int8_t* owner) const
{
    int total = 0;
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            const int cell = stride * (row + 1) + col + 1;
            const int c = colour[at(cell)];
            int value = 0;
            if (c == 1) {
                value = 1;
            } else if (c == 2) {
                value = -1;
            } else {
                int seen = 0;
                for (int d : dir4) {
                    const int nc = colour[at(cell + d)];
                    if (nc == 1 || nc == 2) seen |= nc;
                }
                // The colours are or-ed as bits: 1 is black only, 2 white only, 3 both. An empty
                // point touching both colours, or no stone, scores 0.
                value = seen == 1 ? 1 : seen == 2 ? -1 : 0;
            }
            owner[at(cell)] = static_cast<std::int8_t>(value);
            total += value;
        }
    }
    return total;
}

bool GoPlayoutBoard::isOwnEye(int cell, int stone) const noexcept
{
    for (int d : dir4) {
        const int nc = colour[at(cell + d)];
        if (nc != stone && nc != kGoOffBoard) return false;
    }
    int spoilers = 0;
    bool edge = false;
    for (int d : diag4) {
        const int nc = colour[at(cell + d)];
        if (nc == 3 - stone) ++spoilers;
        if (nc == kGoOffBoard) edge = true;
    }
    // In the centre one enemy diagonal is tolerated; on an edge or in a corner none is, since the
    // border already uses up the allowance.
    return spoilers + (edge ? 1 : 0) <= 1;
}

int GoPlayoutBoard::patternCode(int cell) const noexcept
{
    int code = 0;
    // Running k downwards leaves ring8[k] in bits 2k and 2k + 1, the layout the pattern table is
    // built with. Black at up-left (k = 0) and white at right (k = 4), the rest empty, give 1 + 2
    // * 256 = 513.
    for (int k = 7; k >= 0; --k) code = code * 4 + colour[at(cell + ring8[at(k)])];
    return code;
}

} // namespace kavo::go
