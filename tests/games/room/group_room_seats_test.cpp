// A room made for a group holds as many seats as the chat's game picker asks for, up to the game's most.
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kavo::test {
namespace {

// One case: the options sent when the room is made and the seats it must then have, which can be
// fewer than the options ask for.
struct AskedSeats {
    const char* gameId;
    Json options;
    std::size_t seats;
};
const Json picture{{"type", "art"}, {"art_id", "sky_sunset"}, {"art_seed", 7}, {"aspect", Json::array({4, 3})}};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AskedSeats; without it a failing case prints as raw bytes.
void PrintTo(const AskedSeats& asked, std::ostream* out) { *out << asked.gameId << ' ' << asked.options.dump(); }

class GroupRoomSeats : public ::testing::TestWithParam<AskedSeats>, protected RoomsModelDriver {};

TEST_P(GroupRoomSeats, TheRoomHasTheSeatsAskedFor)
{
    const QString id = create(GetParam().gameId, GetParam().options);
    ASSERT_FALSE(id.isEmpty());
    // Nobody has joined, so the count includes the open seats.
    EXPECT_EQ(room(id)["seats"].size(), GetParam().seats);
}

// The last case asks for 9 players and gets match3's most, 6.
INSTANTIATE_TEST_SUITE_P(Games, GroupRoomSeats,
                         ::testing::Values(AskedSeats{"match3", Json{{"players", 6}, {"level", nullptr}}, 6},
                                           AskedSeats{"match3", Json{{"players", 2}, {"level", nullptr}}, 2},
                                           AskedSeats{"jigsaw", Json{{"mode", "coop"}, {"players", 6}, {"pieces", 48}, {"source", picture}}, 6},
                                           AskedSeats{"jigsaw", Json{{"mode", "race"}, {"players", 4}, {"pieces", 48}, {"source", picture}}, 4},
                                           AskedSeats{"tacit_quiz", Json{{"players", 6}}, 6},
                                           AskedSeats{"match3", Json{{"players", 9}, {"level", nullptr}}, 6}),
                         [](const ::testing::TestParamInfo<AskedSeats>& info) {
                             // The index keeps the names unique, as GoogleTest demands: match3
                             // comes three times, as match30, match31 and match35.
                             return std::string(info.param.gameId) + std::to_string(info.index);
                         });

} // namespace
} // namespace kavo::test
