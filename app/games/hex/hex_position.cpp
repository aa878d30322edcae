// Hex rules: placing stones, the swap, undo, the breadth-first win test and cell names.
#include "games/hex/hex_position.h"

#include "base/errors.h"

namespace kavo::hex {
namespace {

// Callers run this before they use size * size for an allocation or a range check, so a bad size
// throws first.
void checkSize(int size)
{
    if (size < kHexMinSize || size > kHexMaxSize) {
        throw ArgumentError("a hex board has 1 to 26 cells a side, not " + std::to_string(size));
    }
}

// "[a, b, c]", the text form of a move list in messages.
std::string listText(const std::vector<int>& moves)
{
    std::string text = "[";
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(moves[i]);
    }
    return text + "]";
}

// A step to a touching cell. The table below leaves out (-1, -1) and (1, 1), as those cells do not
// share a side on the slanted board.
struct Offset {
    int row;
    int col;
};

// The neighbour order decides which of several shortest chains is reported.
constexpr Offset kNeighbourOffsets[6] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}};

} // namespace

std::string toString(HexIllegal reason)
{
    switch (reason) {
    case HexIllegal::finished: return "HexIllegal.finished";
    case HexIllegal::occupied: return "HexIllegal.occupied";
    case HexIllegal::offBoard: return "HexIllegal.offBoard";
    }
    // Reached only by a value outside the enumerators.
    return "HexIllegal.finished";
}

std::string toString(HexEnd end)
{
    switch (end) {
    case HexEnd::none: return "HexEnd.none";
    case HexEnd::connection: return "HexEnd.connection";
    case HexEnd::resign: return "HexEnd.resign";
    }
    return "HexEnd.none";
}

HexPosition::HexPosition(int size, bool swapRule) : size_(size), swapRule_(swapRule)
{
    checkSize(size);
    cells_.assign(static_cast<std::size_t>(size * size), kHexEmpty);
}

// Replays the list through play() and swap(), so it obeys the same rules as a live game, and a
// move after a win throws too. With size 3 and moves 4, 4 the second is refused and the message
// reads "illegal move 4 after [4]".
HexPosition HexPosition::fromMoves(int size, const std::vector<int>& moves, bool swapRule)
{
    HexPosition position(size, swapRule);
    for (int move : moves) {
        const bool accepted = move == kHexSwap ? position.swap() : position.play(move);
        if (!accepted) {
            throw ArgumentError("illegal move " + std::to_string(move) + " after " + listText(position.moves_));
        }
    }
    return position;
}

std::optional<HexIllegal> HexPosition::whyIllegal(int cell) const
{
    // A finished game is reported first, whatever the cell; the range test must come before the
    // cell is used as an index.
    if (winner_ != 0) return HexIllegal::finished;
    if (cell < 0 || cell >= size_ * size_) return HexIllegal::offBoard;
    if (cells_[static_cast<std::size_t>(cell)] != kHexEmpty) return HexIllegal::occupied;
    return std::nullopt;
}

bool HexPosition::play(int cell)
{
    if (!isLegal(cell)) return false;
    const int colour = toMove();
    cells_[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(colour);
    moves_.push_back(cell);
    ++stones_;
    // A new stone can only complete a chain of its own colour, so one search for the mover is
    // enough.
    std::vector<int> path = hexConnection(cells_, size_, colour);
    if (!path.empty()) {
        winner_ = colour;
        winningPath_ = std::move(path);
    }
    return true;
}

bool HexPosition::canSwap() const
{
    // True only straight after the first stone. Undoing a swap brings this state back, so the swap
    // can be taken again.
    return swapRule_ && winner_ == 0 && !swapped_ && moves_.size() == 1 && stones_ == 1;
}

bool HexPosition::swap()
{
    if (!canSwap()) return false;
    // The stone keeps its cell and colour and stones_ does not grow; only the flag and the move
    // list record the swap.
    swapped_ = true;
    moves_.push_back(kHexSwap);
    return true;
}

void HexPosition::undo()
{
    if (moves_.empty()) return;
    const int last = moves_.back();
    moves_.pop_back();
    if (last == kHexSwap) {
        swapped_ = false;
    } else {
        cells_[static_cast<std::size_t>(last)] = kHexEmpty;
        --stones_;
    }
    // No move is accepted after a win, so the position before the last move never had a winner.
    winner_ = 0;
    winningPath_.clear();
}

// Cells in ascending order, none once the game is won. The swap is not listed; ask canSwap() for
// it.
std::vector<int> HexPosition::legalMoves() const
{
    std::vector<int> legal;
    if (winner_ != 0) return legal;
    for (int cell = 0; cell < size_ * size_; ++cell) {
        if (cells_[static_cast<std::size_t>(cell)] == kHexEmpty) legal.push_back(cell);
    }
    return legal;
}

// Breadth-first search from the colour's first edge: row 0 for red, column 0 otherwise. The chain
// is returned from that edge to the far one, or empty if there is none.
std::vector<int> hexConnection(const std::vector<std::uint8_t>& board, int size, int colour)
{
    const int count = size * size;
    if (size <= 0 || board.size() < static_cast<std::size_t>(count)) return {};
    constexpr int unvisited = -2;
    constexpr int start = -1;
    // Serves both as the visited mark and as the link back towards the starting edge.
    std::vector<int> parent(static_cast<std::size_t>(count), unvisited);
    std::vector<int> queue;
    queue.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < size; ++k) {
        const int cell = colour == kHexRed ? k : k * size;
        if (board[static_cast<std::size_t>(cell)] == colour) {
            parent[static_cast<std::size_t>(cell)] = start;
            queue.push_back(cell);
        }
    }
    // The far edge is tested when a cell leaves the queue, so the first chain found is a shortest one.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        const int row = cell / size;
        const int col = cell % size;
        if ((colour == kHexRed ? row : col) == size - 1) {
            std::vector<int> chain;
            // The links run from the far edge back, hence the reversal below. On size 3 with red
            // on 1, 4 and 7, this collects 7, 4, 1 and returns 1, 4, 7.
            for (int at = cell; at != start; at = parent[static_cast<std::size_t>(at)]) chain.push_back(at);
            return {chain.rbegin(), chain.rend()};
        }
        for (const Offset& offset : kNeighbourOffsets) {
            const int r = row + offset.row;
            const int c = col + offset.col;
            // Row and column are tested separately because the index alone would wrap: on size 3,
            // row 1 with column -1 gives 2, the end of row 0.
            if (r < 0 || r >= size || c < 0 || c >= size) continue;
            const int next = r * size + c;
            if (parent[static_cast<std::size_t>(next)] != unvisited ||
                board[static_cast<std::size_t>(next)] != colour) {
                continue;
            }
            // Marked on entering the queue, not on leaving it, so a cell is queued at most once
            // and keeps its shortest link.
            parent[static_cast<std::size_t>(next)] = cell;
            queue.push_back(next);
        }
    }
    return {};
}

void hexCheckCell(int size, int cell)
{
    checkSize(size);
    if (cell < 0 || cell >= size * size) {
        throw ArgumentError("cell " + std::to_string(cell) + " is not on a hex board of size " + std::to_string(size));
    }
}

// The column gives the letter and the row the number, counted from 1: on size 11, cell 25 is
// column 3, row 2, so "d3". An invalid size or cell throws.
std::string hexCellName(int size, int cell)
{
    hexCheckCell(size, cell);
    std::string name(1, static_cast<char>('a' + cell % size));
    name += std::to_string(cell / size + 1);
    return name;
}

} // namespace kavo::hex
