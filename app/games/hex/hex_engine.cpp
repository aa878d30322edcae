// The hex engine's board: neighbour table, root board and empty list, winning cells and bridge saves.
#include "games/hex/hex_engine.h"

#include "base/seeded_random.h"
#include "games/hex/hex_position.h"

#include <algorithm>

namespace kavo::hex {
namespace {

// Builds the lookup tables of a hex board and answers tactical questions about one loaded
// position. The constructor turns the six directions into a flat neighbour table, with negative
// markers for steps off the board, and leaves the root board empty until load copies a position
// in. Winning cells come from two flood fills, one from each of a colour's edges. Bridge saves
// come from matching a pattern around the opponent's stone and dropping the pairs whose ends are
// already joined. These finders only read the root board and keep their working lists local to the
// call.
struct EngineOffset {
    int row;
    int col;
};

// Consecutive directions (5 and 0 included) point to cells adjacent to each other.
constexpr EngineOffset kDirections[6] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {1, -1}, {0, -1}};

// Off-board neighbour markers: across a red edge (top or bottom) or a blue edge (left or right).
constexpr int kRedEdge = -1;
constexpr int kBlueEdge = -2;

// Takes one draw from the caller's generator. The low bit is set so that the seed is never zero, a
// state a xorshift generator cannot leave.
std::uint32_t playoutSeed(SeededRandom& random)
{
    return static_cast<std::uint32_t>(random.nextInt(2147483647)) | 1u;
}

} // namespace

int hexMaxNodes(std::int64_t playoutBudget, int size)
{
    const std::int64_t cells = static_cast<std::int64_t>(size) * size;
    // The level without a playout bound asks for 2^30 playouts: the product needs 64 bits.
    const std::int64_t wanted = std::max<std::int64_t>(playoutBudget, 0) * (cells + 8) / 2;
    // A budget of 1000 on size 11 gives 1000 x 129 / 2 = 64500, while a zero or negative one ends
    // at 4096. The upper bound also keeps the narrowing to int lossless.
    return static_cast<int>(std::clamp<std::int64_t>(wanted, 4096, 800000));
}

HexEngine::HexEngine(int size, SeededRandom& random)
    : size_(size), cellCount_(size * size), playoutRandom_(playoutSeed(random))
{
    neighbours_.assign(static_cast<std::size_t>(cellCount_ * 6), 0);
    for (int cell = 0; cell < cellCount_; ++cell) {
        const int row = cell / size_;
        const int col = cell % size_;
        for (int d = 0; d < 6; ++d) {
            const int r = row + kDirections[d].row;
            const int c = col + kDirections[d].col;
            int value = r * size_ + c;
            if (r < 0 || r >= size_) {
                // The row is tested first, so a step off both edges counts as red: on size 11,
                // direction 1 from cell 10 leads to row -1, column 11.
                value = kRedEdge;
            } else if (c < 0 || c >= size_) {
                value = kBlueEdge;
            }
            neighbours_[static_cast<std::size_t>(cell * 6 + d)] = value;
        }
    }
    const auto cells = static_cast<std::size_t>(cellCount_);
    rootCells_.assign(cells, kHexEmpty);
    rootEmpties_.assign(cells, 0);
    rootSlot_.assign(cells, -1);
    workCells_.assign(cells, kHexEmpty);
    workEmpties_.assign(cells, 0);
    workSlot_.assign(cells, -1);
    stack_.assign(cells, 0);
    marks_.assign(cells, 0);
    path_.assign(cells + 2, 0);
    pathColour_.assign(cells + 2, 0);
}

// The position must have the size given to the constructor, which sized the arrays. rootEmpties_
// and rootSlot_ are inverses: with only cells 0 and 2 empty, the list starts 0, 2 and their slots
// are 0 and 1, while filled cells hold -1. Entries past rootEmptyCount_ carry no meaning.
void HexEngine::load(const HexPosition& position)
{
    std::copy(position.cells().begin(), position.cells().end(), rootCells_.begin());
    rootEmptyCount_ = 0;
    for (int cell = 0; cell < cellCount_; ++cell) {
        if (rootCells_[static_cast<std::size_t>(cell)] != kHexEmpty) {
            rootSlot_[static_cast<std::size_t>(cell)] = -1;
        } else {
            rootSlot_[static_cast<std::size_t>(cell)] = rootEmptyCount_;
            rootEmpties_[static_cast<std::size_t>(rootEmptyCount_++)] = cell;
        }
    }
}

bool HexEngine::onEdge(int cell, int colour, bool firstEdge) const
{
    // Red's edges are rows and blue's are columns: on size 11, cell 115 is row 10, column 5, so it
    // lies on red's second edge and on neither of blue's.
    const int line = colour == kHexRed ? cell / size_ : cell % size_;
    return line == (firstEdge ? 0 : size_ - 1);
}

void HexEngine::reach(int colour, bool firstEdge, std::vector<std::uint8_t>& marked) const
{
    marked.assign(static_cast<std::size_t>(cellCount_), 0);
    std::vector<int> pending;
    for (int cell = 0; cell < cellCount_; ++cell) {
        if (rootCells_[static_cast<std::size_t>(cell)] == colour && onEdge(cell, colour, firstEdge)) {
            // Cells are marked when pushed, not when popped, so none enters the list twice.
            marked[static_cast<std::size_t>(cell)] = 1;
            pending.push_back(cell);
        }
    }
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        for (int d = 0; d < 6; ++d) {
            const int next = neighbour(cell, d);
            if (next < 0 || marked[static_cast<std::size_t>(next)] ||
                rootCells_[static_cast<std::size_t>(next)] != colour) {
                continue;
            }
            marked[static_cast<std::size_t>(next)] = 1;
            pending.push_back(next);
        }
    }
}

std::vector<int> HexEngine::winningCells(int colour) const
{
    std::vector<std::uint8_t> fromFirst;
    std::vector<std::uint8_t> fromSecond;
    reach(colour, true, fromFirst);
    reach(colour, false, fromSecond);
    std::vector<int> winning;
    for (int cell = 0; cell < cellCount_; ++cell) {
        if (rootCells_[static_cast<std::size_t>(cell)] != kHexEmpty) continue;
        // An empty cell on an edge touches it without the help of a stone; otherwise a neighbour
        // from that edge's flood fill is needed.
        bool first = onEdge(cell, colour, true);
        bool second = onEdge(cell, colour, false);
        for (int d = 0; d < 6; ++d) {
            const int next = neighbour(cell, d);
            if (next < 0) continue;
            first = first || fromFirst[static_cast<std::size_t>(next)];
            second = second || fromSecond[static_cast<std::size_t>(next)];
        }
        if (first && second) winning.push_back(cell);
    }
    return winning;
}

// Reads three consecutive neighbours of q as end, save, end. On size 11, q = 60 and direction 0
// give x = 49, c = 50 and y = 61: both ends touch q and c, so with q taken only c still links
// them. One end may be the colour's own edge instead of a stone, but not both, because joined
// needs an end on the board.
int HexEngine::bridgePatternSave(const std::uint8_t* board, int q, int direction, int colour) const
{
    const int x = neighbour(q, direction);
    const int c = neighbour(q, (direction + 1) % 6);
    const int y = neighbour(q, (direction + 2) % 6);
    if (c < 0 || board[c] != kHexEmpty) return -1;
    if (x < 0 && y < 0) return -1;
    const int ownEdge = colour == kHexRed ? kRedEdge : kBlueEdge;
    const auto belongs = [&](int end) { return end >= 0 ? board[end] == colour : end == ownEdge; };
    return belongs(x) && belongs(y) ? c : -1;
}

// Numbers the colour's connected groups from 0 in order of their lowest cell; other cells get -1.
// Two stones are connected exactly when their numbers match.
std::vector<int> HexEngine::groups(int colour) const
{
    std::vector<int> group(static_cast<std::size_t>(cellCount_), -1);
    int next = 0;
    std::vector<int> pending;
    for (int cell = 0; cell < cellCount_; ++cell) {
        if (rootCells_[static_cast<std::size_t>(cell)] != colour || group[static_cast<std::size_t>(cell)] >= 0) continue;
        group[static_cast<std::size_t>(cell)] = next;
        pending.push_back(cell);
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            for (int d = 0; d < 6; ++d) {
                const int n = neighbour(at, d);
                if (n < 0 || group[static_cast<std::size_t>(n)] >= 0 || rootCells_[static_cast<std::size_t>(n)] != colour) {
                    continue;
                }
                group[static_cast<std::size_t>(n)] = next;
                pending.push_back(n);
            }
        }
        ++next;
    }
    return group;
}

bool HexEngine::joined(const std::vector<int>& group, int q, int direction, int x, int y, int colour) const
{
    if (x >= 0 && y >= 0) return group[static_cast<std::size_t>(x)] == group[static_cast<std::size_t>(y)];
    // One end is the colour's edge: which one follows from q's line and the off-board step.
    const int offDirection = x < 0 ? direction : (direction + 2) % 6;
    const int onBoard = x < 0 ? y : x;
    // For red on size 11, stepping up from row 0 gives -1, the first edge, and stepping down from
    // row 10 gives 11, the second.
    const int line = colour == kHexRed ? q / size_ + kDirections[offDirection].row
                                       : q % size_ + kDirections[offDirection].col;
    const bool firstEdge = line < 0;
    const int wanted = group[static_cast<std::size_t>(onBoard)];
    for (int cell = 0; cell < cellCount_; ++cell) {
        if (group[static_cast<std::size_t>(cell)] == wanted && onEdge(cell, colour, firstEdge)) return true;
    }
    return false;
}

std::vector<int> HexEngine::bridgeSaves(int cell, int colour) const
{
    std::vector<int> saves;
    const int opponent = kHexRed + kHexBlue - colour;
    // This also covers a cell of -1, for which the list stays empty.
    if (cell < 0 || cell >= cellCount_ || rootCells_[static_cast<std::size_t>(cell)] != opponent) return saves;
    const std::vector<int> group = groups(colour);
    for (int d = 0; d < 6; ++d) {
        const int save = bridgePatternSave(rootCells_.data(), cell, d, colour);
        if (save < 0) continue;
        const int x = neighbour(cell, d);
        const int y = neighbour(cell, (d + 2) % 6);
        // Ends that are connected some other way lose nothing by the intrusion, so no reply is
        // called for.
        if (joined(group, cell, d, x, y, colour)) continue;
        if (std::find(saves.begin(), saves.end(), save) == saves.end()) saves.push_back(save);
    }
    return saves;
}

} // namespace kavo::hex
