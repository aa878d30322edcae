// The go computer's Monte Carlo tree: expansion with tactical priors, RAVE selection and recording.
#include "games/go/go_search.h"

#include "games/go/go_patterns.h"
#include "games/go/go_position.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kavo::go {

namespace {

// The starting size of the node arrays; newNodes() enlarges them when a search needs more.
constexpr int kInitialNodes = 16384;
constexpr int kTimeCheckEvery = 32;

template <class T>
std::size_t searchAt(T index) { return static_cast<std::size_t>(index); }

} // namespace

// root_ holds the position searched and is copied into work_ for every playout, so playouts never
// have to be undone.
GoSearch::GoSearch(const GoPosition& position, kavo::games::GoPlayoutRng rng)
    : size_(position.size()), komi_(position.komi()), rng_(rng),
      root_(std::make_unique<GoPlayoutBoard>(position.size())),
      work_(std::make_unique<GoPlayoutBoard>(position.size())),
      probe_(std::make_unique<GoPlayoutBoard>(position.size())),
      probe2_(std::make_unique<GoPlayoutBoard>(position.size())), pat3_(goPattern3Table()),
      maxPlayout_(3 * position.size() * position.size())
{
    GoPlayoutBoard& root = *root_;
    const GoCells& board = position.board();
    for (int point = 0; point < size_ * size_; ++point)
        if (board[searchAt(point)] != kGoEmpty) root.place(root.cellOf(point), board[searchAt(point)]);
    root.toMove = position.toMove();
    // Cell 0 means "none" for the ko and the last move here, and a pass in the node and sequence
    // arrays.
    root.koCell = position.koPoint() < 0 ? 0 : root.cellOf(position.koPoint());
    root.lastMove = position.lastPoint() ? root.cellOf(*position.lastPoint()) : 0;
    int passes = 0;
    // Counts the passes at the end of the history, where a negative point is a pass. The descent
    // stops at two, so a preceding pass has to be known.
    for (auto it = position.history().rbegin(); it != position.history().rend() && it->point < 0; ++it) ++passes;
    root.passes = passes;

    const auto cells = searchAt(root.cellCount);
    // These arrays are indexed by the playout board's cells, not by 0..size² - 1 points; cellOf()
    // converts.
    ownership_.assign(cells, 0);
    owner_.assign(cells, 0);
    amafStamp_.assign(cells, 0);
    amafColour_.assign(cells, 0);
    seqMove_.assign(4 * cells, 0);
    seqColour_.assign(4 * cells, 0);
    grow(kInitialNodes);
}

// Hands out a run of consecutive nodes and returns the first index. Nodes are passed around as
// indices because growing may move the arrays: with 16384 full, the next request grows them to
// 32768.
int GoSearch::newNodes(int count)
{
    const int capacity = nodeCapacity();
    if (nodesUsed_ + count > capacity) grow(std::max(2 * capacity, nodesUsed_ + count + 1024));
    const int first = nodesUsed_;
    // run() starts over by setting nodesUsed_ to 0 without clearing, so old values are wiped here,
    // as nodes are handed out again.
    for (int i = first; i < first + count; ++i) {
        nodeMove_[searchAt(i)] = 0;
        nodeN_[searchAt(i)] = nodeW_[searchAt(i)] = raveN_[searchAt(i)] = raveW_[searchAt(i)] = realWins_[searchAt(i)] = 0;
        visits_[searchAt(i)] = 0;
        firstChild_[searchAt(i)] = -1;
        childCount_[searchAt(i)] = 0;
    }
    nodesUsed_ += count;
    return first;
}

void GoSearch::grow(int capacity)
{
    const auto n = searchAt(capacity);
    nodeMove_.resize(n);
    nodeN_.resize(n);
    nodeW_.resize(n);
    raveN_.resize(n);
    raveW_.resize(n);
    realWins_.resize(n);
    visits_.resize(n);
    firstChild_.resize(n, -1);
    childCount_.resize(n);
}

// Builds a fresh tree, then repeats four steps: descend by select(), perhaps expand the leaf, play
// to the end, record. The ownership sums are not reset and keep adding up over runs.
void GoSearch::run(int maxPlayouts, std::int64_t budgetMs, const kavo::games::SearchStopper& stopwatch)
{
    nodesUsed_ = 0;
    newNodes(1);
    // The root is expanded before the loop, so its children exist with their priors even if the
    // budget allows no playout.
    expand(0, *root_);
    const int limitDepth = 4 * size_ * size_ + 6;
    // The descent stops at a depth of 4 × size² + 6, and expanding a leaf adds one more step. On 9
    // lines that is 331, the last index of these 332 entries.
    std::vector<int> path(searchAt(4 * size_ * size_ + 8), 0);
    playoutsDone_ = 0;
    GoPlayoutBoard& work = *work_;
    auto step = [&](int& node, int& depth) {
        node = select(node);
        const int move = nodeMove_[searchAt(node)];
        // The move and its colour are stored before it is played, while toMove still names the
        // side making it. Entry depth is the move that leads to path[depth + 1].
        seqMove_[searchAt(depth)] = static_cast<std::uint16_t>(move);
        seqColour_[searchAt(depth)] = static_cast<std::uint8_t>(work.toMove);
        if (move != 0) {
            work.play(move);
        } else {
            work.pass();
        }
        path[searchAt(depth + 1)] = node;
        ++depth;
    };
    while (playoutsDone_ < maxPlayouts) {
        // The clock is read before every 32nd playout, the first included, so a spent budget stops
        // the loop at once and a running one may be exceeded by a few playouts.
        if (playoutsDone_ % kTimeCheckEvery == 0 && stopwatch.elapsedMs() >= budgetMs) break;
        work.copyFrom(*root_);
        path[0] = 0;
        int depth = 0;
        int node = 0;
        while (firstChild_[searchAt(node)] >= 0 && work.passes < 2 && depth < limitDepth) step(node, depth);
        // A leaf gets children only after enough visits; until then it is played out directly,
        // which saves nodes on lines seldom visited. After expanding, one child is entered in the
        // same playout.
        if (work.passes < 2 && firstChild_[searchAt(node)] < 0 && visits_[searchAt(node)] >= expandAt(depth)) {
            expand(node, work);
            step(node, depth);
        }
        const int end = playout(work, depth);
        // Black's share of the win: a tie on a whole-number komi is half a win for each side.
        const double margin = work.playoutScore(owner_.data()) - komi_;
        record(path, depth, end, margin > 0 ? 1.0 : margin < 0 ? 0.0 : 0.5);
        addOwnership();
        ++playoutsDone_;
    }
}

// Samples ownership without a tree, playing straight from the root. The passes are cleared for
// good, so that a position ending in two passes can still be played on.
std::vector<float> GoSearch::ownershipRun(int count, const kavo::games::NowMs& now)
{
    root_->passes = 0;
    const std::int64_t start = now();
    for (int i = 0; i < count; ++i) {
        // The clock counts only from the 64th sample on, so the map rests on at least 64 samples
        // if count allows that many.
        if (i % kTimeCheckEvery == 0 && i >= 64 && now() - start >= 2500) break;
        work_->copyFrom(*root_);
        playout(*work_, 0);
        (void)work_->playoutScore(owner_.data());
        addOwnership();
    }
    return ownershipMap();
}

void GoSearch::addOwnership()
{
    ++ownershipSamples_;
    const GoPlayoutBoard& board = *root_;
    // Rows and columns start at 1 on the padded board, so the border cells are left out.
    for (int row = 1; row <= size_; ++row)
        for (int cell = row * board.stride + 1; cell <= row * board.stride + size_; ++cell)
            ownership_[searchAt(cell)] += owner_[searchAt(cell)];
}

std::vector<float> GoSearch::ownershipMap() const
{
    std::vector<float> map(searchAt(size_ * size_), 0.0f);
    // Without samples the map is all zeros, which also avoids dividing by zero.
    if (ownershipSamples_ == 0) return map;
    for (int point = 0; point < size_ * size_; ++point)
        map[searchAt(point)] = static_cast<float>(ownership_[searchAt(root_->cellOf(point))]) / static_cast<float>(ownershipSamples_);
    return map;
}

// Gathers the legal moves that don't fill an own eye and gives each a child with a prior. The
// children lie side by side, as select(), record() and rootChildren() walk them by first index and
// count.
void GoSearch::expand(int node, GoPlayoutBoard& board)
{
    const int c = board.toMove;
    std::array<std::uint16_t, kGoMaxCells> all{};
    std::array<std::uint16_t, kGoMaxCells> kept{};
    int allCount = 0;
    int keptCount = 0;
    for (int i = 0; i < board.emptyCount; ++i) {
        const int cell = board.emptyList[searchAt(i)];
        if (!board.isLegal(cell) || board.isOwnEye(cell, c)) continue;
        all[searchAt(allCount++)] = static_cast<std::uint16_t>(cell);
        // Self-atari of a chain of six stones or more is dropped.
        if (board.libsAfter(cell, c, libBuf_.data(), 2, sizeOut_) > 1 || sizeOut_ < 6)
            kept[searchAt(keptCount++)] = static_cast<std::uint16_t>(cell);
    }
    // If every legal move is a large self-atari, all of them are kept; otherwise the position
    // would wrongly look like one where only a pass is left.
    const std::array<std::uint16_t, kGoMaxCells>& moves = keptCount > 0 ? kept : all;
    const int count = keptCount > 0 ? keptCount : allCount;
    if (count == 0) {
        // A pass is only searched when no other move exists.
        const int child = newNodes(1);
        // newNodes() left the move at 0, a pass. 5 wins in 10 games is the same even start prior()
        // uses.
        nodeN_[searchAt(child)] = 10;
        nodeW_[searchAt(child)] = 5;
        firstChild_[searchAt(node)] = child;
        childCount_[searchAt(node)] = 1;
        return;
    }
    const int first = newNodes(count);
    for (int i = 0; i < count; ++i) {
        nodeMove_[searchAt(first + i)] = moves[searchAt(i)];
        prior(first + i, board, moves[searchAt(i)], c);
    }
    firstChild_[searchAt(node)] = first;
    childCount_[searchAt(node)] = count;
}

// Expresses advice as imagined games. Starting at 5 of 10, bonus() adds games that are all won,
// while a bare n += adds lost ones. A lone bonus of 15 gives 20 of 25, or 0.8.
void GoSearch::prior(int child, GoPlayoutBoard& board, int cell, int c)
{
    double n = 10;
    double w = 5;
    auto bonus = [&](double amount) {
        n += amount;
        w += amount;
    };
    const int other = 3 - c;
    for (int d : board.dir4) {
        const int next = cell + d;
        const int nc = board.colour[searchAt(next)];
        if (nc == other) {
            const int head = board.chainHead[searchAt(next)];
            const bool single = board.chainSize[searchAt(head)] == 1;
            // A chain in atari can be taken at once; one with two liberties counts only if the
            // ladder after this atari works. Neighbours are judged one by one, so a chain touched
            // on two sides is credited twice.
            if (board.inAtari(head)) {
                bonus(single ? 15 : 30);
            } else if (libCount(board, next, 3) == 2 && ladderAfterAtari(board, cell, next, c)) {
                bonus(single ? 30 : 60);
            }
        } else if (nc == c && board.inAtari(board.chainHead[searchAt(next)])) {
            // Judges saving an own chain by its liberties after the move: three or more earn 30,
            // two earn 15 unless a ladder still catches it, which costs 10. With one or none the
            // self-atari test below applies.
            const int libs = board.libsAfter(cell, c, libBuf_.data(), 3, sizeOut_);
            if (libs == 3) {
                bonus(30);
            } else if (libs == 2) {
                if (ladderAfterExtend(board, cell, c)) {
                    n += 10;
                } else {
                    bonus(15);
                }
            }
        }
    }
    // Smaller self-ataris passed expand() and are marked down here. From 5 of 10, a chain of three
    // or more falls to 5 of 50, or 0.1.
    if (board.libsAfter(cell, c, libBuf_.data(), 2, sizeOut_) <= 1) n += sizeOut_ < 3 ? 10 : 40;
    if (pat3_[searchAt(board.patternCode(cell))] != 0) bonus(10);
    if (board.lastMove != 0) {
        const int s = board.stride;
        // Rows plus columns between the two cells; the padding shifts both alike and cancels out.
        const int distance = std::abs(cell / s - board.lastMove / s) + std::abs(cell % s - board.lastMove % s);
        if (distance == 1) bonus(24);
        else if (distance == 2) bonus(22);
        else if (distance == 3) bonus(8);
    }
    // Distance from the edge matters only in open areas. The outer two lines (0 and 1) are marked
    // down and the third (2) is favoured.
    if (emptyAround(board, cell)) {
        const int row = cell / board.stride - 1;
        const int col = cell % board.stride - 1;
        const int line = std::min({row, col, size_ - 1 - row, size_ - 1 - col});
        if (line <= 1) n += 10;
        else if (line == 2) bonus(10);
    }
    nodeN_[searchAt(child)] = n;
    nodeW_[searchAt(child)] = w;
}

// Looks at the diamond of cells within three steps, rows and columns added, the cell itself
// included. The reach shrinks from 3 in the middle row to 0 at the tips; parts off the board are
// skipped.
bool GoSearch::emptyAround(const GoPlayoutBoard& board, int cell) const noexcept
{
    const int row = cell / board.stride - 1;
    const int col = cell % board.stride - 1;
    for (int dr = -3; dr <= 3; ++dr) {
        const int reach = 3 - std::abs(dr);
        for (int dc = -reach; dc <= reach; ++dc) {
            const int r = row + dr;
            const int k = col + dc;
            if (r < 0 || k < 0 || r >= size_ || k >= size_) continue;
            const int colour = board.colour[searchAt(board.stride * (r + 1) + k + 1)];
            if (colour == kGoBlack || colour == kGoWhite) return false;
        }
    }
    return true;
}

// Picks the child with the best value for the side to move. The node must have children, and their
// priors keep nodeN_ above zero for the division.
int GoSearch::select(int node) const
{
    const double logVisits = exploration_ > 0 ? std::log(static_cast<double>(visits_[searchAt(node)]) + 1) : 0;
    const int first = firstChild_[searchAt(node)];
    double best = -1e9;
    int chosen = first;
    for (int i = first; i < first + childCount_[searchAt(node)]; ++i) {
        double q = nodeW_[searchAt(i)] / nodeN_[searchAt(i)];
        const double rn = raveN_[searchAt(i)];
        if (rn > 0) {
            const double n = nodeN_[searchAt(i)];
            // The RAVE share shrinks as real games gather. Were the equivalence 100, with rn and n
            // both 100, beta would be 100 / (100 + 100 + 100), a third; at n = 0 it is 1.
            const double beta = rn / (rn + n + n * rn / raveEquivalence_);
            q = beta * raveW_[searchAt(i)] / rn + (1 - beta) * q;
        }
        // Exploration uses real visits, not the prior's imagined games; the + 1 keeps an unvisited
        // child from dividing by zero.
        const double value = exploration_ > 0 ? q + exploration_ * std::sqrt(logVisits / (visits_[searchAt(i)] + 1)) : q;
        // Strictly greater, so equal values go to the earliest child.
        if (value > best) {
            best = value;
            chosen = i;
        }
    }
    return chosen;
}

// Feeds one result back in two passes: real statistics along the path, then RAVE statistics for
// the children of the nodes passed.
void GoSearch::record(const std::vector<int>& path, int depth, int end, double blackShare)
{
    auto won = [blackShare](int colour) { return colour == kGoBlack ? blackShare : 1 - blackShare; };
    for (int j = 1; j <= depth; ++j) {
        const auto node = searchAt(path[searchAt(j)]);
        ++visits_[node];
        nodeN_[node] += 1;
        // A node is credited from the view of the side that moved into it, one entry earlier in
        // the sequence. This is why select() can maximise at every level without switching sides.
        const double share = won(seqColour_[searchAt(j - 1)]);
        nodeW_[node] += share;
        realWins_[node] += share;
    }
    ++visits_[0];
    // A new number makes all older stamps stale, which spares clearing the arrays after each
    // playout.
    const int generation = ++amafGeneration_;
    // Runs backwards so that earlier plays overwrite later ones. At step i the arrays then name
    // whoever plays first on each cell from move i on, move i included.
    for (int i = end - 1; i >= 0; --i) {
        const int move = seqMove_[searchAt(i)];
        if (move != 0) {
            amafStamp_[searchAt(move)] = generation;
            amafColour_[searchAt(move)] = seqColour_[searchAt(i)];
        }
        // Beyond depth the moves belong to the playout and have no path entry; the depth test must
        // come first to keep the index within the path.
        if (i > depth || firstChild_[searchAt(path[searchAt(i)])] < 0) continue;
        // Children are credited with every later first play of the side to move on their cell.
        const int side = seqColour_[searchAt(i)];
        const double sideShare = won(side);
        const int parent = path[searchAt(i)];
        const int first = firstChild_[searchAt(parent)];
        for (int child = first; child < first + childCount_[searchAt(parent)]; ++child) {
            const int cell = nodeMove_[searchAt(child)];
            // Skips a pass, a cell not played from here on, and a cell the opponent took first.
            if (cell == 0 || amafStamp_[searchAt(cell)] != generation || amafColour_[searchAt(cell)] != side) continue;
            raveN_[searchAt(child)] += 1;
            raveW_[searchAt(child)] += sideShare;
        }
    }
}

// Empty until run() has expanded the root. nodeN_ and nodeW_ include the prior, visits_ only real
// playouts.
std::vector<GoSearch::Child> GoSearch::rootChildren() const
{
    std::vector<Child> children;
    if (nodesUsed_ == 0 || firstChild_[0] < 0) return children;
    for (int i = firstChild_[0]; i < firstChild_[0] + childCount_[0]; ++i)
        children.push_back(Child{nodeMove_[searchAt(i)], visits_[searchAt(i)], nodeN_[searchAt(i)], nodeW_[searchAt(i)]});
    return children;
}

// Borrows the next free node to run prior() and gives it back by lowering nodesUsed_, so the tree
// keeps its shape. Whether the cell is a legal move is not checked here.
std::pair<double, double> GoSearch::rootPrior(int cell)
{
    const int child = newNodes(1);
    prior(child, *root_, cell, root_->toMove);
    const std::pair<double, double> result{nodeN_[searchAt(child)], nodeW_[searchAt(child)]};
    --nodesUsed_;
    return result;
}

} // namespace kavo::go
