// Guandan's room options and its hall entry: the computer seats clamped, the mode sheet's title and the
// options of the computer and friends ways.
#include "games/guandan/gd_registration.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_room_options.h"
#include "games/shell/game_services.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo::guandan {
namespace {

TEST(GuandanOnline, RoomOptionsClampTheComputerSeats)
{
    EXPECT_EQ(guandanRoomOptions(), Json({{"bots", 0}}));
    for (const auto& [bots, expected] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {7, 3}})
        EXPECT_EQ(guandanRoomOptions(bots), Json({{"bots", expected}})) << bots;
}

TEST(GuandanOnline, TheHallEntryNamesTheModeSheetAndCreatesRoomsWithAndWithoutComputers)
{
    test::VirtualClock clock;
    WorkerPools workers;
    GameServices games(clock, workers);
    registerGuandanGame(games);
    const GameHallEntry* entry = games.hallEntries.find(QStringLiteral("guandan"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->modeTitle);
    EXPECT_EQ(entry->modeTitle(nullptr), gdText(nullptr, QStringLiteral("guandan")));
    EXPECT_NE(entry->modeTitle(nullptr), QStringLiteral("guandan"));
    EXPECT_TRUE(entry->computerAsBots);
    EXPECT_EQ(entry->botOptions, std::optional<Json>(Json({{"bots", 3}})));
    EXPECT_EQ(entry->friendOptions, std::optional<Json>(Json({{"bots", 0}})));
    EXPECT_FALSE(entry->options);
}

} // namespace
} // namespace kavo::guandan
