// The ludo referee in a room of the rooms model on the virtual clock: the options, the actions of people as
// the table sends them, and seeded matches of every rule set and size played on the clock to the result.
#include "games/ludo/ludo_model.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

class LudoReferee : public ::testing::Test, protected RoomsModelDriver {};

TEST_F(LudoReferee, TheOptionsChooseTheRuleAndTheSeats)
{
    struct Case {
        Json options;
        const char* rule;
        int players;
        Json bots;
    };
    for (const Case& c : std::vector<Case>{{Json::object(), "flight", 4, Json::array({false, false, false, false})},
                                           {Json{{"rule", "ludo"}, {"players", 3}, {"bots", 2}}, "ludo", 3, Json::array({false, true, true})},
                                           {Json{{"rule", "other"}, {"players", 2}, {"bots", 1}}, "flight", 2, Json::array({false, true})},
                                           {Json{{"players", 9}, {"bots", 9}}, "flight", 4, Json::array({false, true, true, true})}}) {
        const QString id = create("ludo", c.options);
        for (std::size_t seat = 1; seat < room(id)["seats"].size(); ++seat)
            if (room(id)["seats"][seat].is_null()) {
                ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "add_bot"}}).status, 400);
            }
        // Open seats of the default room are filled by computers for the start.
        while (!room(id, QStringLiteral("ana"))["can_start"].get<bool>() || room(id)["seats"].back().is_null())
            ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "add_bot"}}).status, 200);
        start(id);
        const ludo::LudoView view = ludo::LudoView::parse(room(id, QStringLiteral("ana"))["position"]);
        EXPECT_EQ(view.rule, c.rule) << c.options.dump();
        EXPECT_EQ(view.players, c.players) << c.options.dump();
        if (c.options.contains("bots")) {
            EXPECT_EQ(room(id)["position"]["bots"], c.bots) << c.options.dump();
        }
        EXPECT_EQ(view.round, 1);
    }
}

TEST_F(LudoReferee, PeopleActOnlyOnTheirTurnAndSpectatorsNever)
{
    const QString id = create("ludo", Json{{"rule", "ludo"}, {"players", 2}});
    start(id, {QStringLiteral("ben")});
    const int turn = room(id)["position"]["turn"].get<int>();
    const QString onTurn = turn == 0 ? QStringLiteral("ana") : QStringLiteral("ben");
    const QString waiting = turn == 0 ? QStringLiteral("ben") : QStringLiteral("ana");
    struct Case {
        QString user;
        Json action;
        int status;
    };
    for (const Case& c : std::vector<Case>{{waiting, Json{{"type", "ludo_roll"}}, 400},
                                           {onTurn, Json{{"type", "ludo_move"}, {"piece", 0}}, 400},
                                           {onTurn, Json{{"type", "ludo_roll"}, {"extra", 1}}, 400},
                                           {onTurn, Json{{"type", "untrust"}}, 400},
                                           {QStringLiteral("cai"), Json{{"type", "ludo_roll"}}, 403},
                                           {onTurn, Json{{"type", "ludo_roll"}}, 200}}) {
        const gameserver::GameRoomsReply reply = act(id, c.user, c.action);
        EXPECT_EQ(reply.status, c.status) << c.user.toStdString() << " " << c.action.dump();
        if (c.status == 400) {
            EXPECT_EQ(jsonString(reply.body["detail"]).value(), QStringLiteral("Illegal game action"));
        }
    }
    const Json rolled = room(id)["position"]["events"].back();
    EXPECT_EQ(rolled["kind"], "roll");
    EXPECT_EQ(rolled["seat"], turn);
    EXPECT_FALSE(rolled["auto"].get<bool>());

    // Resigning leaves one active seat: the room is finished, the other seat ranked first.
    ASSERT_EQ(act(id, waiting, Json{{"type", "resign"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "finished");
    EXPECT_EQ(room(id)["position"]["winner"], turn);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

// Seeded matches of every size of one rule set, run on the clock to their result with every seat on
// the engine; each rule set is a suite of its own, as each takes some seconds in a debug build.
class LudoRefereeMatches : public LudoReferee {
protected:
    void playsEverySizeToTheResult(const char* rule)
    {
        for (int players = 2; players <= 4; ++players) {
            SCOPED_TRACE(std::string(rule) + " " + std::to_string(players));
            const QString id = create("ludo", Json{{"rule", rule}, {"players", players}, {"bots", players - 1}});
            int steps = 0;
            model.onChange([&](const gameserver::GameRoomsChange& change) {
                if (change.roomId != id) return;
                ++steps;
                for (const std::optional<QString>& viewer : {std::optional<QString>(QStringLiteral("ana")),
                                                             std::optional<QString>(QStringLiteral("ben")), std::optional<QString>()})
                    EXPECT_NO_THROW(static_cast<void>(ludo::LudoView::parse(room(id, viewer)["position"])));
            });
            start(id);
            // Ana hands her seat to the engine: from now on only the clock moves the match.
            ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
            for (int hour = 0; hour < 6 && room(id)["phase"] == "playing"; ++hour) clock.advance(1h);
            model.onChange({});
            EXPECT_EQ(room(id)["phase"], "finished");
            const ludo::LudoView view = ludo::LudoView::parse(room(id, QStringLiteral("ana"))["position"]);
            EXPECT_TRUE(view.isFinished());
            ASSERT_TRUE(view.ranking.has_value());
            EXPECT_EQ(int(view.ranking->size()), players);
            EXPECT_GT(steps, 20);
        }
    }
};

class LudoRefereeFlightMatches : public LudoRefereeMatches {};
class LudoRefereeClassicMatches : public LudoRefereeMatches {};

TEST_F(LudoRefereeFlightMatches, SeededMatchesOfEverySizeRunOnTheClockToTheResult) { playsEverySizeToTheResult("flight"); }

TEST_F(LudoRefereeClassicMatches, SeededMatchesOfEverySizeRunOnTheClockToTheResult) { playsEverySizeToTheResult("ludo"); }

} // namespace
} // namespace kavo::test
