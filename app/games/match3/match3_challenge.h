// The reading of a match-3 challenge room's position: the level, seed, deadline and one entry per seat.
#pragma once

#include "base/json_fwd.h"
#include "games/match3/match3_spec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavo::match3 {

struct Match3Entry final {
    bool submitted = false;
    bool stopped = false;
    bool desync = false;
    std::optional<std::int64_t> finalScore;
    std::optional<std::int64_t> stars;
    std::optional<std::int64_t> movesUsed;
    std::optional<std::int64_t> rank;
    std::optional<bool> won;

    // FormatError for a member of the wrong kind.
    [[nodiscard]] static Match3Entry fromJson(const Json& map);

    friend bool operator==(const Match3Entry&, const Match3Entry&) = default;
};

struct Match3ChallengeView final {
    std::string status = "playing";
    std::optional<std::string> reason;
    // None: the challenge plays a random board.
    std::optional<std::int64_t> level;
    Match3Spec spec;
    std::int64_t seed = 0;
    std::int64_t deadlineAt = 0;
    std::int64_t serverNow = 0;
    // Indexed by seat; none for an open seat.
    std::vector<std::optional<Match3Entry>> entries;
    std::vector<std::int64_t> winners;
    bool canSettle = false;

    // The free-scoring board used when the position carries no spec: 8 x 8, 5 colours, 20 moves.
    [[nodiscard]] static Match3Spec defaultSpec();
    // FormatError for a key of the wrong kind or a spec the engine cannot play; no partial view.
    [[nodiscard]] static Match3ChallengeView parse(const Json& position);

    [[nodiscard]] bool finished() const { return status == "finished"; }
    [[nodiscard]] bool playing() const { return status == "playing"; }
    [[nodiscard]] int joined() const;
    [[nodiscard]] int submittedCount() const;
    // Server time left, measured by local time elapsed since the position arrived (both in microseconds
    // of the games' clock), so the offset between the two clocks never matters. May be zero or negative.
    [[nodiscard]] std::int64_t remainingMs(std::int64_t nowUs, std::int64_t receivedAtUs) const;
    // Seat indices in leaderboard order.
    [[nodiscard]] std::vector<int> order() const;
};

} // namespace kavo::match3
