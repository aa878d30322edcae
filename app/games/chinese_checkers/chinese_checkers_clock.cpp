// Numbers beyond the integer range are clamped, not converted: a cast of such a double is undefined.
#include "games/chinese_checkers/chinese_checkers_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavo::chinese_checkers {
namespace {

// Reads the room clock's JSON into optional integers: both readers check the shape first and pass
// the value to a shared converter, which returns nullopt for a non-number, NaN or infinity.
template <typename Integer>
std::optional<Integer> wholeOf(const Json& value)
{
    if (!value.is_number()) return std::nullopt;
    if (value.is_number_integer()) {
        // The library counts unsigned numbers as integers too; reading a value above the int64
        // maximum as signed would wrap to a negative, so it is compared as uint64 first.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            return number > std::uint64_t(std::numeric_limits<Integer>::max()) ? std::numeric_limits<Integer>::max() : Integer(number);
        }
        const auto number = value.get<std::int64_t>();
        return Integer(std::clamp<std::int64_t>(number, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    if (number <= double(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
    // For int64 the maximum rounds up to 2^63 as a double, which no longer fits, so equality must
    // clamp as well. Below that the cast drops the fraction: 1500.7 gives 1500.
    if (number >= double(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
    return Integer(number);
}

} // namespace

std::optional<std::int64_t> ccClockLeft(const std::optional<Json>& clock, int seat)
{
    if (!clock || !clock->is_object()) return std::nullopt;
    const auto left = clock->find("left");
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (left == clock->end() || !left->is_array() || seat < 0 || std::size_t(seat) >= left->size()) return std::nullopt;
    return wholeOf<std::int64_t>((*left)[std::size_t(seat)]);
}

std::optional<int> ccClockRunning(const std::optional<Json>& clock)
{
    if (!clock || !clock->is_object()) return std::nullopt;
    const auto running = clock->find("running");
    if (running == clock->end()) return std::nullopt;
    return wholeOf<int>(*running);
}

} // namespace kavo::chinese_checkers
