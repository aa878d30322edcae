// Hand results, history and standings, and the conversion of version 1 engine results.
#include "games/riichi/riichi_results.h"

#include <gtest/gtest.h>

#include "riichi_test_support.h"

using namespace kavo::riichi;
using kavo::riichi::testing::viewOf;

namespace {

using Tiles = std::vector<std::string>;

TEST(RiichiResults, EngineDrawShowsTheReadyHands)
{
    // Dealer 0: seat s has wind s. Winds 1 and 3 show their hands.
    const RiichiView exhaustive = viewOf(R"({"status": "over", "results": [{"type": "draw", "name": "荒牌平局",
        "shoupai": ["", "p9p1m3,z555=", "", "s22"], "fenpei": [-1500, 1500, -1500, 1500]}]})");
    // An ASSERT, since the reference bound next dereferences the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(exhaustive.result);
    const RiichiRoundResult& r = *exhaustive.result;
    EXPECT_EQ(r.kind, "draw");
    EXPECT_EQ(r.id, "exhaustive");
    EXPECT_EQ(r.tenpai, (std::array<bool, 4>{false, true, false, true}));
    // The text before the comma gives the concealed tiles, sorted by suit and then number; the
    // call "z555=" is left out.
    EXPECT_EQ(r.hands[1], (Tiles{"m3", "p1", "p9"}));
    EXPECT_FALSE(r.hands[0]);
    EXPECT_EQ(r.payments, (RiichiSeats{-1500, 1500, -1500, 1500}));

    const RiichiView nineTerminals = viewOf(R"({"status": "over", "results": [{"type": "draw", "name": "九種九牌",
        "shoupai": ["m19p19s19z1234", "", "", ""]}]})");
    EXPECT_EQ(nineTerminals.result->id, "kyuushu");
    // The declaring hand is shown, yet no seat counts as ready: in this draw a hand text does not
    // mean tenpai.
    EXPECT_EQ(nineTerminals.result->tenpai, (std::array<bool, 4>{}));
    EXPECT_TRUE(nineTerminals.result->hands[0]);

    // A result needs both the status "over" and an entry in "results"; the two cases here each
    // lack one of them.
    EXPECT_FALSE(viewOf(R"({"status": "over", "results": []})").result);
    EXPECT_FALSE(viewOf(R"({"results": [{"type": "draw"}]})").result) << "still playing";
}

TEST(RiichiResults, EngineWinsBySeatWind)
{
    // Dealer 1: winds [3, 0, 1, 2]; the seat of wind 0 dealt in, and "fenpei" is listed by wind.
    const RiichiView v = viewOf(R"({"dealer": 1, "status": "over", "dora": ["m3"], "results": [
        {"type": "win", "seat": 2, "baojia": 0, "shoupai": "m123p456s78z11s9,p555=", "fanshu": 3, "fu": 40,
         "damanguan": 0, "defen": 5200, "hupai": [{"name": "立直", "fanshu": 1}, {"name": "国士無双", "fanshu": "**"},
         {"name": "unknown", "fanshu": 2}], "fenpei": [-5200, 5200, 0, 0]},
        {"type": "win", "seat": 3, "baojia": 0, "shoupai": "m1", "fubaopai": ["s1"], "fenpei": [-1000, 0, 1000, 0]}]})");
    EXPECT_EQ(v.winds, (RiichiSeats{3, 0, 1, 2}));
    ASSERT_TRUE(v.result);
    const RiichiRoundResult& r = *v.result;
    ASSERT_EQ(r.wins.size(), 2u);
    const RiichiWin& first = r.wins[0];
    EXPECT_EQ(first.seat, 2);
    // "baojia" is a wind while "seat" is already a seat: wind 0 stands at index 1 of winds, so the
    // tile came from seat 1.
    EXPECT_EQ(first.from, 1);
    // The last concealed tile of the text, s9, is the winning one and is taken out of the hand.
    EXPECT_EQ(first.winTile, "s9");
    EXPECT_EQ(first.hand, (Tiles{"m1", "m2", "m3", "p4", "p5", "p6", "s7", "s8", "z1", "z1"}));
    EXPECT_EQ(first.melds, (Tiles{"p555="}));
    // By wind, -5200 belongs to wind 0 (seat 1) and 5200 to wind 1 (seat 2).
    EXPECT_EQ(first.payments, (RiichiSeats{0, -5200, 5200, 0}));
    EXPECT_EQ(first.dora, (Tiles{"m3"}));
    EXPECT_FALSE(first.uraDora);
    // A "fanshu" of asterisks leaves the han empty and is counted in the last field, 2 for "**".
    // An unknown name is kept without an id.
    EXPECT_EQ(first.yaku, (std::vector<RiichiYaku>{{"立直", "riichi", 1, 0},
                                                   {"国士無双", "kokushi", std::nullopt, 2},
                                                   {"unknown", std::nullopt, 2, 0}}));
    EXPECT_EQ(r.wins[1].uraDora, (Tiles{"s1"}));
    // The sum over both wins: seat 1 pays 5200 + 1000.
    EXPECT_EQ(r.payments, (RiichiSeats{0, -6200, 5200, 1000}));
    EXPECT_TRUE(r.isWin());
}

TEST(RiichiResults, VersionTwoRecords)
{
    const RiichiView v = viewOf(R"({"v": 2, "stage": "finished",
        "result": {"kind": "nagashi", "name": "流し満貫", "hands": [["m1"], 3], "wins": [
            {"seat": 1, "ura_dora": [], "yaku": [{"name": "平和", "han": 1}, {"name": "x", "id": "own"}]}]},
        "history": [{"round": {"wind": 1, "number": 2}, "kind": "win", "winners": [1, "x", 2.5], "payments": [1]}],
        "final": {"ranks": [2, 1, 3, 4], "points": [1, 2], "pt": [12.5, "x", -3]}})");
    ASSERT_TRUE(v.result);
    // The record has no id, so it is derived from the name, not from the kind.
    EXPECT_EQ(v.result->id, "nagashi_mangan");
    EXPECT_EQ(v.result->hands[0], Tiles{"m1"});
    // The entry 3 is not a list of tiles and reads as no hand.
    EXPECT_FALSE(v.result->hands[1]);
    // An empty list stays an empty list, unlike the absent field of a version 1 win, which gives
    // no value.
    EXPECT_EQ(v.result->wins[0].uraDora, Tiles{});
    EXPECT_EQ(v.result->wins[0].yaku[0].id, "pinfu");
    EXPECT_EQ(v.result->wins[0].yaku[1].id, "own");
    ASSERT_EQ(v.history.size(), 1u);
    EXPECT_EQ(v.history[0].round, (RiichiRound{1, 2, 0, 0, 0}));
    // The text entry is dropped and 2.5 is cut to 2.
    EXPECT_EQ(v.history[0].winners, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(v.history[0].payments, (RiichiSeats{1, 0, 0, 0}));
    ASSERT_TRUE(v.finalStandings);
    // A pt entry that is no number becomes 0 in its own place, so -3 stays with seat 2; the
    // missing fourth is 0 too.
    EXPECT_EQ(v.finalStandings->pt, (std::array<double, 4>{12.5, 0.0, -3.0, 0.0}));

    // An id in the record wins over the one its name would give.
    const RiichiView ownId = viewOf(R"({"v": 2, "result": {"name": "流し満貫", "id": "mine"}})");
    EXPECT_EQ(ownId.result->id, "mine");
}

TEST(RiichiResults, HandTexts)
{
    // The asterisk and the empty part between the commas yield nothing, while the call marks "="
    // and "+" stay in the meld texts.
    const auto [tiles, melds] = riichiParseShoupai("m123*p4,p555=,,s7777+");
    EXPECT_EQ(tiles, (Tiles{"m1", "m2", "m3", "p4"}));
    EXPECT_EQ(melds, (Tiles{"p555=", "s7777+"}));
    EXPECT_EQ(riichiDrawId("三家和"), "sanchahou");
    EXPECT_EQ(riichiYakuId("純正九蓮宝燈"), "junsei_chuuren");
    // Names are matched exactly: one trailing space is enough to find no id.
    EXPECT_FALSE(riichiYakuId("立直 "));
}

} // namespace
