// The room options of new go rooms: the sheet's choices to options, the size variants and the handicap
// choices per variant with their hint.
#include "games/go/go_room_options.h"

#include "games/go/go_registration.h"
#include "games/go/go_strings.h"
#include "games/shell/game_services.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::go {
namespace {

// Key order aside.
nlohmann::json unordered(const Json& value) { return nlohmann::json::parse(value.dump()); }

TEST(GoRoomOptionsTest, ChoicesBecomeOptions)
{
    struct Case {
        Json choices;
        Json want;
    };
    // White moves first once handicap stones are down, so the same side maps to different colors:
    // black gives host_white at 0 or 1 and guest_first at 4, and white does the reverse. A
    // handicap of 0 is left out. Without a side the colors become random, even over a host_white
    // already given, and scoring ends as agree whatever was asked.
    const Case cases[] = {
        {{{"side", "black"}, {"handicap", 0}}, {{"colors", "host_white"}, {"scoring", "agree"}}},
        {{{"side", "black"}, {"handicap", 1}}, {{"colors", "host_white"}, {"handicap", 1}, {"scoring", "agree"}}},
        {{{"side", "black"}, {"handicap", 4}}, {{"colors", "guest_first"}, {"handicap", 4}, {"scoring", "agree"}}},
        {{{"side", "white"}, {"handicap", 0}}, {{"colors", "guest_first"}, {"scoring", "agree"}}},
        {{{"side", "white"}, {"handicap", 2}}, {{"colors", "host_white"}, {"handicap", 2}, {"scoring", "agree"}}},
        {{{"side", "random"}, {"handicap", 3}}, {{"colors", "random"}, {"handicap", 3}, {"scoring", "agree"}}},
        {{{"handicap", 5}, {"colors", "host_white"}}, {{"colors", "random"}, {"handicap", 5}, {"scoring", "agree"}}},
        {{{"time_control", "move60"}, {"colors", "random"}}, {{"time_control", "move60"}, {"colors", "random"}, {"scoring", "agree"}}},
        {{{"time_control", "blitz"}, {"side", "white"}, {"scoring", "auto"}},
         {{"time_control", "blitz"}, {"colors", "guest_first"}, {"scoring", "agree"}}},
        {Json::object(), {{"colors", "random"}, {"scoring", "agree"}}},
    };
    for (const Case& c : cases) {
        const Json before = c.choices;
        // The two sides may list their keys in a different order, which does not matter to a room,
        // so both are reparsed before comparing.
        EXPECT_EQ(unordered(goInviteOptions(c.choices)), unordered(c.want)) << c.choices.dump();
        EXPECT_EQ(c.choices, before) << "the caller's map stays";
    }
    // goRoomOptions() replaces only the scoring and lets keys it does not know, such as x, pass
    // through.
    EXPECT_EQ(unordered(goRoomOptions({{"scoring", "auto"}, {"x", 1}})), unordered(Json{{"scoring", "agree"}, {"x", 1}}));
}

TEST(GoRoomOptionsTest, TheConversationsFixedChoicesAreTheInviteOptionsOfARandomSide)
{
    // What a conversation sends for go, beside what the invite gives for the same fixed choices.
    const Json conversation{{"time_control", "move60"}, {"colors", "random"}, {"scoring", "agree"}};
    // Both ways of opening a room must send the same options, or the same choices would give
    // different games.
    EXPECT_EQ(unordered(goInviteOptions({{"time_control", "move60"}, {"colors", "random"}})), unordered(conversation));
}

TEST(GoRoomOptionsTest, VariantsAndTheHandicapChoicesFollowTheSize)
{
    const std::vector<GameSheetVariant> variants = goSizeVariants(nullptr);
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants[0].value, QStringLiteral("go_9"));
    EXPECT_EQ(variants[0].label, QStringLiteral("9 × 9"));
    EXPECT_EQ(variants[2].value, QStringLiteral("go_19"));
    const std::vector<GameSheetExtra> extras = goInviteExtras(nullptr);
    ASSERT_EQ(extras.size(), 2u);
    const GameSheetExtra& handicap = extras[0];
    EXPECT_EQ(handicap.key, QStringLiteral("handicap"));
    EXPECT_EQ(handicap.initial, Json(0));
    // The ten choices run from none to nine stones. The smallest size offers six, and an unknown
    // variant falls back to that shorter list.
    const std::pair<const char*, std::size_t> counts[] = {{"go_9", 6}, {"go_13", 10}, {"go_19", 10}, {"other", 6}};
    for (const auto& [variant, count] : counts) EXPECT_EQ(handicap.options(QString::fromLatin1(variant)).size(), count) << variant;
    const auto choices = handicap.options(QStringLiteral("go_19"));
    EXPECT_EQ(choices[0].label, goText(nullptr, QStringLiteral("handicap_none")));
    EXPECT_EQ(choices[1].label, goText(nullptr, QStringLiteral("handicap_1")));
    EXPECT_EQ(choices[9].value, Json(9));
    EXPECT_EQ(handicap.note(QStringLiteral("go_9"), Json{{"handicap", 0}}), std::nullopt);
    // A handicap that was never chosen counts like zero: no hint in either case.
    EXPECT_EQ(handicap.note(QStringLiteral("go_9"), Json::object()), std::nullopt);
    EXPECT_EQ(handicap.note(QStringLiteral("go_9"), Json{{"handicap", 2}}), goText(nullptr, QStringLiteral("handicap_invite_hint")));
    const GameSheetExtra& side = extras[1];
    EXPECT_EQ(side.key, QStringLiteral("side"));
    EXPECT_EQ(side.initial, Json("random"));
    // The sides do not depend on the size, so they must also be there when no variant is chosen.
    ASSERT_EQ(side.options(std::nullopt).size(), 3u);
    EXPECT_EQ(side.options(std::nullopt)[1].value, Json("white"));
}

TEST(GoRoomOptionsTest, GosHallEntryHandsTheSheetItsChoicesAndTheRoomPageItsView)
{
    test::VirtualClock clock;
    WorkerPools workers;
    // The services are built from the clock and the workers, so they are declared last and
    // destroyed first.
    GameServices games(clock, workers);
    registerGoGame(games);
    for (const char* id : {"go_9", "go_13", "go_19"}) {
        const GameHallEntry* entry = games.hallEntries.find(QString::fromLatin1(id));
        ASSERT_NE(entry, nullptr) << id;
        // Each size has an entry of its own, and each entry carries all three variants, so the
        // sheet can switch size from any of them.
        EXPECT_TRUE(entry->timeControl);
        ASSERT_EQ(entry->variants.size(), 3u);
        EXPECT_EQ(entry->extras.size(), 2u);
        ASSERT_TRUE(entry->options);
        // The answer holds both a side and the sheet's fixed random colors. The side decides:
        // white with two stones gives host_white.
        const Json answer{{"time_control", "move60"}, {"colors", "random"}, {"side", "white"}, {"handicap", 2}};
        // Comparing with goInviteOptions() ties the entry to the rules tested above without
        // repeating them.
        EXPECT_EQ(unordered(entry->options(answer)), unordered(goInviteOptions(answer)));
    }
    EXPECT_NE(games.onlineViews.find(QStringLiteral("go_9")), nullptr) << "one view for the three sizes";
}

} // namespace
} // namespace kavo::go
