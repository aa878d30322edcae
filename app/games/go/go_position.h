// The go rules engine: the position with captures, simple ko and suicide, and the plain-board helpers.
#pragma once

#include "games/go/go_score.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavo::go {

// A point is row * size + col with row 0 at the top; -1 is a pass, -2 a resignation.
inline constexpr int kGoPass = -1;
inline constexpr int kGoResign = -2;
// 0 empty, 1 black, 2 white.
inline constexpr int kGoEmpty = 0;
inline constexpr int kGoBlack = 1;
inline constexpr int kGoWhite = 2;
// Point names need a letter per column, so boards stop at 19 lines.
inline constexpr int kGoMinSize = 2;
inline constexpr int kGoMaxSize = 19;

enum class GoIllegal { occupied, ko, suicide };

// One history entry; never changed once made.
struct GoMove final {
    int point = kGoPass;
    int colour = kGoBlack;
    // Opponent stones removed by the move, in removal order.
    std::vector<int> captured;
    // The ko point before the move, restored by undo.
    int koBefore = -1;
};

struct GoGroup final {
    // Breadth-first from the start point, the start point first.
    std::vector<int> stones;
    // Distinct empty points next to the group, in the order they were met.
    std::vector<int> liberties;
};

// Throws kavo::ArgumentError unless size is within 2..19.
void goCheckSize(int size);

[[nodiscard]] constexpr int goOther(int colour) noexcept { return 3 - colour; }
// Above, below, left, right, where they exist.
[[nodiscard]] std::vector<int> goNeighbours(int size, int point);
[[nodiscard]] GoGroup goGroupAt(const GoCells& board, int size, int point);
// Opponent stones a stone of colour on point would capture (groups left with no liberty).
[[nodiscard]] int goCapturesAt(const GoCells& board, int size, int point, int colour);
// The ko point a capture leaves, asked after the stone on point was placed and the captured ones removed.
[[nodiscard]] int goKoAfter(const GoCells& board, int size, int point, const std::vector<int>& captured);
// "pass" for a negative point, else the column letter (no I) and the row counted from the bottom.
// Throws kavo::ArgumentError for a size outside 2..19 or a point beyond the board.
[[nodiscard]] std::string goPointName(int size, int point);
// The point a name such as "D4" gives (case-insensitive), -1 for "pass", none for anything else.
[[nodiscard]] std::optional<int> goParsePoint(int size, const std::string& name);
[[nodiscard]] std::vector<int> goStarPoints(int size);
// Handicap stones in placement order; none below 9 lines, on even sizes or outside 2..9 stones.
[[nodiscard]] std::vector<int> goHandicapPoints(int size, int stones);
// Plays a stone on a bare board in place without a ko test: the captured points, or none (and the
// board unchanged) for an occupied point or a suicide. Throws kavo::ArgumentError for a point off the
// board, a stone other than 1 or 2, or a board of the wrong length.
[[nodiscard]] std::optional<std::vector<int>> goPlayOn(GoCells& board, int size, int point, int stone);

class GoPosition final {
public:
    // An empty board with Black's handicap stones; without a komi: 6.5 even, 0.5 for handicap 1,
    // handicap + 0.5 above. Throws kavo::ArgumentError for a size outside 2..19.
    explicit GoPosition(int size, int handicap = 0, std::optional<double> komi = std::nullopt);

    // Replays a move list (-1 passes). Throws kavo::StateError "illegal move D4 at 12" on the first
    // refused move.
    [[nodiscard]] static GoPosition fromMoves(int size, const std::vector<int>& moves, int handicap = 0,
                                              std::optional<double> komi = std::nullopt);
    // A bare board without history or handicap. Throws kavo::ArgumentError for a board of the wrong
    // length or with values other than 0, 1, 2, a side other than 1 or 2, or a ko point off the board.
    [[nodiscard]] static GoPosition setup(int size, const GoCells& board, int koPoint, int toMove, double komi);

    // The captured points, or none (and nothing changed) when the point may not be played.
    std::optional<std::vector<int>> play(int point);
    void pass();
    // A stone, or a pass (-1), of the colour whether or not it is its turn, as GTP's play places it; the
    // other colour is to move afterwards. The ko point binds only the colour that would retake, so it
    // does not bind the colour that just took. None (and nothing changed) when the point may not be played.
    std::optional<std::vector<int>> playAs(int colour, int point);
    void undo();

    [[nodiscard]] bool isLegal(int point) const;
    // The reason the side to move may not play an on-board point, or none.
    [[nodiscard]] std::optional<GoIllegal> illegalReason(int point) const;

    [[nodiscard]] std::optional<int> lastPoint() const;
    [[nodiscard]] bool lastWasPass() const;
    [[nodiscard]] bool bothPassed() const;
    [[nodiscard]] int stoneCount() const;
    // Every point the side to move may play, ascending.
    [[nodiscard]] std::vector<int> legalMoves() const;
    // The history as points, -1 for passes, oldest first.
    [[nodiscard]] std::vector<int> moveList() const;
    // Area count of the board with the dead stones taken off.
    [[nodiscard]] GoScore score(const std::vector<int>& dead) const;

    [[nodiscard]] int size() const noexcept { return size_; }
    [[nodiscard]] const GoCells& board() const noexcept { return board_; }
    [[nodiscard]] double komi() const noexcept { return komi_; }
    [[nodiscard]] int handicap() const noexcept { return handicap_; }
    [[nodiscard]] const std::vector<int>& handicapPoints() const noexcept { return handicapPoints_; }
    [[nodiscard]] int toMove() const noexcept { return toMove_; }
    [[nodiscard]] int koPoint() const noexcept { return koPoint_; }
    [[nodiscard]] const std::vector<GoMove>& history() const noexcept { return history_; }
    // Index 1 the stones Black has captured, 2 those White has; 0 stays 0.
    [[nodiscard]] const std::array<int, 3>& captures() const noexcept { return captures_; }

private:
    [[nodiscard]] bool hasLibertyAfter(int point, int colour) const;

    int size_;
    GoCells board_;
    double komi_;
    int handicap_;
    std::vector<int> handicapPoints_;
    int toMove_ = kGoBlack;
    int koPoint_ = -1;
    std::vector<GoMove> history_;
    std::array<int, 3> captures_{0, 0, 0};
};

// Opponent stones next to the stone on point that stand in atari (each group once); 0 for a pass or
// an empty point.
[[nodiscard]] int goAtariNextTo(const GoPosition& position, int point);

} // namespace kavo::go
