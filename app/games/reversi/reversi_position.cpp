// Reversi rules on the byte board, as the local match, the board view and the online view use them.
#include "games/reversi/reversi_position.h"

#include "base/errors.h"

namespace kavo::reversi {
namespace {

// Derives legality, passes and the end of a game from one scan, reversiFlips.
// ReversiPosition::play applies its result, asks reversiHasMove who goes next and stores the move
// with its flips; that record is all undo needs to restore squares, turn and status without
// keeping old boards. The free functions hold no state, so the online view runs them on server
// boards too.
struct Direction {
    int rowStep;
    int columnStep;
};

// The order fixes the order of the runs in a flip list.
constexpr Direction kDirections[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

bool onBoard(int row, int column) { return row >= 0 && row < 8 && column >= 0 && column < 8; }

bool validDisc(int disc) { return disc == kReversiBlack || disc == kReversiWhite; }

} // namespace

ReversiBoard reversiStartBoard()
{
    ReversiBoard board{};
    board[27] = kReversiWhite;
    board[28] = kReversiBlack;
    board[35] = kReversiBlack;
    board[36] = kReversiWhite;
    return board;
}

std::vector<int> reversiFlips(const ReversiBoard& board, int disc, int point)
{
    std::vector<int> flips;
    // The range test has to come before board[point], which would otherwise index outside the 64
    // squares.
    if (point < 0 || point > 63 || !validDisc(disc) || board[point] != kReversiEmpty) return flips;
    const int opp = 3 - disc;
    const int row = point >> 3;
    const int column = point & 7;
    for (const Direction& d : kDirections) {
        int j = 0;
        int r = row + d.rowStep;
        int c = column + d.columnStep;
        while (onBoard(r, c) && board[r * 8 + c] == opp) {
            ++j;
            r += d.rowStep;
            c += d.columnStep;
        }
        // A run counts when the mover's own disc closes it; one that ends at the edge or at an
        // empty square flips nothing. For Black at 19 on the start board, going down, 27 is White
        // (j = 1) and 35 is Black, so 27 is flipped.
        if (j == 0 || !onBoard(r, c) || board[r * 8 + c] != disc) continue;
        for (int k = 1; k <= j; ++k) flips.push_back((row + k * d.rowStep) * 8 + column + k * d.columnStep);
    }
    return flips;
}

std::vector<int> reversiLegalMoves(const ReversiBoard& board, int disc)
{
    std::vector<int> moves;
    for (int point = 0; point < 64; ++point) {
        if (!reversiFlips(board, disc, point).empty()) moves.push_back(point);
    }
    return moves;
}

bool reversiHasMove(const ReversiBoard& board, int disc)
{
    for (int point = 0; point < 64; ++point) {
        if (!reversiFlips(board, disc, point).empty()) return true;
    }
    return false;
}

std::string reversiPointName(int point)
{
    if (point < 0 || point > 63) throw ArgumentError("a reversi point lies in 0..63, not " + std::to_string(point));
    // For 19 the column is 3 and the row 2, which gives "d3".
    std::string name(1, "abcdefgh"[point & 7]);
    name += std::to_string((point >> 3) + 1);
    return name;
}

ReversiPosition::ReversiPosition() : board_(reversiStartBoard()) {}

std::optional<ReversiMove> ReversiPosition::play(int point)
{
    if (status_ != ReversiStatus::playing || point < 0 || point > 63) return std::nullopt;
    const int disc = toMove_;
    // Taken before the disc is set, as reversiFlips returns nothing for an occupied point.
    std::vector<int> flips = reversiFlips(board_, disc, point);
    if (flips.empty()) return std::nullopt;

    board_[point] = static_cast<std::uint8_t>(disc);
    for (int flipped : flips) board_[flipped] = static_cast<std::uint8_t>(disc);

    bool opponentPassed = false;
    if (reversiHasMove(board_, 3 - disc)) {
        toMove_ = 3 - disc;
    } else if (reversiHasMove(board_, disc)) {
        // toMove_ stays with the mover, who plays again.
        opponentPassed = true;
    } else {
        // Neither side can move, which may happen with squares still empty.
        toMove_ = 3 - disc;
        finish();
    }
    history_.push_back(ReversiMove{point, disc, std::move(flips), opponentPassed});
    return history_.back();
}

void ReversiPosition::finish()
{
    const int black = count(kReversiBlack);
    const int white = count(kReversiWhite);
    // Discs are compared as they stand and empty squares go to nobody: 30 to 30 with four empty is
    // a draw.
    if (black == white) {
        status_ = ReversiStatus::draw;
        winner_ = 0;
    } else {
        status_ = ReversiStatus::won;
        winner_ = black > white ? kReversiBlack : kReversiWhite;
    }
}

bool ReversiPosition::undo()
{
    if (history_.empty()) return false;
    const ReversiMove move = std::move(history_.back());
    history_.pop_back();
    board_[move.point] = kReversiEmpty;
    // The flipped discs all belonged to the opponent before the move, so their old colour follows
    // from the mover's.
    for (int flipped : move.flips) board_[flipped] = static_cast<std::uint8_t>(3 - move.disc);
    // Taken from the record and not by switching sides, which would be wrong after a pass.
    toMove_ = move.disc;
    // play stores a move only while the game is on, so the position before it was a playing one.
    status_ = ReversiStatus::playing;
    winner_ = 0;
    return true;
}

std::vector<int> ReversiPosition::legalMoves() const
{
    if (status_ != ReversiStatus::playing) return {};
    return reversiLegalMoves(board_, toMove_);
}

bool ReversiPosition::isLegal(int point) const
{
    if (status_ != ReversiStatus::playing || point < 0 || point > 63) return false;
    return !reversiFlips(board_, toMove_, point).empty();
}

std::vector<int> ReversiPosition::flipsFor(int point) const
{
    if (status_ != ReversiStatus::playing) return {};
    return reversiFlips(board_, toMove_, point);
}

int ReversiPosition::count(int disc) const
{
    int n = 0;
    for (std::uint8_t square : board_) n += square == disc ? 1 : 0;
    return n;
}

int ReversiPosition::empties() const { return count(kReversiEmpty); }

std::optional<int> ReversiPosition::lastMove() const
{
    if (history_.empty()) return std::nullopt;
    return history_.back().point;
}

} // namespace kavo::reversi
