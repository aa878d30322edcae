// Match-3 challenge position: reading, leaderboard order, counts and time left.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/match3/match3_challenge.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kavo::match3 {
namespace {

// The text has to be well-formed JSON. The tests are about how parse treats the values, not about
// JSON syntax.
Match3ChallengeView viewOf(const char* text) { return Match3ChallengeView::parse(Json::parse(text)); }

TEST(Match3ChallengeTest, EmptyPositionHasDefaults)
{
    // With no keys present, each field falls back to its own default, so a missing key is not an
    // error.
    const Match3ChallengeView view = viewOf("{}");
    EXPECT_EQ(view.status, "playing");
    EXPECT_TRUE(view.playing());
    EXPECT_FALSE(view.finished());
    EXPECT_FALSE(view.reason.has_value());
    EXPECT_FALSE(view.level.has_value());
    EXPECT_EQ(view.spec, Match3ChallengeView::defaultSpec());
    EXPECT_EQ(view.spec.rows, 8);
    EXPECT_EQ(view.spec.cols, 8);
    EXPECT_EQ(view.spec.colors, 5);
    EXPECT_EQ(view.spec.moves, 20);
    EXPECT_TRUE(view.spec.goals.empty());
    EXPECT_EQ(view.seed, 0);
    EXPECT_EQ(view.deadlineAt, 0);
    EXPECT_EQ(view.serverNow, 0);
    EXPECT_TRUE(view.entries.empty());
    EXPECT_TRUE(view.winners.empty());
    EXPECT_FALSE(view.canSettle);
    // The two arguments are microseconds on a local clock, now and when the view was received, and
    // the result is milliseconds. Deadline and server time are both 0 here, so the 3,000,000 µs
    // elapsed give -3000: an overdue deadline is not clamped to 0.
    EXPECT_EQ(view.remainingMs(5'000'000, 2'000'000), -3000);
    EXPECT_EQ(view.remainingMs(2'000'000, 2'000'000), 0);
}

TEST(Match3ChallengeTest, ReadsEveryKey)
{
    // The input mixes forms that must be tolerated: a null status, a whole number written as 12.0,
    // an unknown "chat" key, a string where can_settle wants a boolean, and entries that are null
    // or not objects.
    const Match3ChallengeView view = viewOf(R"({
        "status": null, "reason": "expired", "level": 12.0, "levels_sha256": "ab", "seed": 987654321, "chat": {"id": 1},
        "spec": {"id": 12, "rows": 7, "cols": 6, "colors": 4, "moves": 18, "goals": [{"type": "score", "target": 500}]},
        "deadline_at": 1000000, "server_now": 940000, "winners": [2, 0], "can_settle": "true",
        "entries": [{"submitted": true, "final": 1234.9, "won": true, "stars": 2, "moves_used": 17, "rank": 1,
                     "joined_at": 5, "submitted_at": 9, "stopped": "yes", "desync": true}, null, 3]})");
    EXPECT_EQ(view.status, "playing");
    EXPECT_EQ(view.reason, "expired");
    EXPECT_EQ(view.level, 12);
    EXPECT_EQ(view.spec.rows, 7);
    EXPECT_EQ(view.spec.goals, (std::vector<Match3Goal>{Match3Goal::score(500)}));
    EXPECT_EQ(view.seed, 987654321);
    EXPECT_EQ(view.winners, (std::vector<std::int64_t>{2, 0}));
    EXPECT_FALSE(view.canSettle);
    ASSERT_EQ(view.entries.size(), 3u);
    EXPECT_FALSE(view.entries[1].has_value());
    EXPECT_FALSE(view.entries[2].has_value());
    // The fraction of 1234.9 is dropped, and "stopped": "yes" reads as false because only a real
    // true counts. The seat still parses as a whole.
    const Match3Entry expected{true, false, true, 1234, 2, 17, 1, true};
    EXPECT_EQ(view.entries[0], expected);
    EXPECT_EQ(view.joined(), 1);
    // The server had 1000000 - 940000 = 60000 ms left, and 10,500,000 µs passed locally since
    // then, which leaves 60000 - 10500 = 49500.
    EXPECT_EQ(view.remainingMs(20'000'000, 9'500'000), 49'500);
    // A spec that is not an object falls back to the default, while an object with bad or missing
    // numbers throws, as the next test shows.
    EXPECT_EQ(viewOf(R"({"spec": "level 3"})").spec, Match3ChallengeView::defaultSpec());
    EXPECT_TRUE(viewOf(R"({"status": "finished"})").finished());
    EXPECT_FALSE(viewOf(R"({"status": "closing"})").playing());
    EXPECT_TRUE(viewOf(R"({"can_settle": true})").canSettle);
}

TEST(Match3ChallengeTest, WrongKindsFailTheWholeReading)
{
    // Unlike the tolerated forms above, each of these must throw instead of falling back to a
    // default. "won" is strict where "stopped" is lenient, and 1e300 is a number but fits no
    // 64-bit integer.
    const char* cases[] = {
        R"({"status": 1})",
        R"({"reason": false})",
        R"({"level": "3"})",
        R"({"seed": "1"})",
        R"({"deadline_at": 1e300})",
        R"({"entries": {"0": {}}})",
        R"({"winners": ["0"]})",
        R"({"levels_sha256": 5})",
        R"({"entries": [{"won": "yes"}]})",
        R"({"entries": [{"final": "100"}]})",
        R"({"entries": [{"joined_at": "now"}]})",
        R"({"spec": {"rows": 8, "cols": 8, "colors": 1, "moves": 20}})",
        R"({"spec": {"rows": 8}})",
        R"([])",
    };
    for (const char* text : cases) EXPECT_THROW((void)viewOf(text), FormatError) << text;
}

TEST(Match3ChallengeTest, LeaderboardOrder)
{
    struct Case {
        const char* position;
        std::vector<int> order;
    };
    // Ranked seats go by rank, and an empty seat comes after a joined one. Without ranks, a win
    // beats a higher score only when a level is set, so 900 leads 5000 in the second case but not
    // in the third. Equal rank and score go to fewer moves, then to the lower seat. A missing
    // final counts as 0, between 10 and -5.
    const Case cases[] = {
        {R"({"entries": [{"submitted": true, "rank": 2}, null, {"submitted": true, "rank": 1}, {}]})", {2, 0, 3, 1}},
        {R"({"level": 3, "entries": [{"submitted": true, "won": false, "final": 5000},
                                     {"submitted": true, "won": true, "final": 900}]})", {1, 0}},
        {R"({"entries": [{"submitted": true, "won": false, "final": 5000},
                         {"submitted": true, "won": true, "final": 900}]})", {0, 1}},
        {R"({"entries": [{"submitted": true, "rank": 1, "final": 800, "moves_used": 12},
                         {"submitted": true, "rank": 1, "final": 800, "moves_used": 9},
                         {"submitted": true, "rank": 1, "final": 800, "moves_used": 9}]})", {1, 2, 0}},
        {R"({"entries": [{"submitted": true}, {"submitted": true, "final": -5}, {"submitted": true, "final": 10}]})",
         {2, 0, 1}},
        {R"({"entries": [null, {}, null, {"submitted": false}]})", {1, 3, 0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(viewOf(c.position).order(), c.order) << c.position;

    // Ranks on only some seats make the comparison cycle (0 before 2 by rank, 2 before 1 and 1 before 0 by
    // score); the order still holds every seat once.
    const std::vector<int> cycle = viewOf(R"({"entries": [{"submitted": true, "rank": 1, "final": 0},
        {"submitted": true, "final": 50}, {"submitted": true, "rank": 2, "final": 100}]})").order();
    // A cyclic comparison is no valid ordering, so no exact sequence is expected, only that seats
    // 0, 1 and 2 each appear.
    EXPECT_TRUE(std::is_permutation(cycle.begin(), cycle.end(), std::vector<int>{0, 1, 2}.begin()));

    const Match3ChallengeView view = viewOf(cases[0].position);
    // The bare {} in seat 3 counts as joined though it has submitted nothing; only the null seat
    // is left out.
    EXPECT_EQ(view.joined(), 3);
    EXPECT_EQ(view.submittedCount(), 2);
}

} // namespace
} // namespace kavo::match3
