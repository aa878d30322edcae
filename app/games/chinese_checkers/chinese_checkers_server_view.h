// The reading of one online Chinese checkers room state, in the legacy two-seat format or version 3, and
// the moves that lead from one board to the next.
#pragma once

#include "base/json_fwd.h"
#include "games/chinese_checkers/chinese_checkers_game.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kavo::chinese_checkers {

// A seat's race: marbles inside its goal camp and their summed distance to the goal's tip; 0, 0 is no data.
struct CcProgress {
    int inCamp = 0;
    int distance = 0;
    friend bool operator==(const CcProgress&, const CcProgress&) = default;
};

// Marble hole -> (target hole -> the holes it lands on, ending with the target).
using CcMoveTargets = std::map<int, std::map<int, std::vector<int>>>;

// Every value is read leniently: a missing key or one of the wrong kind takes its default. Seats the
// state names (turn, winner, finished, retired, last, ranking) are those of the table or dropped.
struct CcServerView {
    // The viewer's seat matters to the legacy format only, which offers moves to the seat to move alone.
    [[nodiscard]] static CcServerView parse(const Json& state, int viewerSeat);

    [[nodiscard]] bool legacy() const { return version < 3; }
    [[nodiscard]] bool racing(int seat) const;
    [[nodiscard]] std::optional<int> finishRank(int seat) const;
    // Equal for two states that show the same; what the view compares before applying a state again.
    [[nodiscard]] std::string signature() const;

    int version = 1;
    int players = 2;
    std::vector<int> board; // 289 colour indexes, -1 empty
    std::string status = "playing";
    std::optional<std::string> reason;
    std::optional<int> turn;
    std::optional<int> winner;
    std::vector<int> seatCamps;
    std::vector<int> seatColors;
    std::optional<CcMoveTargets> moveTargets;
    std::optional<CcLast> last;
    std::vector<CcProgress> progress;
    std::vector<int> finished;
    std::vector<int> retired;
    std::optional<std::vector<CcRank>> ranking;
    int moves = 0;
    int moveLimit = 0;
    std::optional<std::int64_t> deadlineAt; // server milliseconds
    std::optional<std::int64_t> serverNow;
    std::vector<bool> bots;
    std::vector<bool> trusted;
    std::vector<bool> rematch;
    int round = 1;
    std::optional<Json> clock; // legacy: as sent
    std::optional<int> drawOffer;
};

struct CcInferredMove {
    int seat = 0;
    int from = -1;
    int to = -1;
    friend bool operator==(const CcInferredMove&, const CcInferredMove&) = default;
};

// The one-marble moves of each seat between the old board and the new one, in turn order from the start
// seat; none when the change is not such moves (a marble appeared, one colour moved two, a colour of no
// seat). A colour that only left the board (a retired seat's marbles taken off) is no move.
// ArgumentError unless seatCount is at least 1.
[[nodiscard]] std::optional<std::vector<CcInferredMove>> ccInferMoves(const std::vector<int>& newBoard,
                                                                      const std::vector<int>& oldBoard, int startSeat,
                                                                      int seatCount, const std::vector<int>& seatColors);

} // namespace kavo::chinese_checkers
