// The reading of a go room state: board, seat stones, last move, choices, komi, captures, counting, ko.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"
#include "games/core/room_state_view.h"
#include "games/go/go_score.h"

namespace kavo::go {

struct GoServerCaptures {
    std::int64_t black = 0;
    std::int64_t white = 0;
};

// Built anew for every room state and never changed; holds the state by reference, so the state must
// outlive it. A number or text key holding a value of another kind makes parse fail with FormatError (no
// partial reading); the common getters fail the same way on their own keys. A point entry that does not
// read (in "captured", "choices" or the dead stones, whatever its coordinates hold) is no point and is
// dropped. The size comes from the room's game id, not from the state.
class GoServerView final : public games::RoomStateView {
public:
    // ArgumentError for a size outside 2..19.
    [[nodiscard]] static GoServerView parse(const Json& state, int size);
    static GoServerView parse(const Json&&, int) = delete;

    [[nodiscard]] int size() const noexcept { return size_; }
    [[nodiscard]] const GoCells& board() const noexcept { return board_; }
    [[nodiscard]] const std::array<int, 2>& seatStones() const noexcept { return seatStones_; }
    [[nodiscard]] std::optional<int> lastPoint() const noexcept { return lastPoint_; }
    [[nodiscard]] bool lastPass() const noexcept { return lastPass_; }
    [[nodiscard]] int lastStone() const noexcept { return lastStone_; }
    [[nodiscard]] const std::vector<int>& lastCaptured() const noexcept { return lastCaptured_; }
    // The server's legal points; nothing is not the same as an empty set.
    [[nodiscard]] const std::optional<std::vector<int>>& choices() const noexcept { return choices_; }
    [[nodiscard]] double komi() const noexcept { return komi_; }
    [[nodiscard]] bool hasMoveCount() const noexcept { return hasMoveCount_; }
    [[nodiscard]] std::optional<std::int64_t> moveCount() const noexcept { return moveCount_; }
    [[nodiscard]] std::int64_t handicap() const noexcept { return handicap_; }
    [[nodiscard]] const std::optional<GoServerCaptures>& captures() const noexcept { return captures_; }
    // The state carries "scoring", whatever its value; the counting phase runs only when it is a map.
    [[nodiscard]] bool scoringRule() const noexcept { return scoringRule_; }
    [[nodiscard]] bool scoringOpen() const noexcept { return scoringOpen_; }
    [[nodiscard]] const std::vector<int>& dead() const noexcept { return dead_; }
    [[nodiscard]] const std::array<bool, 2>& accepted() const noexcept { return accepted_; }
    [[nodiscard]] std::optional<std::int64_t> deadlineAt() const noexcept { return deadlineAt_; }
    [[nodiscard]] const std::optional<std::string>& scoringResult() const noexcept { return scoringResult_; }
    [[nodiscard]] std::optional<std::int64_t> serverNow() const noexcept { return serverNow_; }

    [[nodiscard]] std::optional<int> pointOf(const Json& value) const;
    [[nodiscard]] bool inScoring() const;
    [[nodiscard]] bool counted() const;
    [[nodiscard]] int stoneOfSeat(std::int64_t seat) const noexcept;
    [[nodiscard]] int turnStone() const;
    // The point the side to move may not retake now, or nothing.
    [[nodiscard]] std::optional<int> koPoint() const;
    [[nodiscard]] int stoneCount() const noexcept;

private:
    GoServerView(const Json& state, int size) : RoomStateView(state), size_(size) {}

    int size_;
    GoCells board_;
    std::array<int, 2> seatStones_{1, 2};
    std::optional<int> lastPoint_;
    bool lastPass_ = false;
    int lastStone_ = 0;
    std::vector<int> lastCaptured_;
    std::optional<std::vector<int>> choices_;
    double komi_ = 6.5;
    bool hasMoveCount_ = false;
    std::optional<std::int64_t> moveCount_;
    std::int64_t handicap_ = 0;
    std::optional<GoServerCaptures> captures_;
    bool scoringRule_ = false;
    bool scoringOpen_ = false;
    std::vector<int> dead_;
    std::array<bool, 2> accepted_{false, false};
    std::optional<std::int64_t> deadlineAt_;
    std::optional<std::string> scoringResult_;
    std::optional<std::int64_t> serverNow_;
};

} // namespace kavo::go
