// The reading of one online gomoku or renju room state: cells, seat stones, last move, winning line,
// the server's choices and the room's status questions.
#pragma once

#include "base/json_fwd.h"
#include "games/gomoku/gomoku_rules.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kavo::gomoku {

class GomokuServerView final {
public:
    // Every key is optional. A value of the wrong kind (a text where a number belongs, a point whose "row"
    // is not a number, a "reason" that is no text) is a malformed state: FormatError, and no reading.
    [[nodiscard]] static GomokuServerView parse(const Json& state);

    [[nodiscard]] const GomokuBoard& cells() const { return cells_; }
    [[nodiscard]] const std::array<int, 2>& seatStones() const { return seatStones_; }
    [[nodiscard]] std::optional<int> last() const { return last_; }
    // The line as the server sent it; see winningLineFor for the one to show.
    [[nodiscard]] const std::vector<int>& winningLine() const { return winningLine_; }
    // The points the side to move may play; none is not the same as an empty set.
    [[nodiscard]] const std::optional<std::set<int>>& choices() const { return choices_; }

    [[nodiscard]] int version() const { return version_; }
    [[nodiscard]] int turnSeat() const { return turnSeat_; }
    [[nodiscard]] int turnStone() const { return stoneOfSeat(turnSeat_); }
    [[nodiscard]] std::optional<int> winnerSeat() const { return winnerSeat_; }
    [[nodiscard]] const std::optional<std::string>& reason() const { return reason_; }
    [[nodiscard]] bool canPass() const { return canPass_; }
    [[nodiscard]] std::optional<int> drawOffer() const { return drawOffer_; }
    [[nodiscard]] bool playing() const { return status_ == "playing"; }
    [[nodiscard]] bool draw() const { return status_ == "draw"; }
    [[nodiscard]] int stoneCount() const;
    // The seat is clamped to 0..1 first.
    [[nodiscard]] int stoneOfSeat(int seat) const;

    // The line the board highlights: the server's, or in a game won on the board the one found locally.
    [[nodiscard]] std::vector<int> winningLineFor(GomokuRule rule) const;
    // The points Black may not play now, in increasing order: empty unless renju, playing and Black to
    // move. Non-empty choices decide alone; otherwise the renju analysis of every empty point does. It
    // costs up to 225 analyses, so callers keep the answer for the state.
    [[nodiscard]] std::vector<int> forbiddenPoints(GomokuRule rule) const;

private:
    GomokuServerView() = default;

    GomokuBoard cells_{};
    std::array<int, 2> seatStones_{kGomokuBlack, kGomokuWhite};
    std::optional<int> last_;
    std::vector<int> winningLine_;
    std::optional<std::set<int>> choices_;
    std::string status_; // empty when there is no text status: a finished state
    int version_ = 1;
    int turnSeat_ = 0;
    std::optional<int> winnerSeat_;
    std::optional<std::string> reason_;
    bool canPass_ = false;
    std::optional<int> drawOffer_;
};

// Whether one more stone of `stone` next to `point` (within four points along a line) would complete a
// winning line; `cells` already holds the stone on `point`. The cue of a threatening move.
[[nodiscard]] bool gomokuMakesFour(const GomokuBoard& cells, GomokuRule rule, int stone, int point);

} // namespace kavo::gomoku
