// The riichi referee: scripted hands on the referee itself for the choices, calls, wins, draws and the
// match's end, and rooms of the rooms model on the virtual clock for seeded deals, per-seat views,
// deadlines and whole matches of computers.
#include "games/riichi/riichi_model.h"
#include "games/riichi/riichi_tiles.h"
#include "server/riichi_referee.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using gameserver::GameMoment;
using gameserver::GameRandom;

constexpr std::int64_t kNow = 1000;

std::vector<std::string> spelled(const std::string& compact) { return riichi::riichiTilesOf(compact); }

// A started east match, seat 0 dealing, whose hands are the given compact texts; `turn` holds `drawn`
// as its last tile when given.
Json scripted(const std::array<std::string, 4>& hands, int turn = 0, const std::string& drawn = {})
{
    GameRandom random(5);
    Json position = gameserver::RiichiReferee().startTable(gameserver::GameTable{{false, false, false, false}, 0, 1},
                                                           Json::object(), random);
    position["dealer"] = 0;
    position["first_dealer"] = 0;
    position["winds"] = {0, 1, 2, 3};
    for (std::size_t seat = 0; seat < 4; ++seat) {
        std::vector<std::string> tiles = spelled(hands[seat]);
        if (int(seat) == turn && !drawn.empty()) tiles.push_back(drawn);
        position["hands"][seat] = tiles;
        position["hand_counts"][seat] = int(tiles.size());
    }
    position["turn"] = turn;
    position["phase"] = "zimo";
    position["draw_tile"] = drawn.empty() ? Json() : Json(drawn);
    position["calls"] = true;
    return position;
}

// Two hands that are not ready and can call nothing (no pair, no two tiles of a run): the filler for
// seats a case does not look at.
const std::string kIdle = "m147p258s369z1234";
const std::string kIdle2 = "m258p147s258z5671";

class RiichiReferee : public ::testing::Test, protected RoomsModelDriver {
protected:
    RiichiReferee() : RoomsModelDriver(11) {}
    [[nodiscard]] Json seen(const QString& id, const char* user) { return room(id, QString::fromLatin1(user))["position"]; }

    gameserver::GameReferee::Outcome tryAction(const Json& position, int seat, const Json& action)
    {
        return rules.applyAt(position, seat, action, GameMoment{kNow, random});
    }
    // The position after the action, which must be accepted.
    Json acted(const Json& position, int seat, const Json& action)
    {
        const auto outcome = tryAction(position, seat, action);
        EXPECT_TRUE(outcome.position.has_value()) << seat << " " << action.dump() << " " << outcome.refusal.toStdString();
        return outcome.position.value_or(position);
    }
    [[nodiscard]] Json choices(const Json& position, int seat) const { return rules.view(position, seat, kNow)["choices"]; }
    [[nodiscard]] std::multiset<std::string> types(const Json& position, int seat) const
    {
        std::multiset<std::string> found;
        for (const Json& choice : choices(position, seat)) found.insert(choice.value("type", std::string()));
        return found;
    }
    [[nodiscard]] std::vector<std::string> tilesOfType(const Json& position, int seat, const char* type, const char* key) const
    {
        std::vector<std::string> found;
        for (const Json& choice : choices(position, seat))
            if (choice.value("type", std::string()) == type) found.push_back(choice.value(key, std::string()));
        return found;
    }
    // The seat discards the tile and every seat of the window passes or answers as given.
    Json discarded(const Json& position, int seat, const std::string& tile) { return acted(position, seat, Json{{"type", "discard"}, {"tile", tile}}); }

    gameserver::RiichiReferee rules;
    GameRandom random{3};
};

TEST_F(RiichiReferee, ASeededWallHoldsEveryTileOnceWithOneRedFivePerSuitAndRepeats)
{
    GameRandom first(21), second(21);
    const Json a = rules.startTable(gameserver::GameTable{{true, true, true, false}, 0, 1}, Json{{"length", "east"}}, first);
    const Json b = rules.startTable(gameserver::GameTable{{true, true, true, false}, 0, 1}, Json{{"length", "east"}}, second);
    EXPECT_EQ(a, b);
    std::map<std::string, int> counts;
    std::vector<std::string> all = a["wall"].get<std::vector<std::string>>();
    for (const Json& hand : a["hands"])
        for (const Json& tile : hand) all.push_back(tile.get<std::string>());
    for (const Json& tile : a["dead"]) all.push_back(tile.get<std::string>());
    for (const std::string& tile : all) ++counts[tile];
    EXPECT_EQ(all.size(), 136u);
    for (const char* red : {"m0", "p0", "s0"}) EXPECT_EQ(counts[red], 1) << red;
    EXPECT_EQ(counts["m5"], 3);
    EXPECT_EQ(counts["z7"], 4);
    const int dealer = a["dealer"].get<int>();
    EXPECT_EQ(a["hand_counts"][std::size_t(dealer)], 14);
    EXPECT_EQ(a["hand_counts"][std::size_t((dealer + 1) % 4)], 13);
    EXPECT_EQ(a["remaining"], 69);
    EXPECT_EQ(a["dora"].size(), 1u);
    EXPECT_EQ(a["rules"], "riichi_east");
    EXPECT_EQ(rules.startTable(gameserver::GameTable{{false, false, false, false}, 0, 1}, Json{{"length", "half"}}, first)["rules"], "riichi_half");
    EXPECT_TRUE(rules.optionsRefusal(Json{{"length", "long"}}).has_value());
    EXPECT_FALSE(rules.optionsRefusal(Json{{"length", "half"}, {"bots", 3}}).has_value());
}

TEST_F(RiichiReferee, TheSeatOnTurnIsOfferedDiscardsRiichiTsumoKansAndNineTerminals)
{
    struct Case {
        const char* name;
        std::string hand;
        std::string drawn;
        std::multiset<std::string> types;
    };
    const std::vector<Case> cases{
        // Ready on p9 or z1 by discarding the other: riichi with both.
        {"closed tenpai", "m123456789p1239", "z1", {"discard", "discard", "discard", "discard", "discard", "discard", "discard",
                                                    "discard", "discard", "discard", "discard", "discard", "discard", "discard",
                                                    "riichi", "riichi"}},
        // All simples drawn to completion: tsumo.
        {"complete", "m234567p234s2355", "s4", {}},
        // Four of a kind: a concealed kan.
        {"four held", "m1112p123s123z123", "m1", {}},
        // Nine kinds of terminals and honours on the first draw.
        {"nine terminals", "m19p19s1z12345m234", "z6", {}},
    };
    for (const Case& c : cases) {
        Json position = scripted({c.hand, kIdle, kIdle, kIdle}, 0, c.drawn);
        if (std::string(c.name) == "nine terminals") position["calls"] = false;
        const std::multiset<std::string> found = types(position, 0);
        if (std::string(c.name) == "closed tenpai") {
            EXPECT_EQ(found, c.types) << c.name;
            EXPECT_EQ(tilesOfType(position, 0, "riichi", "tile"), (std::vector<std::string>{"p9", "z1_"}));
            EXPECT_EQ(tilesOfType(position, 0, "discard", "tile").back(), "z1_");
        }
        if (std::string(c.name) == "complete") {
            EXPECT_EQ(found.count("tsumo"), 1u);
        }
        if (std::string(c.name) == "four held") {
            EXPECT_EQ(tilesOfType(position, 0, "kan", "meld"), std::vector<std::string>{"m1111"});
        }
        if (std::string(c.name) == "nine terminals") {
            EXPECT_EQ(found.count("abort"), 1u);
        }
        EXPECT_TRUE(types(position, 1).empty()) << c.name;
    }
    // An open hand gets no riichi; a complete hand without a yaku of the set no tsumo.
    Json open = scripted({"m456789p1239", kIdle, kIdle, kIdle}, 0, "z1");
    open["melds"][0] = {"s1-23"};
    EXPECT_EQ(types(open, 0).count("riichi"), 0u);
    Json noYaku = scripted({"m789p123s789p9", kIdle, kIdle, kIdle}, 0, "p9");
    noYaku["melds"][0] = {"m1-23"};
    EXPECT_EQ(types(noYaku, 0).count("tsumo"), 0u);
}

TEST_F(RiichiReferee, AfterRiichiTheOnlyChoiceIsTheDrawnTileAndTheStickGoesDown)
{
    Json position = scripted({"m123456789p1239", kIdle, kIdle, kIdle}, 0, "z1");
    // The next draws: three honours nobody can use, then a five for seat 0.
    const std::array<const char*, 4> draws{"z5", "z6", "z7", "s5"};
    for (std::size_t index = 0; index < draws.size(); ++index) position["wall"][index] = draws[index];
    position = acted(position, 0, Json{{"type", "riichi"}, {"tile", "z1_"}});
    EXPECT_TRUE(position["riichi"][0].get<bool>());
    EXPECT_EQ(position["rivers"][0].back(), "z1_*");
    EXPECT_EQ(position["scores"][0], 24000);
    EXPECT_EQ(position["round"]["riichi_sticks"], 1);
    // Seat 1 drew and discards its drawn tile; seat 0's next draw may only go out again.
    position = acted(position, 1, Json{{"type", "discard"}, {"tile", position["draw_tile"].get<std::string>() + "_"}});
    position = discarded(position, 2, position["draw_tile"].get<std::string>() + "_");
    position = discarded(position, 3, position["draw_tile"].get<std::string>() + "_");
    ASSERT_EQ(position["turn"], 0);
    ASSERT_EQ(position["draw_tile"], "s5");
    const Json offered = choices(position, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (Json{{"type", "discard"}, {"tile", "s5_"}}));
    const riichi::RiichiView view = riichi::RiichiView::parse(std::make_shared<const Json>(rules.view(position, 0, kNow)), 0);
    EXPECT_TRUE(view.forcedTsumogiri());
    EXPECT_FALSE(tryAction(position, 0, Json{{"type", "discard"}, {"tile", "m1"}}).position.has_value());
}

TEST_F(RiichiReferee, CallWindowsOfferChiFromTheLeftPonKanAndRonUnlessFuriten)
{
    // Seat 0 discards m3: seat 1 (on its left) may chi twice, seat 2 pon or kan, seat 3 nothing.
    Json position = scripted({"m3p1239s123z1234", "m1245p789s789z555", "m333p234s567z667s9", kIdle}, 0, "z7");
    position = discarded(position, 0, "m3");
    EXPECT_EQ(position["phase"], "dapai");
    EXPECT_EQ(tilesOfType(position, 1, "chi", "meld"), (std::vector<std::string>{"m3-12", "m3-24", "m3-45"}));
    EXPECT_EQ(tilesOfType(position, 2, "pon", "meld"), std::vector<std::string>{"m333="});
    EXPECT_EQ(tilesOfType(position, 2, "kan", "meld"), std::vector<std::string>{"m3333="});
    EXPECT_EQ(types(position, 2).count("chi"), 0u);
    EXPECT_TRUE(types(position, 3).empty());
    // Pon beats chi whatever the order of the answers.
    Json called = acted(position, 1, Json{{"type", "chi"}, {"meld", "m3-12"}});
    EXPECT_TRUE(rules.view(called, 1, kNow)["pending"].get<bool>());
    called = acted(called, 2, Json{{"type", "pon"}, {"meld", "m333="}});
    EXPECT_EQ(called["melds"][2], Json::array({"m333="}));
    EXPECT_EQ(called["rivers"][0].back(), "m3=");
    EXPECT_EQ(called["turn"], 2);
    EXPECT_EQ(called["hand_counts"][2], 11);
    EXPECT_EQ(types(called, 2).count("tsumo"), 0u);
    // An open kan draws its replacement and turns a new indicator.
    const Json kan = acted(position, 2, Json{{"type", "kan"}, {"meld", "m3333="}});
    const Json kanned = acted(kan, 1, Json{{"type", "pass"}});
    EXPECT_EQ(kanned["dora"].size(), 2u);
    EXPECT_EQ(kanned["hand_counts"][2], 11);
    EXPECT_EQ(kanned["turn"], 2);

    // Seat 1 waits on s5 with all simples: ron, but not once it discarded s5 itself.
    Json ron = scripted({"s5p1239s123z1234", "m234567p234s2345", kIdle, kIdle2}, 0, "z7");
    const Json open = discarded(ron, 0, "s5");
    EXPECT_EQ(types(open, 1).count("ron"), 1u);
    ron["rivers"][1] = {"s5"};
    EXPECT_EQ(types(discarded(ron, 0, "s5"), 1).count("ron"), 0u);
    Json plain = scripted({"p9p1238s123z1234", "m123789p123s789p9", kIdle, kIdle2}, 0, "z7");
    // A complete hand without a yaku of the set gets no ron: no window opens and seat 1 draws.
    const Json drawn = discarded(plain, 0, "p9");
    EXPECT_EQ(drawn["phase"], "zimo");
    EXPECT_EQ(drawn["turn"], 1);
    EXPECT_EQ(types(drawn, 1).count("ron"), 0u);
    // Passing on a ron keeps the seat furiten until it discards: the next five gets no ron.
    Json skip = scripted({"s5p1239s123z1234", kIdle, "m234567p234s2345", kIdle2}, 0, "z7");
    skip["wall"][0] = "s0";
    skip = acted(discarded(skip, 0, "s5"), 2, Json{{"type", "pass"}});
    EXPECT_TRUE(skip["skip_ron"][2].get<bool>());
    ASSERT_EQ(skip["turn"], 1);
    const Json again = discarded(skip, 1, "s0_");
    EXPECT_EQ(types(again, 2).count("ron"), 0u);
    EXPECT_EQ(types(again, 2).count("chi"), 1u);
}

TEST_F(RiichiReferee, ADoubleRonPaysBothWinnersAndTheSticksGoToTheFirst)
{
    Json position = scripted({"s5p1239s123z1234", kIdle, "m234567p234s2345", "m234678p345s3455"}, 0, "z7");
    position["round"]["riichi_sticks"] = 1;
    position["round"]["honba"] = 1;
    position = discarded(position, 0, "s5");
    position = acted(position, 3, Json{{"type", "ron"}});
    position = acted(position, 2, Json{{"type", "ron"}});
    const Json& result = position["result"];
    ASSERT_EQ(result["kind"], "win");
    ASSERT_EQ(result["wins"].size(), 2u);
    EXPECT_EQ(result["wins"][0]["seat"], 2);
    EXPECT_EQ(result["wins"][1]["seat"], 3);
    EXPECT_EQ(result["wins"][0]["from"], 0);
    // Tanyao 1 han 40 fu... each a non-dealer ron; honba and the stick with the first only.
    const int first = result["wins"][0]["points"].get<int>(), second = result["wins"][1]["points"].get<int>();
    EXPECT_EQ(result["payments"][2], first + 300 + 1000);
    EXPECT_EQ(result["payments"][3], second);
    EXPECT_EQ(result["payments"][0], -(first + second + 300));
    EXPECT_EQ(position["stage"], "result");
    EXPECT_EQ(position["round"]["riichi_sticks"], 0);
    EXPECT_EQ(position["next_round"]["number"], 2);
    EXPECT_EQ(position["next_round"]["honba"], 0);
    const riichi::RiichiView view = riichi::RiichiView::parse(std::make_shared<const Json>(rules.view(position, 1, kNow)), 1);
    ASSERT_TRUE(view.result.has_value());
    EXPECT_EQ(view.result->wins.size(), 2u);
    EXPECT_EQ(view.result->wins[0].yaku.front().id, std::optional<std::string>("tanyao"));
    EXPECT_TRUE(view.betweenHands());
    EXPECT_EQ(view.history.size(), 1u);
}

TEST_F(RiichiReferee, ScoresFollowTheTable)
{
    struct Case {
        std::string hand; // the winner's thirteen tiles, seat 1 on ron from seat 0
        std::string tile;
        int han;
        int fu;
        int points;
    };
    const std::vector<Case> cases{
        {"m234567p234s2345", "s5", 1, 40, 1300},  // all simples, closed ron on a single wait
        {"m234567p234s2455", "s3", 1, 40, 1300},  // all simples on a closed wait
        {"m234567p234s2355", "s4", 1, 30, 1000},  // all simples on a two-sided wait
        {"m234567p234s55z77", "z7", 1, 40, 1300}, // red dragon by ron on a double wait: an open triplet
        {"m11p22s33z11z44m55z3", "z3", 2, 25, 1600}, // seven pairs
    };
    for (const Case& c : cases) {
        Json position = scripted({c.tile + "p1239s123z1234", c.hand, kIdle, kIdle2}, 0, "z6");
        position["dead"][0] = "z1"; // the dora is z2, which nobody holds
        position = discarded(position, 0, c.tile);
        ASSERT_EQ(types(position, 1).count("ron"), 1u) << c.hand;
        position = acted(position, 1, Json{{"type", "ron"}});
        const Json& win = position["result"]["wins"][0];
        EXPECT_EQ(win["han"], c.han) << c.hand;
        EXPECT_EQ(win["fu"], c.fu) << c.hand;
        EXPECT_EQ(win["points"], c.points) << c.hand;
        EXPECT_EQ(position["result"]["payments"][0], -c.points) << c.hand;
    }
    // All triplets by self-draw with a white dragon triplet: a limit hand the dealer takes from everyone.
    Json toitoi = scripted({"z555m222p888s777z1", kIdle, kIdle, kIdle2}, 0, "z1");
    ASSERT_EQ(types(toitoi, 0).count("tsumo"), 1u);
    toitoi = acted(toitoi, 0, Json{{"type", "tsumo"}});
    std::set<std::string> ids;
    for (const Json& yaku : toitoi["result"]["wins"][0]["yaku"]) ids.insert(yaku["id"].get<std::string>());
    EXPECT_TRUE(ids.contains("toitoi"));
    EXPECT_TRUE(ids.contains("haku"));
    EXPECT_TRUE(ids.contains("menzen_tsumo"));
    EXPECT_FALSE(ids.contains("bakaze_east"));
    // Dealer tsumo of a limit hand: every seat pays its share.
    const Json& payments = toitoi["result"]["payments"];
    EXPECT_EQ(payments[1], payments[2]);
    EXPECT_EQ(payments[0].get<int>(), -3 * payments[1].get<int>());
    EXPECT_GE(payments[0].get<int>(), 12000);
    // Thirteen orphans is a limit hand of its own.
    Json kokushi = scripted({"m19p19s19z123456", kIdle, kIdle, kIdle2}, 0, "z7");
    kokushi["hands"][0] = spelled("m119p19s19z123456z7");
    kokushi = acted(kokushi, 0, Json{{"type", "tsumo"}});
    EXPECT_EQ(kokushi["result"]["wins"][0]["yakuman"], 1);
    EXPECT_EQ(kokushi["result"]["payments"][0], 48000);
}

TEST_F(RiichiReferee, AnExhaustiveDrawPaysTheReadySeatsAndTheDealerKeepsTheSeat)
{
    Json position = scripted({"m123456789p1239", "m234567p234s2345", kIdle, kIdle2}, 3, "z7");
    position["wall"] = Json::array();
    position = discarded(position, 3, "z7_");
    const Json& result = position["result"];
    ASSERT_EQ(result["kind"], "draw");
    EXPECT_EQ(result["id"], "exhaustive");
    EXPECT_EQ(result["tenpai"], Json::array({true, true, false, false}));
    EXPECT_EQ(result["payments"], Json::array({1500, 1500, -1500, -1500}));
    EXPECT_TRUE(result["hands"][0].is_array());
    EXPECT_TRUE(result["hands"][2].is_null());
    EXPECT_EQ(position["next_round"]["number"], 1);
    EXPECT_EQ(position["next_round"]["honba"], 1);
    // Next from everyone deals the repeat with the same dealer.
    for (int seat = 0; seat < 4; ++seat) position = acted(position, seat, Json{{"type", "next"}});
    EXPECT_EQ(position["stage"], "play");
    EXPECT_EQ(position["dealer"], 0);
    EXPECT_EQ(position["round"]["honba"], 1);
    EXPECT_EQ(position["scores"], Json::array({26500, 26500, 23500, 23500}));
}

TEST_F(RiichiReferee, AConcealedKanTurnsANewIndicatorAndDrawsFromTheDeadWall)
{
    Json position = scripted({"m1112p123s123z123", kIdle, kIdle, kIdle2}, 0, "m1");
    const Json dead = position["dead"];
    position = acted(position, 0, Json{{"type", "kan"}, {"meld", "m1111"}});
    EXPECT_EQ(position["melds"][0], Json::array({"m1111"}));
    EXPECT_EQ(position["dora"], Json::array({dead[0], dead[1]}));
    EXPECT_EQ(position["draw_tile"], dead[10]);
    EXPECT_EQ(position["hand_counts"][0], 11);
    EXPECT_EQ(position["turn"], 0);
    EXPECT_EQ(position["phase"], "zimo");
    EXPECT_EQ(types(position, 0).count("riichi") + types(position, 0).count("discard") > 0, true);
}

TEST_F(RiichiReferee, TheMatchEndsAfterItsLastHandOrWhenASeatBusts)
{
    // East 4, seat 3 deals; seat 1 wins by ron: the dealer passes and an east match is over.
    Json last = scripted({kIdle, "m234567p234s2345", kIdle, "s5p1239s123z1234"}, 3, "z7");
    last["dealer"] = 3;
    last["winds"] = {1, 2, 3, 0};
    last["round"]["number"] = 4;
    const Json over = acted(discarded(last, 3, "s5"), 1, Json{{"type", "ron"}});
    EXPECT_EQ(over["status"], "finished");
    EXPECT_EQ(over["stage"], "finished");
    EXPECT_TRUE(over["reason"].is_null());
    ASSERT_TRUE(over["final"].is_object());
    EXPECT_EQ(over["final"]["ranks"][1], 1);
    EXPECT_TRUE(choices(over, 1).empty());
    // The same hand of a half match goes on to South 1.
    Json half = last;
    half["rules"] = "riichi_half";
    const Json going = acted(discarded(half, 3, "s5"), 1, Json{{"type", "ron"}});
    EXPECT_EQ(going["stage"], "result");
    EXPECT_EQ(going["next_round"]["wind"], 1);
    EXPECT_EQ(going["next_round"]["number"], 1);
    // A seat below zero ends it at once.
    Json bust = last;
    bust["round"]["number"] = 1;
    bust["scores"] = {25000, 25000, 25000, 500};
    const Json busted = acted(discarded(bust, 3, "s5"), 1, Json{{"type", "ron"}});
    EXPECT_EQ(busted["status"], "finished");
    EXPECT_EQ(busted["reason"], "bust");
    EXPECT_EQ(busted["final"]["ranks"][3], 4);
    const riichi::RiichiView view = riichi::RiichiView::parse(std::make_shared<const Json>(rules.view(busted, 3, kNow)), 3);
    EXPECT_TRUE(view.finished());
    ASSERT_TRUE(view.finalStandings.has_value());
    EXPECT_EQ(view.reason, std::optional<std::string>("bust"));
    // A rematch from the one person deals match 2.
    const Json again = acted(busted, 0, Json{{"type", "rematch"}});
    EXPECT_EQ(again["status"], "finished");
    Json computers = busted;
    computers["rematch"] = {false, true, true, true};
    const Json next = acted(computers, 0, Json{{"type", "rematch"}});
    EXPECT_EQ(next["status"], "playing");
    EXPECT_EQ(next["match"], 2);
}

TEST_F(RiichiReferee, EachSeatSeesOnlyItsHandAndAMissedTurnIsPlayedForIt)
{
    const QString id = create("mahjong_riichi", Json{{"length", "east"}, {"bots", 3}});
    start(id);
    const Json mine = seen(id, "ana");
    for (const char* hidden : {"hands", "wall", "dead", "draw_tile", "answers"}) EXPECT_FALSE(mine.contains(hidden)) << hidden;
    const riichi::RiichiView view = riichi::RiichiView::parse(std::make_shared<const Json>(mine), 0);
    EXPECT_TRUE(view.v2);
    EXPECT_EQ(std::int64_t(view.hand.size()), view.handCounts[0]);
    EXPECT_TRUE(riichi::RiichiView::parse(std::make_shared<const Json>(room(id)["position"]), -1).hand.empty());

    for (int step = 0; step < 40 && !(seen(id, "ana")["turn"] == 0 && seen(id, "ana")["phase"] == "zimo"); ++step) clock.advance(1s);
    const Json turn = seen(id, "ana");
    ASSERT_EQ(turn["turn"], 0);
    EXPECT_EQ(turn["deadline_at"].get<std::int64_t>() - turn["server_now"].get<std::int64_t>(), 15000);
    EXPECT_FALSE(turn["choices"].empty());
    EXPECT_TRUE(turn["drawn"].is_string());
    EXPECT_TRUE(turn["tenpai_hints"].is_array());
    clock.advance(14s);
    EXPECT_EQ(seen(id, "ana")["turn"], 0);
    clock.advance(1s);
    const Json after = seen(id, "ana");
    // One miss is played for; auto-play waits for a second one in a row.
    EXPECT_FALSE(after["trusted"][0].get<bool>());
    EXPECT_EQ(after["rivers"][0].size(), turn["rivers"][0].size() + 1);
}

TEST_F(RiichiReferee, ComputersPlayAnEastMatchToItsStandingsAndEveryPositionReadsBack)
{
    const QString id = create("mahjong_riichi", Json{{"length", "east"}, {"bots", 3}});
    start(id);
    std::set<std::string> kinds;
    int positions = 0;
    model.onChange([&](const gameserver::GameRoomsChange& change) {
        if (change.roomId != id) return;
        ++positions;
        const Json shown = seen(id, "ana");
        EXPECT_FALSE(shown.contains("hands"));
        const riichi::RiichiView view = riichi::RiichiView::parse(std::make_shared<const Json>(shown), 0);
        EXPECT_EQ(std::int64_t(view.hand.size()), view.handCounts[0]);
        if (view.result) kinds.insert(view.result->kind);
        const riichi::RiichiView other = riichi::RiichiView::parse(std::make_shared<const Json>(seen(id, "ana")), 0);
        EXPECT_TRUE(other.v2);
    });
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    for (int minute = 0; minute < 600 && room(id)["phase"] == "playing"; ++minute) clock.advance(1min);
    model.onChange({});
    ASSERT_EQ(room(id)["phase"], "finished");
    const riichi::RiichiView view = riichi::RiichiView::parse(std::make_shared<const Json>(seen(id, "ana")), 0);
    ASSERT_TRUE(view.finalStandings.has_value());
    std::int64_t total = 0;
    for (std::int64_t points : view.finalStandings->points) total += points;
    std::int64_t sticks = view.round.riichiSticks;
    EXPECT_EQ(total + 1000 * sticks, 100000);
    EXPECT_GE(view.history.size(), 4u);
    EXPECT_GT(positions, 100);
    EXPECT_FALSE(kinds.empty());

    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "playing");
    EXPECT_EQ(seen(id, "ana")["match"], 2);
}

} // namespace
} // namespace kavo::test
