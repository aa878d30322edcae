// Reading riichi room positions: defaults, melds and rivers, choices, and the client-side hints.
#include "games/riichi/riichi_model.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "riichi_test_support.h"

using namespace kavo::riichi;
using kavo::riichi::testing::viewOf;

namespace {

using Tiles = std::vector<std::string>;

// Reading is lenient about plain values: a missing or out-of-range one falls back to a default,
// and a wrong type is converted or replaced, so none of these positions throws.
TEST(RiichiModel, DefaultsAndClamps)
{
    // The viewer's seat is clamped to 0 to 3: a spectator's -1 reads as 0, and 7 reads as 3.
    EXPECT_EQ(viewOf("{}", -1).me, 0);
    EXPECT_EQ(viewOf("{}", 7).me, 3);

    // Scores are padded to four seats and lose their fraction: 25000.7 becomes 25000, while "x"
    // and the missing fourth entry become 0. A numeric rules value is kept as its text.
    const RiichiView v = viewOf(R"({"scores": [25000.7, -300, "x"], "rules": 5, "turn": 4})");
    EXPECT_EQ(v.match, 1);
    EXPECT_EQ(v.remaining, 0);
    EXPECT_EQ(v.scores, (RiichiSeats{25000, -300, 0, 0}));
    EXPECT_EQ(v.rules, "5");
    EXPECT_EQ(v.status, "playing");
    EXPECT_EQ(v.stage, "play");
    EXPECT_FALSE(v.turn) << "a seat outside the table reads as no turn";
    EXPECT_EQ(viewOf(R"({"turn": 2.9})").turn, 2);
    // Neither number fits a signed 64-bit integer, so converting them blindly would be undefined.
    // The match falls back to 1.
    EXPECT_EQ(viewOf(R"({"match": 1e300, "remaining": 18446744073709551615})").match, 1);
}

TEST(RiichiModel, VersionOneDerivesWindsAndStage)
{
    // Without "v" the position is version 1, and winds are counted from the dealer as (seat -
    // dealer) mod 4: with dealer 2, seat 0 gets 2 and seat 3 gets 1. An ended status overrides the
    // stage that was sent.
    const RiichiView v = viewOf(R"({"dealer": 2, "status": "over", "stage": "play"})");
    EXPECT_EQ(v.winds, (RiichiSeats{2, 3, 0, 1}));
    EXPECT_EQ(v.stage, "finished");
    EXPECT_TRUE(v.finished());
    EXPECT_FALSE(v.allLast());
    EXPECT_FALSE(v.overtime());
}

TEST(RiichiModel, RoundDefaultsCountRiichiSticksOnlyInPlay)
{
    // With no round given, the sticks are derived from the riichi flags: two flags are set, so two
    // sticks. At the result stage the same flags count for nothing.
    const RiichiView inPlay = viewOf(R"({"v": 2, "riichi": [true, false, true]})");
    EXPECT_EQ(inPlay.round, (RiichiRound{0, 1, 0, 2, 0}));
    EXPECT_EQ(viewOf(R"({"v": 2, "stage": "result", "riichi": [true, false, true]})").round.riichiSticks, 0);
}

TEST(RiichiModel, AllLastAndOvertime)
{
    // The last hand is number 4 of the final wind of the length: wind 0 for riichi_east, wind 1
    // for riichi_half. A wind beyond that final one is overtime, so wind 1 is overtime only for
    // riichi_east.
    const struct {
        const char* rules;
        int wind;
        int number;
        bool allLast;
        bool overtime;
    } cases[] = {
        {"riichi_half", 1, 4, true, false},
        {"riichi_east", 0, 4, true, false},
        {"riichi_east", 1, 1, false, true},
        {"riichi_half", 1, 3, false, false},
    };
    for (const auto& c : cases) {
        const RiichiView v = viewOf(std::string(R"({"v": 2, "rules": ")") + c.rules + R"(", "round": {"wind": )"
                                    + std::to_string(c.wind) + R"(, "number": )" + std::to_string(c.number) + "}}");
        EXPECT_EQ(v.allLast(), c.allLast) << c.rules << c.wind << c.number;
        EXPECT_EQ(v.overtime(), c.overtime) << c.rules << c.wind << c.number;
    }
}

TEST(RiichiModel, MeldTexts)
{
    // The mark follows the digit that was called, and the last field is that tile's index in the
    // list. A chi moves the called tile to the front, so "m23-4" gives m3, m2, m4. In pons and
    // kans the mark sets the place: "-" first, "=" second, "+" last. With no mark the kan is
    // concealed and has no called tile.
    const struct {
        const char* text;
        const char* type;
        Tiles tiles;
        std::optional<std::int64_t> called;
    } cases[] = {
        {"m1-23", "chi", {"m1", "m2", "m3"}, 0},
        {"m23-4", "chi", {"m3", "m2", "m4"}, 0},
        {"p555=", "pon", {"p5", "p5", "p5"}, 1},
        {"p505-", "pon", {"p5", "p5", "p0"}, 0},
        {"s7777+", "minkan", {"s7", "s7", "s7", "s7"}, 3},
        {"z555=5", "kakan", {"z5", "z5", "z5", "z5"}, 1},
        {"m5505", "ankan", {"m5", "m5", "m0", "m5"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const RiichiMeld meld = riichiMeldOf(c.text, 2);
        EXPECT_EQ(meld, (RiichiMeld{c.type, c.tiles, c.called})) << c.text;
    }
    // Here the tiles come back with m0 in front, whereas riichiMeldOf keeps this kan in the order
    // of its text.
    EXPECT_EQ(riichiMeldTiles("m5505"), (Tiles{"m0", "m5", "m5", "m5"}));
    EXPECT_EQ(riichiMeldTiles(""), Tiles{});
}

TEST(RiichiModel, RiverTurnsTheFirstUnclaimedTileFromRiichiOn)
{
    // The riichi tile p2 was claimed and has left the river, so the turn passes on to s3, the next
    // tile still there. Exactly one tile is turned, which is why z4 stays upright.
    const auto river = riichiRiverOf({"m1", "p2*-", "s3_", "z4"});
    ASSERT_EQ(river.size(), 4u);
    EXPECT_EQ(river[1], (RiichiRiverTile{"p2", false, true, true, false}));
    EXPECT_EQ(river[2], (RiichiRiverTile{"s3", true, false, false, true}));
    EXPECT_FALSE(river[3].sideways);
    EXPECT_TRUE(riichiRiverOf({"m1", "p2*"})[1].sideways);
    // The tile after the claimed riichi tile is claimed too, so it cannot carry the turn either.
    EXPECT_FALSE(riichiRiverOf({"p2*-", "s3+"})[1].sideways);

    const RiichiView v = viewOf(R"({"rivers": [["m1", "p2*"]], "river_detail": [0, [{"tile": "s1", "sideways": true}, 3]]})");
    EXPECT_TRUE(v.riverDetail[0][1].sideways) << "seat 0 has no detail list, so its texts are read";
    EXPECT_EQ(v.riverDetail[1], (std::vector<RiichiRiverTile>{{"s1", false, false, false, true}}));
}

TEST(RiichiModel, ChoicesForHandTiles)
{
    // The entry 7 is no object and is dropped, leaving two choices. Index 2 is the drawn p5, so it
    // is matched against "p5_", and the action keeps unknown keys such as "extra" for sending
    // back.
    const RiichiView v = viewOf(R"({"hand": ["m1", "m2", "p5"], "drawn": "p5", "riichi": [true],
        "choices": [{"type": "discard", "tile": "p5_", "extra": 1}, 7, {"type": "tsumo"}]})");
    ASSERT_EQ(v.choices.size(), 2u);
    const auto choice = v.discardFor(2, false);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->action(), kavo::Json::parse(R"({"type": "discard", "tile": "p5_", "extra": 1})"));
    EXPECT_FALSE(v.discardFor(2, true));
    EXPECT_FALSE(v.discardFor(0, false));
    EXPECT_FALSE(v.discardFor(3, false));
    EXPECT_FALSE(v.discardFor(-1, false));
    EXPECT_EQ(v.handWithoutDrawn(), (Tiles{"m1", "m2"}));
    EXPECT_FALSE(v.forcedTsumogiri()) << "tsumo is offered too";
    EXPECT_TRUE(viewOf(R"({"hand": ["p5"], "drawn": "p5", "riichi": [true],
        "choices": [{"type": "discard", "tile": "p5_"}]})").forcedTsumogiri());
    EXPECT_EQ(v.of("tsumo").size(), 1u);
}

TEST(RiichiModel, CalledTile)
{
    // The tile on offer is the last one in the river of the seat on turn, or in phase "gang" the
    // tile of its meld. Without choices, or with a turn outside the table, there is none.
    EXPECT_EQ(viewOf(R"({"turn": 1, "rivers": [[], ["m1", "s7"]], "choices": [{"type": "pass"}]})").calledTile(), "s7");
    EXPECT_EQ(viewOf(R"({"turn": 1, "phase": "gang", "melds": [[], ["z555=5"]], "choices": [{"type": "pass"}]})")
                  .calledTile(),
              "z5");
    EXPECT_FALSE(viewOf(R"({"turn": 1, "rivers": [[], ["m1"]]})").calledTile());
    EXPECT_FALSE(viewOf(R"({"turn": 9, "rivers": [[], ["m1"]], "choices": [{"type": "pass"}]})").calledTile());
}

TEST(RiichiModel, VersionOneComputesHintsAndWaits)
{
    // Thirteen orphans waiting on z7, one z7 turned up as a dora indicator and one in the river: left 2.
    const RiichiView waiting = viewOf(R"({"hand": ["m1","m1","m9","p1","p9","s1","s9","z1","z2","z3","z4","z5","z6"],
        "dora": ["z7"], "rivers": [["z7"]]})");
    EXPECT_FALSE(waiting.tenpaiHints);
    ASSERT_TRUE(waiting.waits);
    EXPECT_EQ(*waiting.waits, (std::vector<RiichiWait>{{"z7", 2}}));
    EXPECT_TRUE(waiting.furiten) << "the wait lies in the viewer's own river";

    // Dropping s9 leaves a single z1 to pair, and dropping z1 leaves a single s9. Each wait has 4
    // - 1 = 3 tiles left, because the hand holds one itself.
    const RiichiView discarding = viewOf(R"({"hand": ["m1","m2","m3","m4","m5","m6","m7","m8","m9","p1","p2","p3","z1","s9"],
        "drawn": "s9", "choices": [{"type": "discard", "tile": "s9_"}, {"type": "discard", "tile": "z1"},
                                   {"type": "riichi", "tile": "s9_"}]})");
    ASSERT_TRUE(discarding.tenpaiHints);
    EXPECT_EQ(*discarding.tenpaiHints, (std::vector<RiichiHint>{{"s9_", true, false, {{"z1", 3}}},
                                                                 {"z1", false, false, {{"s9", 3}}}}));
    EXPECT_TRUE(discarding.hintFor("s9_"));
    EXPECT_TRUE(discarding.hintFor("s9_")->riichi);
    // The lookup uses the exact discard text, so the drawn tile is found only with its underscore.
    EXPECT_FALSE(discarding.hintFor("s9"));
    EXPECT_FALSE(discarding.waits);

    // An empty list means hints were computed and none applies, which differs from the unset value
    // when nothing can be discarded.
    EXPECT_EQ(viewOf(R"({"hand": ["m1"], "choices": [{"type": "discard", "tile": "m1"}]})").tenpaiHints,
              std::vector<RiichiHint>{});
}

TEST(RiichiModel, VersionTwoTakesTheServersHints)
{
    // Server hints are copied without checking them against the hand: m1 is not held and z8 is no
    // tile, yet nothing is refused. Only the entry 5, which is no object, is dropped.
    const RiichiView v = viewOf(R"({"v": 2, "hand": ["z8"], "choices": [{"type": "discard", "tile": "z8"}],
        "tenpai_hints": [{"discard": "m1", "riichi": true, "waits": [{"tile": "m4", "left": 2}, 5]}],
        "waits": [{"tile": "p3", "left": 1}], "furiten": true, "results": [{"type": "draw"}], "status": "over"})");
    ASSERT_TRUE(v.tenpaiHints);
    EXPECT_EQ(*v.tenpaiHints, (std::vector<RiichiHint>{{"m1", true, false, {{"m4", 2}}}}));
    EXPECT_EQ(*v.waits, (std::vector<RiichiWait>{{"p3", 1}}));
    EXPECT_TRUE(v.furiten);
    EXPECT_FALSE(v.result) << "version 2 reads only \"result\"";
}

TEST(RiichiModel, FormatErrors)
{
    // These are refused because a text field holds another type, a required field is missing, or
    // the version 1 hint computation meets a tile it cannot read.
    const char* refused[] = {
        R"({"drawn": 5})",
        R"({"reason": ["bust"]})",
        R"({"v": 2, "meld_detail": [[{"type": "pon", "direction": 1}]]})",
        R"({"hand": ["m1"], "choices": [{"type": "discard"}]})",
        R"({"hand": ["m1"], "choices": [{"type": "riichi", "tile": 3}, {"type": "discard", "tile": "m1"}]})",
        R"({"hand": ["x1"], "choices": [{"type": "discard", "tile": "x1"}]})",
        R"({"hand": ["m1"], "dora": ["z0"], "choices": [{"type": "discard", "tile": "m1"}]})",
        R"({"hand": ["m1"], "melds": [[], ["q123"]], "choices": [{"type": "discard", "tile": "m1"}]})",
        R"({"v": 2, "result": {"name": 3}})",
        R"({"history": [{"id": false}]})",
    };
    for (const char* json : refused)
        EXPECT_THROW((void)viewOf(json), kavo::FormatError) << json;

    // The same bad tile in a version 2 position is the server's business: no hint is computed.
    EXPECT_NO_THROW((void)viewOf(R"({"v": 2, "hand": ["x1"], "choices": [{"type": "discard", "tile": "x1"}]})"));
    // The fields of a choice are checked when they are asked for, so this position loads and only
    // the accessors throw.
    const RiichiView v = viewOf(R"({"v": 2, "choices": [{"type": "chi", "meld": 4, "tile": 2}]})");
    EXPECT_THROW((void)v.choices[0].meld(), kavo::FormatError);
    EXPECT_THROW((void)v.choices[0].tile(), kavo::FormatError);
    EXPECT_EQ(viewOf(R"({"drawn": null, "reason": "bust"})").reason, "bust");
}

} // namespace
