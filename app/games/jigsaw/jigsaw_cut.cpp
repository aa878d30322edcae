// The seeded cut: every device that knows rows, cols, seed and the rotate flag draws the same numbers.
#include "games/jigsaw/jigsaw_cut.h"

#include "base/errors.h"
#include "games/jigsaw/jigsaw_rng.h"

#include <functional>
#include <utility>

namespace kavo::jigsaw {

namespace {

using Place = std::function<JigsawPoint(JigsawPoint)>;

// A seam point with n turned to the tab's side, then placed on the piece's side.
JigsawPoint placed(const Place& place, const JigsawEdge& edge, JigsawPoint p)
{
    // The sign mirrors only the distance across the seam: a tab point at 210 becomes -210 for sign
    // -1, while the position along it stays.
    return place({p.x, p.y * edge.sign});
}

void drawForwards(JigsawPath& path, const std::optional<JigsawEdge>& edge, const Place& place)
{
    // No seam means the outer border of the puzzle: a straight side to the same end point a seam
    // would reach.
    if (!edge) {
        path.lineTo(place({1000, 0}));
        return;
    }
    for (const JigsawSegment& s : edge->segments())
        path.cubicTo(placed(place, *edge, s.control1), placed(place, *edge, s.control2), placed(place, *edge, s.end));
}

// Walks the segments from the last to the first, each ending at the previous one's end.
void drawBackwards(JigsawPath& path, const std::optional<JigsawEdge>& edge, const Place& place)
{
    if (!edge) {
        path.lineTo(place({0, 0}));
        return;
    }
    const auto segments = edge->segments();
    // A cubic is reversed by swapping its control points and ending at its start; segment 0 starts
    // at (0, 0). Both neighbours therefore trace exactly the same curve, one in each direction.
    for (int k = 5; k >= 0; --k) {
        const JigsawPoint start = k > 0 ? segments[k - 1].end : JigsawPoint{0, 0};
        const JigsawSegment& s = segments[k];
        path.cubicTo(placed(place, *edge, s.control2), placed(place, *edge, s.control1), placed(place, *edge, start));
    }
}

template <class List>
std::string joined(const List& values)
{
    std::string out;
    for (const auto v : values) {
        if (!out.empty()) out += ',';
        out += std::to_string(v);
    }
    return out;
}

} // namespace

JigsawCut::JigsawCut(int rows, int cols, std::uint64_t seed, bool rotate)
    : rows_(rows), cols_(cols), seed_(static_cast<std::uint32_t>(seed)), rotate_(rotate)
{
    // Checked before the sizes below are computed, since cols - 1 or rows - 1 could otherwise be
    // negative and turn into a huge reserve.
    if (rows < 1 || cols < 1) throw ArgumentError("A cut needs at least one row and one column");
    JigsawRng rng(seed);
    rightEdges_.reserve(static_cast<std::size_t>(rows) * (cols - 1));
    // Right seams are drawn row by row before the bottom seams. This order fixes which random
    // numbers each seam gets, so changing it changes the cut of every seed. A 2 x 3 cut has 4
    // right and 3 bottom seams.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) rightEdges_.push_back(JigsawEdge::draw(rng));
    bottomEdges_.reserve(static_cast<std::size_t>(rows - 1) * cols);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c < cols; ++c) bottomEdges_.push_back(JigsawEdge::draw(rng));

    const int n = count();
    order_.resize(n);
    for (int i = 0; i < n; ++i) order_[i] = i;
    // A Fisher-Yates shuffle from the end: with 6 pieces the first draw is taken modulo 6, the
    // last modulo 2. A single piece draws nothing.
    for (int i = n - 1; i >= 1; --i) {
        const auto j = static_cast<int>(rng.next() % static_cast<std::uint32_t>(i + 1));
        std::swap(order_[i], order_[j]);
    }
    // Without rotation nothing more is drawn, so the flag changes only the rotations.
    rotations_.assign(n, 0);
    // The low two bits give 0 to 3 quarter turns.
    if (rotate_)
        for (int i = 0; i < n; ++i) rotations_[i] = static_cast<int>(rng.next() & 3u);
    outlines_.resize(n);
}

std::vector<JigsawEdge> JigsawCut::edges() const
{
    std::vector<JigsawEdge> all = rightEdges_;
    all.insert(all.end(), bottomEdges_.begin(), bottomEdges_.end());
    return all;
}

std::optional<JigsawEdge> JigsawCut::leftOf(int row, int col) const
{
    if (col <= 0) return std::nullopt;
    // The left seam is the right seam of the piece before: with 3 columns, (1, 2) reads index 1 *
    // 2 + 2 - 1 = 3. The row isn't checked here.
    return rightEdges_[row * (cols_ - 1) + col - 1];
}

std::optional<JigsawEdge> JigsawCut::aboveOf(int row, int col) const
{
    if (row <= 0) return std::nullopt;
    // The bottom seam of the piece above: with 3 columns, (1, 2) reads index 2.
    return bottomEdges_[(row - 1) * cols_ + col];
}

const JigsawPath& JigsawCut::outline(int piece) const
{
    if (piece < 0 || piece >= count()) throw ArgumentError("No such piece: " + std::to_string(piece));
    auto& cached = outlines_[piece];
    // A const call may write this slot, so it isn't a pure read. The reference returned lives as
    // long as a cut that holds the outline.
    if (!cached) cached = std::make_shared<const JigsawPath>(buildOutline(piece));
    return *cached;
}

JigsawPath JigsawCut::buildOutline(int piece) const
{
    const int row = piece / cols_;
    const int col = piece % cols_;
    const std::optional<JigsawEdge> right =
        col < cols_ - 1 ? std::optional<JigsawEdge>(rightEdges_[row * (cols_ - 1) + col]) : std::nullopt;
    const std::optional<JigsawEdge> bottom =
        row < rows_ - 1 ? std::optional<JigsawEdge>(bottomEdges_[row * cols_ + col]) : std::nullopt;

    JigsawPath path;
    path.moveTo({0, 0});
    // Clockwise, each side starts where the last one ended: top and right run forwards, bottom and
    // left backwards. The functions map seam coordinates to the side; for the right one (500, 210)
    // becomes (1210, 500), a bulge into the neighbour.
    drawForwards(path, aboveOf(row, col), [](JigsawPoint p) { return p; });
    drawForwards(path, right, [](JigsawPoint p) { return JigsawPoint{1000 + p.y, p.x}; });
    drawBackwards(path, bottom, [](JigsawPoint p) { return JigsawPoint{p.x, 1000 + p.y}; });
    drawBackwards(path, leftOf(row, col), [](JigsawPoint p) { return JigsawPoint{p.y, p.x}; });
    path.close();
    return path;
}

std::string JigsawCut::hashInput() const
{
    std::string text = "jigsaw-cut-v1|" + std::to_string(rows_) + "|" + std::to_string(cols_) + "|" + std::to_string(seed_) + "|";
    // Each seam is followed by a semicolon, the last one too; a 1 x 1 cut leaves this part empty.
    for (const JigsawEdge& edge : edges()) text += edge.text() + ";";
    text += "|" + joined(order_) + "|";
    // The dash keeps a cut without rotation apart from one whose drawn turns all happen to be 0.
    text += rotate_ ? joined(rotations_) : std::string("-");
    return text;
}

} // namespace kavo::jigsaw
