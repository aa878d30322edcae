// The questions every board game's room state answers alike: status, turn, winner, reason, version, draw offer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_fwd.h"

namespace kavo::games {

// Reads the room state on every call and never caches; the state must outlive the view. A getter whose key
// holds a value of the wrong kind fails with FormatError.
class RoomStateView {
public:
    explicit RoomStateView(const Json& state) noexcept : state_(&state) {}

    [[nodiscard]] const Json& state() const noexcept { return *state_; }

    // "status" is "playing" / "draw"; any other value is neither.
    [[nodiscard]] bool playing() const;
    [[nodiscard]] bool draw() const;
    // "turn", 0 when absent.
    [[nodiscard]] std::int64_t turnSeat() const;
    [[nodiscard]] std::optional<std::int64_t> winnerSeat() const;
    [[nodiscard]] std::optional<std::string> reason() const;
    // "v", 1 when absent: the version of the room's rules.
    [[nodiscard]] std::int64_t version() const;
    [[nodiscard]] std::optional<std::int64_t> drawOffer() const;

private:
    const Json* state_;
};

} // namespace kavo::games
