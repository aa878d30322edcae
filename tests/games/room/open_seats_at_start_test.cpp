// The card and tile tables whose waiting rooms promise it: the host may start with seats still open, and
// computers take them; a game that needs its seats filled by hand keeps waiting for them.
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace kavo::test {
namespace {

class OpenSeatsAtStart : public ::testing::TestWithParam<const char*>, protected RoomsModelDriver {};

TEST_P(OpenSeatsAtStart, TheHostStartsWithAGuestAndComputersTakeTheOpenSeats)
{
    // Made without options, so the number of seats is the game's own default.
    const QString id = create(GetParam());
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "join"}}).status, 200);
    EXPECT_FALSE(room(id, QStringLiteral("ana"))["can_start"].get<bool>()) << "ben is not ready yet";
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "ready"}}).status, 200);
    EXPECT_TRUE(room(id, QStringLiteral("ana"))["can_start"].get<bool>());
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "start"}}).status, 200);

    const Json started = room(id, QStringLiteral("ana"));
    EXPECT_EQ(started["phase"], "playing");
    // With two seats or fewer the loop below would never run and the test would pass without
    // seeing a computer.
    ASSERT_GT(started["seats"].size(), 2u);
    EXPECT_EQ(started["seats"][0], "ana");
    EXPECT_EQ(started["seats"][1], "ben");
    // Checked in two places, since the room's seat list and the referee's position must agree on
    // who is a computer.
    for (std::size_t seat = 2; seat < started["seats"].size(); ++seat) {
        EXPECT_TRUE(jsonString(started["seats"][seat]).value_or(QString()).startsWith(u"bot:")) << seat;
        EXPECT_TRUE(started["position"]["bots"][seat].get<bool>()) << seat;
    }
    EXPECT_FALSE(started["position"]["bots"][1].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(Tables, OpenSeatsAtStart, ::testing::Values("paodekuai", "guandan", "mahjong_riichi"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // GoogleTest advises against underscores in test names, so
                             // mahjong_riichi runs as mahjongriichi.
                             std::erase(name, '_');
                             return name;
                         });

// Takes the same steps as the tables above, so the open third seat is all that holds the start
// back.
TEST(OpenSeatsAtStartElsewhere, ADoudizhuTableStillWaitsForItsThirdSeat)
{
    RoomsModelDriver driver;
    const QString id = driver.create("doudizhu");
    ASSERT_EQ(driver.act(id, QStringLiteral("ben"), Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(driver.act(id, QStringLiteral("ben"), Json{{"type", "ready"}}).status, 200);
    EXPECT_FALSE(driver.room(id, QStringLiteral("ana"))["can_start"].get<bool>());
    // can_start is more than a hint to the host: a start sent anyway is refused with 409.
    EXPECT_EQ(driver.act(id, QStringLiteral("ana"), Json{{"type", "start"}}).status, 409);
}

} // namespace
} // namespace kavo::test
