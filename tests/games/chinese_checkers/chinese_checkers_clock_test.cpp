// The legacy room clock as the server sends it: numbers are read whole, anything else is no reading, and
// numbers past the integer range are clamped rather than cast (the cast of such a double is undefined).
#include "games/chinese_checkers/chinese_checkers_clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavo::chinese_checkers {
namespace {

std::optional<Json> clockOf(const char* text)
{
    return Json::parse(text);
}

TEST(CcClock, ReadsTheSeatsTimeAndTheRunningSeat)
{
    const std::optional<Json> clock = clockOf(R"({"left":[60000, 1500.9, "x"],"running":1})");
    EXPECT_EQ(ccClockLeft(clock, 0), 60000);
    EXPECT_EQ(ccClockLeft(clock, 1), 1500);
    EXPECT_EQ(ccClockLeft(clock, 2), std::nullopt);
    EXPECT_EQ(ccClockLeft(clock, 3), std::nullopt);
    EXPECT_EQ(ccClockLeft(clock, -1), std::nullopt);
    EXPECT_EQ(ccClockRunning(clock), 1);
    EXPECT_EQ(ccClockRunning(clockOf(R"({"running":"1"})")), std::nullopt);
    EXPECT_EQ(ccClockRunning(clockOf("[1]")), std::nullopt);
    EXPECT_EQ(ccClockRunning(std::nullopt), std::nullopt);
}

TEST(CcClock, NumbersPastTheRangeAreClamped)
{
    const std::optional<Json> clock = clockOf(R"({"left":[1e300, -1e300, 18446744073709551615],"running":1e300})");
    EXPECT_EQ(ccClockLeft(clock, 0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ccClockLeft(clock, 1), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ccClockLeft(clock, 2), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ccClockRunning(clock), std::numeric_limits<int>::max());
    EXPECT_EQ(ccClockRunning(clockOf(R"({"running":-1e300})")), std::numeric_limits<int>::min());
}

} // namespace
} // namespace kavo::chinese_checkers
