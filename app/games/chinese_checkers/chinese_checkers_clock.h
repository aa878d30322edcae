// What the legacy room clock of Chinese checkers says, read from the clock as the server sent it.
#pragma once

#include "base/json_fwd.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace kavo::chinese_checkers {

// The clock's milliseconds left for the seat, when its entry is a number.
[[nodiscard]] std::optional<std::int64_t> ccClockLeft(const std::optional<Json>& clock, int seat);
// The seat whose time is running, when the clock names one by a number.
[[nodiscard]] std::optional<int> ccClockRunning(const std::optional<Json>& clock);

} // namespace kavo::chinese_checkers
