// The go rules engine: captures, simple ko, suicide, handicap and the plain-board helpers.
#include "games/go/go_position.h"

#include "base/errors.h"

#include <algorithm>
#include <cctype>

namespace kavo::go {

namespace {

constexpr const char* kColumnLetters = "ABCDEFGHJKLMNOPQRST";

std::size_t at(int point) { return static_cast<std::size_t>(point); }

bool contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void checkBoard(const GoCells& board, int size)
{
    goCheckSize(size);
    if (static_cast<int>(board.size()) != size * size)
        throw ArgumentError("a board of " + std::to_string(size) + " lines needs " + std::to_string(size * size) +
                            " points, not " + std::to_string(board.size()));
}

// Puts the stone on the point and empties every neighbouring opponent group left without a liberty (a
// group met again through a second neighbour is already gone); the captured points in removal order.
std::vector<int> placeAndCapture(GoCells& board, int size, int point, int stone)
{
    // The stone goes down before the neighbours are examined, so that its point no longer counts
    // as their liberty.
    board[at(point)] = static_cast<std::uint8_t>(stone);
    std::vector<int> captured;
    for (int next : goNeighbours(size, point)) {
        if (board[at(next)] != goOther(stone)) continue;
        const GoGroup group = goGroupAt(board, size, next);
        if (!group.liberties.empty()) continue;
        for (int s : group.stones) {
            board[at(s)] = kGoEmpty;
            captured.push_back(s);
        }
    }
    return captured;
}

} // namespace

void goCheckSize(int size)
{
    if (size < kGoMinSize || size > kGoMaxSize)
        throw ArgumentError("a go board has 2 to 19 lines, not " + std::to_string(size));
}

// The row and column tests keep neighbours from wrapping round the edge. On 9 lines point 8 ends
// the top row and point 9 starts the next; they are consecutive numbers but not neighbours, so
// point 8 yields only 17 and 7.
std::vector<int> goNeighbours(int size, int point)
{
    std::vector<int> result;
    result.reserve(4);
    const int row = point / size;
    const int col = point % size;
    if (row > 0) result.push_back(point - size);
    if (row < size - 1) result.push_back(point + size);
    if (col > 0) result.push_back(point - 1);
    if (col < size - 1) result.push_back(point + 1);
    return result;
}

// For an empty point the group is that point alone, with its empty neighbours as liberties,
// because the empty test comes before the colour test.
GoGroup goGroupAt(const GoCells& board, int size, int point)
{
    GoGroup group;
    const int colour = board[at(point)];
    std::vector<bool> seen(board.size(), false);
    group.stones.push_back(point);
    seen[at(point)] = true;
    // The stones list doubles as the search queue. It grows inside the loop, so it is walked by
    // index; iterators could be invalidated by push_back.
    for (std::size_t i = 0; i < group.stones.size(); ++i) {
        for (int next : goNeighbours(size, group.stones[i])) {
            const int c = board[at(next)];
            if (c == kGoEmpty) {
                if (!contains(group.liberties, next)) group.liberties.push_back(next);
            } else if (c == colour && !seen[at(next)]) {
                seen[at(next)] = true;
                group.stones.push_back(next);
            }
        }
    }
    return group;
}

// Works on the board before the stone is placed: point is empty and adjacent, so a neighbouring
// group with exactly one liberty has it there and would be taken. A group of three touching point
// on two sides adds 3, not 6, thanks to counted.
int goCapturesAt(const GoCells& board, int size, int point, int colour)
{
    const int other = goOther(colour);
    std::vector<bool> counted(board.size(), false);
    int total = 0;
    for (int next : goNeighbours(size, point)) {
        if (board[at(next)] != other || counted[at(next)]) continue;
        const GoGroup group = goGroupAt(board, size, next);
        for (int stone : group.stones) counted[at(stone)] = true;
        if (group.liberties.size() == 1) total += static_cast<int>(group.stones.size());
    }
    return total;
}

// A ko needs one captured stone and a lone capturing stone whose single liberty is the point just
// emptied. If the capturing stone joins a friend or has another liberty, the result is -1 and no
// point is barred.
int goKoAfter(const GoCells& board, int size, int point, const std::vector<int>& captured)
{
    if (captured.size() != 1) return -1;
    const GoGroup group = goGroupAt(board, size, point);
    return group.stones.size() == 1 && group.liberties.size() == 1 ? captured.front() : -1;
}

std::string goPointName(int size, int point)
{
    goCheckSize(size);
    if (point < 0) return "pass";
    if (point >= size * size)
        throw ArgumentError("point " + std::to_string(point) + " is off a board of " + std::to_string(size) + " lines");
    // Rows are stored from the top but named from the bottom: on 19 lines point 60 is row 3,
    // column 3, which gives D16.
    return std::string(1, kColumnLetters[point % size]) + std::to_string(size - point / size);
}

// A pass comes back as an optional holding -1, so callers must tell it apart from an empty
// optional, which means the name was not understood.
std::optional<int> goParsePoint(int size, const std::string& name)
{
    goCheckSize(size);
    std::string text;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char ch : name) text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
    if (text == "PASS") return kGoPass;
    if (text.size() < 2 || text.size() > 3) return std::nullopt;
    // Only the first size letters are searched, so K is refused on 9 lines, where the last column
    // is J.
    const char* letter = std::find(kColumnLetters, kColumnLetters + size, text[0]);
    if (letter == kColumnLetters + size) return std::nullopt;
    int number = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        number = number * 10 + (text[i] - '0');
    }
    // A leading zero is refused, so D04 is not another spelling of D4. On 19 lines D4 becomes (19
    // - 4) * 19 + 3 = 288.
    if (text[1] == '0' || number < 1 || number > size) return std::nullopt;
    return (size - number) * size + static_cast<int>(letter - kColumnLetters);
}

// Sizes other than 9, 13 and 19 give an empty list.
std::vector<int> goStarPoints(int size)
{
    std::vector<int> all;
    std::vector<int> corners;
    if (size == 9) {
        all = {2, 4, 6};
        corners = {2, 6};
    } else if (size == 13) {
        all = {3, 6, 9};
        corners = {3, 9};
    } else if (size == 19) {
        all = {3, 9, 15};
        corners = {3, 9, 15};
    } else {
        return {};
    }
    std::vector<int> points;
    for (int row : corners)
        for (int col : corners) points.push_back(row * size + col);
    const int middle = all[all.size() / 2];
    // On 19 lines the 3 x 3 grid already holds the centre, while on 9 and 13 it must be added to
    // the four corners. The sort then puts it in its place: 20, 24, 40, 56, 60 on 9 lines.
    if (!contains(points, middle * size + middle)) points.push_back(middle * size + middle);
    std::sort(points.begin(), points.end());
    return points;
}

std::vector<int> goHandicapPoints(int size, int stones)
{
    // Below 9 lines the corner, side and centre points run together, so no handicap points are defined.
    if (stones <= 1 || stones > 9 || size < 9 || size % 2 == 0) return {};
    // e and f are the near and far lines and d is the middle one: 2, 6 and 4 on 9 lines, 3, 9 and
    // 6 on 13.
    const int e = size == 9 ? 2 : 3;
    const int f = size - e - 1;
    const int d = (size - 1) / 2;
    auto point = [size](int row, int col) { return row * size + col; };
    // The order matters, since fewer than four stones take a prefix: two stones stand in opposite
    // corners, top right and bottom left.
    const std::vector<int> cornerPoints{point(e, f), point(f, e), point(f, f), point(e, e)};
    const std::vector<int> sidesOne{point(d, e), point(d, f)};
    const std::vector<int> sidesTwo{point(e, d), point(f, d)};
    const int centre = point(d, d);

    std::vector<int> result(cornerPoints.begin(), cornerPoints.begin() + std::min(stones, 4));
    // Five stones are 4 corners and the centre, six are 4 + 2, seven 4 + 2 + 1, eight 4 + 2 + 2
    // and nine 4 + 2 + 2 + 1. The centre is used only for odd counts.
    if (stones == 5 || stones == 7 || stones == 9) {
        if (stones >= 7) result.insert(result.end(), sidesOne.begin(), sidesOne.end());
        if (stones == 9) result.insert(result.end(), sidesTwo.begin(), sidesTwo.end());
        result.push_back(centre);
    } else if (stones >= 6) {
        result.insert(result.end(), sidesOne.begin(), sidesOne.end());
        if (stones == 8) result.insert(result.end(), sidesTwo.begin(), sidesTwo.end());
    }
    return result;
}

std::optional<std::vector<int>> goPlayOn(GoCells& board, int size, int point, int stone)
{
    checkBoard(board, size);
    if (point < 0 || point >= size * size)
        throw ArgumentError("point " + std::to_string(point) + " is off a board of " + std::to_string(size) + " lines");
    if (stone != kGoBlack && stone != kGoWhite) throw ArgumentError("a stone is 1 or 2, not " + std::to_string(stone));
    if (board[at(point)] != kGoEmpty) return std::nullopt;
    const std::vector<int> captured = placeAndCapture(board, size, point, stone);
    // Suicide is judged after captures, since a stone without liberties may gain one by taking a
    // group. With nothing captured, only the new stone has to be removed to restore the board.
    if (captured.empty() && goGroupAt(board, size, point).liberties.empty()) {
        board[at(point)] = kGoEmpty;
        return std::nullopt;
    }
    return captured;
}

GoPosition::GoPosition(int size, int handicap, std::optional<double> komi)
    : size_(size), board_(), komi_(0), handicap_(handicap)
{
    // The size is checked before its square is used as the length of the board.
    goCheckSize(size);
    board_.assign(at(size * size), kGoEmpty);
    if (handicap >= 2) handicapPoints_ = goHandicapPoints(size, handicap);
    for (int point : handicapPoints_) board_[at(point)] = kGoBlack;
    if (komi) {
        komi_ = *komi;
    } else {
        komi_ = handicap <= 0 ? 6.5 : handicap == 1 ? 0.5 : handicap + 0.5;
    }
    // The turn follows the stones actually placed, so a handicap of 1, which places none, leaves
    // Black to move first.
    toMove_ = handicapPoints_.empty() ? kGoBlack : kGoWhite;
}

GoPosition GoPosition::fromMoves(int size, const std::vector<int>& moves, int handicap, std::optional<double> komi)
{
    GoPosition position(size, handicap, komi);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const int move = moves[i];
        if (move == kGoPass) {
            position.pass();
            continue;
        }
        if (!position.play(move)) {
            // goPointName throws beyond the board and calls any negative point a pass, so an
            // off-board move is reported as a bare number. The index in the message counts from 0
            // and includes passes.
            const bool onBoard = move >= 0 && move < size * size;
            throw StateError("illegal move " + (onBoard ? goPointName(size, move) : std::to_string(move)) + " at " +
                             std::to_string(i));
        }
    }
    return position;
}

GoPosition GoPosition::setup(int size, const GoCells& board, int koPoint, int toMove, double komi)
{
    checkBoard(board, size);
    for (std::size_t i = 0; i < board.size(); ++i) {
        // Cells are unsigned, so the upper bound alone covers the range.
        if (board[i] > kGoWhite)
            throw ArgumentError("point " + std::to_string(i) + " holds " + std::to_string(board[i]) +
                                "; a point is 0, 1 or 2");
    }
    if (toMove != kGoBlack && toMove != kGoWhite)
        throw ArgumentError("the side to move is 1 or 2, not " + std::to_string(toMove));
    if (koPoint < -1 || koPoint >= size * size)
        throw ArgumentError("ko point " + std::to_string(koPoint) + " is off the board");
    // The history starts empty, so undo can never go back beyond the given board.
    GoPosition position(size, 0, komi);
    position.board_ = board;
    position.toMove_ = toMove;
    position.koPoint_ = koPoint;
    return position;
}

std::optional<std::vector<int>> GoPosition::play(int point)
{
    if (!isLegal(point)) return std::nullopt;
    const int mover = toMove_;
    const std::vector<int> captured = placeAndCapture(board_, size_, point, mover);
    // The entry must be made before koPoint_ is replaced, because undo needs the ko point that
    // held before this move.
    history_.push_back(GoMove{point, mover, captured, koPoint_});
    captures_[at(mover)] += static_cast<int>(captured.size());
    koPoint_ = goKoAfter(board_, size_, point, captured);
    toMove_ = goOther(mover);
    return captured;
}

void GoPosition::pass()
{
    history_.push_back(GoMove{kGoPass, toMove_, {}, koPoint_});
    // A pass lifts the ko, so the barred point is open again on the next turn.
    koPoint_ = -1;
    toMove_ = goOther(toMove_);
}

std::optional<std::vector<int>> GoPosition::playAs(int colour, int point)
{
    if (colour != kGoBlack && colour != kGoWhite) throw ArgumentError("a stone is 1 or 2, not " + std::to_string(colour));
    const int mover = toMove_;
    const int ko = koPoint_;
    if (colour != mover) {
        toMove_ = colour;
        // play and illegalReason read the members, so the turn is switched and the ko lifted for
        // the duration of the attempt.
        koPoint_ = -1;
    }
    std::optional<std::vector<int>> captured;
    if (point == kGoPass) {
        pass();
        // An empty list marks a pass that was made, as opposed to an empty optional for a refused
        // move.
        captured.emplace();
    } else {
        captured = play(point);
    }
    if (!captured) {
        // A refused play has changed nothing itself, so only the two members altered above need to
        // be put back.
        toMove_ = mover;
        koPoint_ = ko;
        return std::nullopt;
    }
    // For a colour out of turn the entry was recorded with the lifted ko, -1; the real one is
    // written back so that undo restores it.
    history_.back().koBefore = ko;
    return captured;
}

// Does nothing on an empty history. Handicap stones are not history entries, so they stay on the
// board.
void GoPosition::undo()
{
    if (history_.empty()) return;
    const GoMove last = history_.back();
    history_.pop_back();
    if (last.point >= 0) {
        board_[at(last.point)] = kGoEmpty;
        for (int point : last.captured) board_[at(point)] = static_cast<std::uint8_t>(goOther(last.colour));
        captures_[at(last.colour)] -= static_cast<int>(last.captured.size());
    }
    koPoint_ = last.koBefore;
    toMove_ = last.colour;
}

// The range test must come first, because illegalReason indexes the board without one.
bool GoPosition::isLegal(int point) const
{
    if (point < 0 || point >= size_ * size_) return false;
    return !illegalReason(point).has_value();
}

std::optional<GoIllegal> GoPosition::illegalReason(int point) const
{
    if (board_[at(point)] != kGoEmpty) return GoIllegal::occupied;
    // Retaking at the ko point is allowed when it captures two or more stones.
    if (point == koPoint_ && goCapturesAt(board_, size_, point, toMove_) <= 1) return GoIllegal::ko;
    if (!hasLibertyAfter(point, toMove_)) return GoIllegal::suicide;
    return std::nullopt;
}

// Decides without placing the stone, and assumes that point is empty.
bool GoPosition::hasLibertyAfter(int point, int colour) const
{
    for (int next : goNeighbours(size_, point)) {
        const int c = board_[at(next)];
        if (c == kGoEmpty) return true;
        const std::size_t liberties = goGroupAt(board_, size_, next).liberties.size();
        // An own group loses the liberty at point when joined, so it needs a second one; an
        // opponent group whose only liberty is point gets captured and leaves room.
        if (c == colour ? liberties > 1 : liberties == 1) return true;
    }
    return false;
}

std::optional<int> GoPosition::lastPoint() const
{
    if (history_.empty() || history_.back().point < 0) return std::nullopt;
    return history_.back().point;
}

bool GoPosition::lastWasPass() const { return !history_.empty() && history_.back().point < 0; }

bool GoPosition::bothPassed() const
{
    const std::size_t n = history_.size();
    return n >= 2 && history_[n - 1].point < 0 && history_[n - 2].point < 0;
}

int GoPosition::stoneCount() const
{
    return static_cast<int>(std::count_if(board_.begin(), board_.end(), [](std::uint8_t c) { return c != kGoEmpty; }));
}

std::vector<int> GoPosition::legalMoves() const
{
    std::vector<int> moves;
    for (int point = 0; point < size_ * size_; ++point)
        if (!illegalReason(point)) moves.push_back(point);
    return moves;
}

// Colours are dropped, so fromMoves can rebuild the game only if the sides took turns and it gets
// the same size and handicap.
std::vector<int> GoPosition::moveList() const
{
    std::vector<int> moves;
    moves.reserve(history_.size());
    for (const GoMove& move : history_) moves.push_back(move.point);
    return moves;
}

GoScore GoPosition::score(const std::vector<int>& dead) const { return goScore(board_, size_, dead, komi_); }

// Counts stones rather than groups: neighbours of one and three stones, both in atari, give 4.
int goAtariNextTo(const GoPosition& position, int point)
{
    const GoCells& board = position.board();
    if (point < 0 || point >= position.size() * position.size() || board[at(point)] == kGoEmpty) return 0;
    // The stone stands already, so the groups a capture would take are those it holds in atari.
    return goCapturesAt(board, position.size(), point, board[at(point)]);
}

} // namespace kavo::go
