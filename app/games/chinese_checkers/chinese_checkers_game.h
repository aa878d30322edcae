// A Chinese checkers match for two, three, four or six seats: turns, moves, finishing, retiring, the end
// and its ranking.
#pragma once

#include "base/errors.h"
#include "games/chinese_checkers/chinese_checkers_geo.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kavo::chinese_checkers {

// A move the rules refuse: "Not your turn", "Not your piece", "Illegal move" or "Cannot retire".
class CcRuleError final : public KavoError {
public:
    using KavoError::KavoError;
    [[nodiscard]] const char* typeName() const noexcept override { return "CcRuleError"; }
};

// A marble's move; two moves are the same when start and end agree, whatever the path.
struct CcMove {
    int from = -1;
    int to = -1;
    std::vector<int> path; // landing holes in order, ending with `to`

    [[nodiscard]] bool isHop() const;
    [[nodiscard]] int hops() const { return isHop() ? static_cast<int>(path.size()) : 0; }
    [[nodiscard]] std::size_t hash() const { return static_cast<std::size_t>(from * 1000 + to); }
    friend bool operator==(const CcMove& a, const CcMove& b) { return a.from == b.from && a.to == b.to; }
};

// "CcMove(44->76 via [76])", for diagnostics.
[[nodiscard]] std::string toString(const CcMove& move);

// The last move as shown.
struct CcLast {
    int seat = 0;
    int from = -1;
    int to = -1;
    std::vector<int> path;
    bool automatic = false; // the server moved for the seat
};

// One row of the final ranking, with the seat's progress when the match ended.
struct CcRank {
    int seat = 0;
    int place = 1;
    std::string state; // "finished", "active" or "retired"
    int inCamp = 0;
    int distance = 0;
};

// The home camps of the seats of a match of 2, 3, 4 or 6; ArgumentError for any other count.
[[nodiscard]] const std::vector<int>& ccSeatCamps(int players);
// The camp opposite a camp.
[[nodiscard]] constexpr int ccTargetCamp(int homeCamp) { return (homeCamp + 3) % kCcCamps; }

using CcOccupancy = std::array<std::int8_t, kCcCells>;

class CcGame final {
public:
    // ArgumentError unless players is 2, 3, 4 or 6, bots has one entry per seat and first is a seat.
    CcGame(int players, std::vector<bool> bots, int first);

    // A match from arranged marbles (rule examples, tests): one list per seat, every hole on the board and
    // at most one marble on it, `turn` to move, `moves` already played. ArgumentError otherwise.
    [[nodiscard]] static CcGame arranged(int players, std::vector<bool> bots, int turn,
                                         std::vector<std::vector<int>> pieces, int moves = 0);

    // An independent match; changing it never changes this one.
    [[nodiscard]] CcGame copy() const { return *this; }

    // The seat on each cell, -1 for empty cells and cells off the board.
    [[nodiscard]] CcOccupancy occupancy() const;
    [[nodiscard]] CcReach reach(int from) const;
    // Marbles in `pieces` order, each marble's targets ascending.
    [[nodiscard]] std::vector<CcMove> movesOf(int seat) const;
    // For the seat to move: start hole -> (target -> path), only marbles with a target.
    [[nodiscard]] std::map<int, std::map<int, std::vector<int>>> targets() const;

    // CcRuleError when it is not the seat's turn, the marble is not its own or the target is out of reach.
    CcMove play(int seat, int from, int to);
    // Retires the seat (seat 0, the local player, by default): its marbles leave the board and the others
    // play on; CcRuleError "Cannot retire" once it finished, retired or the match ended.
    void retire(int seat = 0);

    [[nodiscard]] std::vector<int> active() const;
    [[nodiscard]] int targetOf(int seat) const { return ccTargetCamp(seatCamps_[static_cast<std::size_t>(seat)]); }
    [[nodiscard]] int distance(int seat) const;
    [[nodiscard]] int inCamp(int seat) const;
    [[nodiscard]] std::optional<int> finishRank(int seat) const;

    [[nodiscard]] int players() const { return players_; }
    [[nodiscard]] const std::vector<int>& seatCamps() const { return seatCamps_; }
    [[nodiscard]] const std::vector<bool>& bots() const { return bots_; }
    [[nodiscard]] int first() const { return first_; }
    [[nodiscard]] int humans() const { return humans_; }
    [[nodiscard]] const std::vector<std::vector<int>>& pieces() const { return pieces_; }
    [[nodiscard]] std::optional<int> turn() const { return turn_; }
    [[nodiscard]] const std::string& status() const { return status_; }
    [[nodiscard]] const std::optional<std::string>& reason() const { return reason_; }
    [[nodiscard]] std::optional<int> winner() const { return winner_; }
    [[nodiscard]] const std::optional<std::vector<CcRank>>& ranking() const { return ranking_; }
    [[nodiscard]] const std::vector<int>& finished() const { return finished_; }
    [[nodiscard]] const std::vector<int>& retired() const { return retired_; }
    [[nodiscard]] int moves() const { return moves_; }
    [[nodiscard]] const std::optional<CcLast>& last() const { return last_; }
    // The move count at which a match ends by the limit: 150 a seat.
    [[nodiscard]] int moveLimit() const { return players_ * 150; }

private:
    void apply(int seat, const CcMove& move);
    [[nodiscard]] bool done(int seat, const CcOccupancy& occupancy) const;
    void pass();
    [[nodiscard]] bool hasMove(int seat, const CcOccupancy& occupancy) const;
    [[nodiscard]] bool over() const;
    void end();
    [[nodiscard]] bool isOut(int seat) const;
    [[nodiscard]] bool noActiveHuman() const;

    int players_;
    std::vector<int> seatCamps_;
    std::vector<bool> bots_;
    int first_;
    int humans_;
    std::vector<std::vector<int>> pieces_;
    std::optional<int> turn_;
    std::string status_ = "playing";
    std::optional<std::string> reason_;
    std::optional<int> winner_;
    std::optional<std::vector<CcRank>> ranking_;
    std::vector<int> finished_;
    std::vector<int> retired_;
    int moves_ = 0;
    std::optional<CcLast> last_;
};

} // namespace kavo::chinese_checkers
