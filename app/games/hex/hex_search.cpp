// The hex engine's Monte Carlo tree search: shape priors, RAVE selection, bridge-answering playouts.
#include "games/hex/hex_engine.h"

#include "base/seeded_random.h"
#include "games/hex/hex_position.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kavo::hex {
namespace {

// Picks a move by growing a tree of simulated games. search() empties the tree and expands the
// root; each round then copies the root board into the work arrays, descends with select() and
// playStone(), expands a leaf visited often enough, lets playout() fill the board and credits the
// result along the path. Nodes are indices into parallel arrays, and a node's children form one
// unbroken run. sample() reads the root's children as the last search left them, so it must follow
// a search.
constexpr int kPriorVisits = 6;
constexpr int kPriorAmafVisits = 12;
constexpr double kSavePrior = 0.9;
constexpr int kClockEvery = 32;

// The colours are 1 and 2, so 3 minus one gives the other. It holds for these two only: the empty
// value would give 3.
int opponentOf(int colour) { return kHexRed + kHexBlue - colour; }

} // namespace

// Grows all node arrays together by doubling, and existing nodes keep their indices. From an empty
// store, a need of 20000 goes 16384, 32768, and a budget of 30000 then cuts that to 30000. The
// doubling runs in 64 bits so that it cannot overflow.
void HexEngine::ensure(int needed)
{
    if (capacity_ >= needed) return;
    std::int64_t grown = std::max(2 * capacity_, 16384);
    while (grown < needed) grown *= 2;
    // Cut to the budget, but never below what is asked for.
    const int length = static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(grown, maxNodes_), needed));
    const auto size = static_cast<std::size_t>(length);
    nodeCell_.resize(size);
    nodeChildCount_.resize(size);
    nodeFirstChild_.resize(size);
    nodeVisits_.resize(size);
    nodeWins_.resize(size);
    nodeAmafVisits_.resize(size);
    nodeAmafWins_.resize(size);
    capacity_ = length;
}

// Takes the next index without checking room, so ensure() must come first. Every field is written
// because a new search only resets the count and leaves old values in the arrays.
int HexEngine::newNode(int cell)
{
    const int node = nodeCount_++;
    const auto at = static_cast<std::size_t>(node);
    nodeCell_[at] = static_cast<std::int16_t>(cell);
    nodeChildCount_[at] = 0;
    nodeFirstChild_[at] = -1;
    nodeVisits_[at] = 0;
    nodeWins_[at] = 0;
    nodeAmafVisits_[at] = 0;
    nodeAmafWins_[at] = 0;
    return node;
}

// Appends one child for each candidate and seeds its statistics from the shape around the cell as
// seen by `colour`, the side to move. `only` replaces the empty cells as the candidate list, which
// search() uses to restrict the root.
void HexEngine::expand(int node, int colour, int lastMove, const std::uint8_t* board, const int* empties,
                       int emptyCount, const std::vector<int>* only)
{
    const int candidates = only ? static_cast<int>(only->size()) : emptyCount;
    ensure(nodeCount_ + candidates);
    int firstSave = -1;
    int secondSave = -1;
    if (lastMove >= 0) {
        for (int d = 0; d < 6; ++d) {
            const int save = bridgePatternSave(board, lastMove, d, colour);
            if (save < 0) continue;
            if (firstSave < 0) {
                firstSave = save;
            } else {
                secondSave = save;
            }
        }
    }
    const int stones = cellCount_ - emptyCount;
    const int firstChild = nodeCount_;
    for (int k = 0; k < candidates; ++k) {
        const int h = only ? (*only)[static_cast<std::size_t>(k)] : empties[k];
        const auto child = static_cast<std::size_t>(newNode(h));
        // The prior is a guessed win rate. With one own and two opposing neighbours it becomes
        // 0.45 + 0.025 + 0.06 = 0.535.
        double prior = 0.45;
        bool touched = false;
        for (int d = 0; d < 6; ++d) {
            const int n = neighbour(h, d);
            if (n < 0 || board[n] == kHexEmpty) continue;
            touched = true;
            prior += board[n] == colour ? 0.025 : 0.03;
        }
        for (int d = 0; d < 6; ++d) {
            const int a = neighbour(h, d);
            const int b = neighbour(h, (d + 1) % 6);
            if (a < 0 || b < 0 || board[a] != kHexEmpty || board[b] != kHexEmpty) continue;
            // The cell two steps off through a or b. An own stone there forms a bridge with h,
            // which counts only while both linking cells are empty.
            const int far = neighbour(a, (d + 1) % 6);
            if (far >= 0 && board[far] == colour) {
                touched = true;
                prior += 0.06;
            }
        }
        const int row = h / size_;
        const int col = h % size_;
        const bool border = row == 0 || col == 0 || row == size_ - 1 || col == size_ - 1;
        // Edge cells are marked down only in the opening, on 11 x 11 while fewer than 22 stones
        // are down. On an empty board a corner gets 0.45 - 0.08 = 0.37, as the penalty for
        // isolation needs at least one stone.
        if (border && stones < 2 * size_) prior -= 0.08;
        if (!touched && stones > 0) prior -= 0.04;
        const double u = (h == firstSave || h == secondSave) ? kSavePrior : prior;
        // The prior enters as invented games: 0.45 counts as 2.7 wins in 6 visits and 5.4 in 12
        // AMAF visits. These also keep select() from dividing by zero, and later code subtracts
        // kPriorVisits to get the real visits.
        nodeVisits_[child] = kPriorVisits;
        nodeWins_[child] = static_cast<float>(kPriorVisits * u);
        nodeAmafVisits_[child] = kPriorAmafVisits;
        nodeAmafWins_[child] = static_cast<float>(kPriorAmafVisits * u);
    }
    nodeFirstChild_[static_cast<std::size_t>(node)] = candidates > 0 ? firstChild : -1;
    nodeChildCount_[static_cast<std::size_t>(node)] = static_cast<std::int16_t>(candidates);
}

// Returns the child of highest value, the earliest on a tie. The node must have children. A
// child's wins are those of the side that moves into it, so the parent's mover simply takes the
// maximum.
int HexEngine::select(int node) const
{
    const auto at = static_cast<std::size_t>(node);
    // The added 1 keeps the logarithm defined for the root, which starts with no visits of its
    // own.
    const double logVisits = std::log(static_cast<double>(nodeVisits_[at]) + 1.0);
    const int first = nodeFirstChild_[at];
    const int count = nodeChildCount_[at];
    int best = first;
    double bestValue = -1e9;
    for (int child = first; child < first + count; ++child) {
        const auto c = static_cast<std::size_t>(child);
        const double n = nodeVisits_[c];
        const double w = nodeWins_[c];
        const double a = nodeAmafVisits_[c];
        const double aw = nodeAmafWins_[c];
        // Weight of the AMAF rate against the child's own rate. A fresh child has 12 / (12 + 6 +
        // 0.08), about 0.66; at 900 visits of both kinds it is a third, so real results take over
        // as they gather.
        const double beta = a / (a + n + a * n / 900.0);
        const double value = (1.0 - beta) * w / n + beta * aw / a + 0.08 * std::sqrt(logVisits / n);
        if (value > bestValue) {
            bestValue = value;
            best = child;
        }
    }
    return best;
}

// Removes the cell from the list of empties in constant time, keeping workCells_, workEmpties_ and
// workSlot_ in step. The cell must be empty, since its slot is used as an index.
void HexEngine::playStone(int cell, int colour)
{
    workCells_[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(colour);
    // The list's last entry takes the removed cell's slot.
    const int slot = workSlot_[static_cast<std::size_t>(cell)];
    const int moved = workEmpties_[static_cast<std::size_t>(--workEmptyCount_)];
    workEmpties_[static_cast<std::size_t>(slot)] = moved;
    workSlot_[static_cast<std::size_t>(moved)] = slot;
    // This comes last on purpose: when the cell was itself the final entry, the line above has
    // just written its slot again.
    workSlot_[static_cast<std::size_t>(cell)] = -1;
}

// Searches depth first from red's stones in the top row. Raising the stamp makes all old marks
// stale without clearing them, and a cell is marked when pushed, so it enters the stack once at
// most.
bool HexEngine::redConnected()
{
    ++stamp_;
    int top = 0;
    for (int cell = 0; cell < size_; ++cell) {
        if (workCells_[static_cast<std::size_t>(cell)] != kHexRed) continue;
        marks_[static_cast<std::size_t>(cell)] = stamp_;
        stack_[static_cast<std::size_t>(top++)] = cell;
    }
    const int bottomRow = cellCount_ - size_;
    while (top > 0) {
        const int cell = stack_[static_cast<std::size_t>(--top)];
        if (cell >= bottomRow) return true;
        for (int d = 0; d < 6; ++d) {
            const int n = neighbour(cell, d);
            if (n < 0 || workCells_[static_cast<std::size_t>(n)] != kHexRed || marks_[static_cast<std::size_t>(n)] == stamp_) {
                continue;
            }
            marks_[static_cast<std::size_t>(n)] = stamp_;
            stack_[static_cast<std::size_t>(top++)] = n;
        }
    }
    return false;
}

// Fills the board to the last cell without testing for a win on the way, since later stones cannot
// undo a finished chain. The full board stays in workCells_, where search() reads who took each
// cell.
int HexEngine::playout(int colour, int lastMove)
{
    while (workEmptyCount_ > 0) {
        int cell = -1;
        if (lastMove >= 0) {
            int saves = 0;
            for (int d = 0; d < 6; ++d) {
                // If the last stone broke into one of this side's bridges, the answer that keeps
                // it joined is played before any random cell. A random number is drawn here only
                // to choose between several answers.
                const int save = bridgePatternSave(workCells_.data(), lastMove, d, colour);
                if (save >= 0) replyBuffer_[saves++] = save;
            }
            if (saves == 1) {
                cell = replyBuffer_[0];
            } else if (saves > 1) {
                cell = replyBuffer_[playoutRandom_.next() % static_cast<std::uint32_t>(saves)];
            }
        }
        if (cell < 0) cell = workEmpties_[static_cast<std::size_t>(playoutRandom_.next() % static_cast<std::uint32_t>(workEmptyCount_))];
        playStone(cell, colour);
        lastMove = cell;
        colour = opponentOf(colour);
    }
    // A full board always has exactly one winner.
    return redConnected() ? kHexRed : kHexBlue;
}

// Runs rounds until the playout budget or the time is spent. `colour` is to move at the root, and
// a negative `lastStone` means there is no stone to answer.
HexSearchResult HexEngine::search(int colour, int lastStone, std::int64_t playoutBudget, std::int64_t timeMs,
                                  const games::SearchStopper& stopwatch, const std::vector<int>* only)
{
    maxNodes_ = hexMaxNodes(playoutBudget, size_);
    ensure(std::min(maxNodes_, 65536));
    nodeCount_ = 0;
    newNode(-1);
    expand(0, colour, lastStone, rootCells_.data(), rootEmpties_.data(), rootEmptyCount_, only);

    std::int64_t rounds = 0;
    for (; rounds < playoutBudget; ++rounds) {
        // The clock is read every 32nd round, the first included. With no time left at the start,
        // no playout is made and the result rests on the priors alone.
        if (rounds % kClockEvery == 0 && stopwatch.elapsedMs() >= timeMs) break;
        std::memcpy(workCells_.data(), rootCells_.data(), rootCells_.size());
        std::memcpy(workEmpties_.data(), rootEmpties_.data(), rootEmpties_.size() * sizeof(int));
        std::memcpy(workSlot_.data(), rootSlot_.data(), rootSlot_.size() * sizeof(int));
        workEmptyCount_ = rootEmptyCount_;

        int node = 0;
        int toMove = colour;
        int lastMove = lastStone;
        int depth = 0;
        path_[0] = 0;
        // The colour stored for a step is the side to move at that node, not the side that moved
        // into it; the update after the playout relies on this.
        pathColour_[0] = static_cast<std::uint8_t>(colour);
        while (true) {
            const auto at = static_cast<std::size_t>(node);
            if (nodeChildCount_[at] == 0) {
                // The visits a leaf needs before it grows rise as the tree fills: 2 when nearly
                // empty, 10 at half the budget, 18 at the end. This saves nodes for the lines that
                // are visited most.
                const int threshold = static_cast<int>(2 + (16LL * nodeCount_) / maxNodes_);
                if (workEmptyCount_ == 0 || nodeVisits_[at] - kPriorVisits < threshold ||
                    nodeCount_ + workEmptyCount_ > maxNodes_) {
                    break;
                }
                ensure(nodeCount_ + workEmptyCount_);
                expand(node, toMove, lastMove, workCells_.data(), workEmpties_.data(), workEmptyCount_, nullptr);
                if (nodeChildCount_[at] == 0) break;
            }
            const int child = select(node);
            const int cell = nodeCell_[static_cast<std::size_t>(child)];
            playStone(cell, toMove);
            toMove = opponentOf(toMove);
            path_[static_cast<std::size_t>(++depth)] = child;
            pathColour_[static_cast<std::size_t>(depth)] = static_cast<std::uint8_t>(toMove);
            lastMove = cell;
            node = child;
        }

        const int winner = playout(toMove, lastMove);
        for (int k = 0; k <= depth; ++k) {
            const auto at = static_cast<std::size_t>(path_[static_cast<std::size_t>(k)]);
            const int mover = pathColour_[static_cast<std::size_t>(k)];
            nodeVisits_[at] += 1;
            // A win belongs to the side that moved into the node, the opponent of the side to move
            // there.
            if (winner == opponentOf(mover)) nodeWins_[at] += 1;
            const int first = nodeFirstChild_[at];
            const int count = nodeChildCount_[at];
            const float won = winner == mover ? 1.0f : 0.0f;
            for (int child = first; child < first + count; ++child) {
                const auto c = static_cast<std::size_t>(child);
                // The board is full and the child's cell was empty at this node, so its colour
                // tells who took it later in the round. Each child whose cell went to the mover
                // shares the result, whether or not it was the move chosen.
                if (workCells_[static_cast<std::size_t>(nodeCell_[c])] != mover) continue;
                nodeAmafVisits_[c] += 1;
                nodeAmafWins_[c] += won;
            }
        }
    }

    HexSearchResult result;
    result.playouts = rounds;
    const int first = nodeFirstChild_[0];
    const int count = nodeChildCount_[0];
    int best = -1;
    for (int child = first; child < first + count; ++child) {
        // The most visited child wins, not the one with the best rate, which could rest on a few
        // lucky games. The equal prior visits do not affect the order.
        if (best < 0 || nodeVisits_[static_cast<std::size_t>(child)] > nodeVisits_[static_cast<std::size_t>(best)]) {
            best = child;
        }
    }
    if (best >= 0) {
        const auto b = static_cast<std::size_t>(best);
        result.cell = nodeCell_[b];
        // The priors are still included: 60 wins in 94 real visits on a prior of 0.45 give 62.7 /
        // 100.
        result.winRate = nodeWins_[b] / nodeVisits_[b];
    }
    return result;
}

// Draws a root child with a chance that follows its real visits raised to 1 / temperature, which
// must be above zero. Visits of 30 and 10 give 75 and 25 percent at temperature 1, but 90 and 10
// at 0.5. Without any real visit there is no answer.
std::optional<int> HexEngine::sample(SeededRandom& random, double temperature) const
{
    if (nodeCount_ == 0) return std::nullopt;
    const int first = nodeFirstChild_[0];
    const int count = nodeChildCount_[0];
    if (count <= 0) return std::nullopt;
    std::vector<double> weights(static_cast<std::size_t>(count), 0.0);
    double total = 0;
    for (int k = 0; k < count; ++k) {
        const double played = nodeVisits_[static_cast<std::size_t>(first + k)] - kPriorVisits;
        if (played > 0) weights[static_cast<std::size_t>(k)] = std::pow(played, 1.0 / temperature);
        total += weights[static_cast<std::size_t>(k)];
    }
    if (total <= 0) return std::nullopt;
    double r = random.nextDouble() * total;
    for (int k = 0; k < count; ++k) {
        r -= weights[static_cast<std::size_t>(k)];
        if (r <= 0) return nodeCell_[static_cast<std::size_t>(first + k)];
    }
    // Rounding can leave a small remainder after the last weight, so the last child takes it.
    return nodeCell_[static_cast<std::size_t>(first + count - 1)];
}

} // namespace kavo::hex
