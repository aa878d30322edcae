// Gomoku rules on the 15 x 15 board under freestyle and renju: the game record and the board tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::gomoku {

// A point is row * 15 + column (0..224, row 0 at the top); -1 in a move list is a pass.
inline constexpr int kGomokuSize = 15;
inline constexpr int kGomokuPoints = 225;
inline constexpr int kGomokuCentre = 112;
inline constexpr int kGomokuPass = -1;
// Colour codes of a point: the other colour of c is 3 - c, Black moves first.
inline constexpr std::uint8_t kGomokuEmpty = 0;
inline constexpr std::uint8_t kGomokuBlack = 1;
inline constexpr std::uint8_t kGomokuWhite = 2;

using GomokuBoard = std::array<std::uint8_t, kGomokuPoints>;

enum class GomokuRule { freestyle, renju };
enum class GomokuStatus { playing, won, draw };
// Why a point is forbidden for Black under renju.
enum class GomokuForbidden { overline, doubleFour, doubleThree };

[[nodiscard]] std::string_view gomokuRuleName(GomokuRule rule);
[[nodiscard]] std::string_view gomokuForbiddenName(GomokuForbidden reason);
// "renju" gives renju; every other room game id is freestyle.
[[nodiscard]] GomokuRule gomokuRuleForGameId(std::string_view id);

[[nodiscard]] constexpr int gomokuRow(int p) { return p / kGomokuSize; }
[[nodiscard]] constexpr int gomokuCol(int p) { return p % kGomokuSize; }
// Column letter A..O (I included) and 15 - row: 0 is A15, 112 is H8, 224 is O1.
[[nodiscard]] std::string gomokuPointName(int p);

// The points of the winning line through the stone on p, from the back end to the front end, in the
// first direction (horizontal, vertical, falling, rising) that makes one; empty when there is none.
// Black under renju needs exactly five, everyone else five or more.
[[nodiscard]] std::vector<int> gomokuWinningLine(const GomokuBoard& board, GomokuRule rule, int p);

// Whether `colour` may not play the empty point p: only Black under renju has forbidden points, and an
// exact five is always allowed. The board is written to while the test runs and is always restored,
// also when an exception escapes. `depth` belongs to the test's own nesting; callers leave it at 0.
[[nodiscard]] std::optional<GomokuForbidden> gomokuForbiddenAt(GomokuBoard& board, GomokuRule rule, int colour, int p,
                                                              int depth = 0);

// The mutable record of one game: moves, passes, take-backs, status, winner and winning line.
class GomokuPosition final {
public:
    explicit GomokuPosition(GomokuRule rule = GomokuRule::freestyle) : rule_(rule) {}
    // Replays the moves (-1 a pass). ArgumentError "Illegal move X after [a, b]" at the first refused one.
    [[nodiscard]] static GomokuPosition fromMoves(GomokuRule rule, const std::vector<int>& moves);

    // False and no change unless the point is legal for the side to move.
    bool play(int p);
    // False and no change unless the side to move must pass; a second pass in a row draws.
    bool pass();
    // Takes back the last entry (stone or pass); nothing on an empty record.
    void undo();

    [[nodiscard]] static int colorOfMove(std::size_t index) { return index % 2 == 0 ? kGomokuBlack : kGomokuWhite; }
    [[nodiscard]] std::optional<int> lastMove() const;
    [[nodiscard]] bool isLegal(int p) const;
    [[nodiscard]] std::vector<int> legalMoves() const;
    // The forbidden points of Black to move under renju, in increasing order; cached until the next change.
    [[nodiscard]] const std::vector<int>& forbiddenPoints() const;
    [[nodiscard]] std::optional<GomokuForbidden> forbiddenReason(int p) const;
    // Black under renju with every empty point forbidden.
    [[nodiscard]] bool mustPass() const;

    [[nodiscard]] GomokuRule rule() const { return rule_; }
    [[nodiscard]] const GomokuBoard& board() const { return board_; }
    [[nodiscard]] const std::vector<int>& moves() const { return moves_; }
    // After a win or a draw, still the colour that moved last.
    [[nodiscard]] int toMove() const { return toMove_; }
    [[nodiscard]] GomokuStatus status() const { return status_; }
    [[nodiscard]] int winner() const { return winner_; }
    [[nodiscard]] const std::vector<int>& winLine() const { return winLine_; }
    [[nodiscard]] int stones() const { return stones_; }

private:
    GomokuRule rule_;
    GomokuBoard board_{};
    std::vector<int> moves_;
    int toMove_ = kGomokuBlack;
    GomokuStatus status_ = GomokuStatus::playing;
    int winner_ = 0;
    std::vector<int> winLine_;
    int stones_ = 0;
    mutable std::optional<std::vector<int>> forbiddenCache_;
};

} // namespace kavo::gomoku
