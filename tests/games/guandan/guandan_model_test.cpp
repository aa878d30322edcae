// Reading the guandan room position of both versions, its queries, and the hints it hands out.
#include "games/guandan/guandan_model.h"

#include <gtest/gtest.h>

#include <numeric>

#include <nlohmann/json.hpp>

#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_hints.h"
#include "guandan_test_cards.h"

using namespace kavo::guandan;
using kavo::Json;
using kavo::guandan::testing::cards;

namespace {

// Feeds JSON positions to the parser and checks the view that comes out, then asks that view for
// places, unseen cards and hints. Malformed input never fails the parse: a bad value is dropped,
// clamped or replaced by a default, and the tests fix which. Positions without "v": 2 take the
// older path, where levels, reports, the trick and the finish order are derived from other fields.
// Hints come last, since they weigh the position's own list against one computed locally from the
// parsed hand.
GdView viewOf(const char* json)
{
    return GdView::parse(Json::parse(json));
}

using Counts = std::array<std::optional<int>, 4>;

} // namespace

TEST(GdModel, VersionAndPhase)
{
    EXPECT_FALSE(viewOf("{}").v2());
    EXPECT_TRUE(viewOf(R"({"v": 2})").v2());
    // Without a version, a won status overrides the phase, and an unknown or non-text phase
    // becomes "playing". A position that is not an object reads like an empty one.
    const struct {
        const char* json;
        const char* phase;
    } cases[]{
        {"{}", "playing"},
        {"[1, 2]", "playing"},
        {R"({"status": "won"})", "finished"},
        {R"({"phase": "dealing"})", "playing"},
        {R"({"phase": "dealing", "status": "won"})", "finished"},
        {R"({"phase": 3})", "playing"},
        {R"({"v": 2, "phase": "return"})", "return"},
        {R"({"v": 2, "phase": "result"})", "result"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewOf(c.json).phase, c.phase) << c.json;
    EXPECT_TRUE(viewOf(R"({"phase": "tribute"})").tributing());
    EXPECT_TRUE(viewOf(R"({"phase": "result"})").handOver());
    EXPECT_TRUE(viewOf(R"({"error": "unavailable"})").unavailable);
}

TEST(GdModel, VersionTwoClampsAndDefaults)
{
    // A levels list of the wrong length is dropped whole, so both teams fall back to 2 rather than
    // one keeping its 5. A bad card count leaves only its own seat empty, and the later counts
    // keep their seats.
    const GdView low = viewOf(R"({"v": 2, "levels": [5], "level": 1, "card_counts": [27, "x", 12]})");
    EXPECT_EQ(low.levels, (std::array<int, 2>{2, 2}));
    EXPECT_EQ(low.level, 2);
    EXPECT_EQ(low.cardCounts, (Counts{27, std::nullopt, 12, std::nullopt}));
    EXPECT_EQ(viewOf(R"({"v": 2, "level": 20})").level, 14);
    // Card ids outside 0 to 107 are dropped and the rest keep their order. Only a real true counts
    // as reported, so the number 1 does not.
    const GdView v = viewOf(R"({"v": 2, "levels": [3, 9], "a_fails": [1, 2], "hand": [0, 107, 108, -1, 5],
        "hand_no": 4, "reported": [true, 1, true], "played": [[1, 2], "x"], "can_pass": true,
        "revealed": [[1], [], [2], [3]], "reason": 5})");
    EXPECT_EQ(v.levels, (std::array<int, 2>{3, 9}));
    EXPECT_EQ(v.aFails, (std::array<int, 2>{1, 2}));
    EXPECT_EQ(v.hand, (std::vector<int>{0, 107, 5}));
    EXPECT_EQ(v.handNo, 4);
    EXPECT_EQ(v.round, 1);
    EXPECT_EQ(v.reported, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(v.played[0], (std::vector<int>{1, 2}));
    EXPECT_TRUE(v.played[1].empty());
    EXPECT_TRUE(v.canPass);
    ASSERT_TRUE(v.revealed);
    EXPECT_EQ((*v.revealed)[3], (std::vector<int>{3}));
    EXPECT_FALSE(v.reason);
    // Hints left out read as none, not as an empty list, while a missing trick is simply empty.
    EXPECT_FALSE(v.hints);
    EXPECT_TRUE(v.trick.empty());
}

TEST(GdModel, SeatsOutsideTheTableReadAsNone)
{
    // Seats run from 0 to 3. A single seat outside that range becomes none; in a list the bad
    // entry goes and the others close up; a play or gift naming such a seat is dropped as a whole.
    const GdView v = viewOf(R"({"v": 2, "turn": 7, "forfeit": -1, "level_team": 3, "finish_order": [0, 5, 2, -2],
        "last": {"seat": 4, "combo": {"type": "single", "rank": 3}},
        "trick": [{"seat": 9, "cards": [1]}, {"seat": 1, "cards": [1], "combo": {"type": "single", "rank": 14}},
                  {"seat": 2}, "x"],
        "tribute": {"payers": [1, 6], "receivers": [0], "pending": [4], "first": 8,
                    "gifts": [{"from": 1, "to": 4, "card": 3}, {"from": 1, "to": 0, "card": 3}, {"from": 1}]},
        "last_hand": {"finish_order": [3, 4, 1], "levels_before": [2, 3]}})");
    EXPECT_FALSE(v.turn);
    EXPECT_FALSE(v.forfeit);
    EXPECT_FALSE(v.levelTeam);
    EXPECT_EQ(v.finishOrder, (std::vector<int>{0, 2}));
    EXPECT_FALSE(v.last);
    ASSERT_EQ(v.trick.size(), 2u);
    // The missing length reads as 0 and does not cost the play its combo.
    EXPECT_EQ(v.trick[0].combo->key(), "single:14:0:");
    EXPECT_FALSE(v.trick[1].cards);
    // The lookup goes by seat, not by position in the trick: seat 2 is at index 1 once the bad
    // entries are gone.
    EXPECT_EQ(v.trickOf(2), &v.trick[1]);
    EXPECT_EQ(v.trickOf(3), nullptr);
    ASSERT_TRUE(v.tribute);
    // A tribute without a kind counts as a single one.
    EXPECT_EQ(v.tribute->kind, "single");
    EXPECT_EQ(v.tribute->payers, (std::vector<int>{1}));
    EXPECT_TRUE(v.tribute->pending.empty());
    EXPECT_FALSE(v.tribute->first);
    EXPECT_FALSE(v.tribute->options);
    ASSERT_EQ(v.tribute->gifts.size(), 1u);
    EXPECT_EQ(v.tribute->gifts[0].to, 0);
    EXPECT_TRUE(v.tribute->returns.empty());
    ASSERT_TRUE(v.handResult);
    EXPECT_EQ(v.handResult->finishOrder, (std::vector<int>{3, 1}));
    EXPECT_EQ(v.handResult->levelsBefore, (std::array<int, 2>{2, 3}));
    // Missing levels default to 2 for each team. The winner stays at 0 although seat 3 finished
    // first, so it is not worked out from the finish order.
    EXPECT_EQ(v.handResult->levelsAfter, (std::array<int, 2>{2, 2}));
    EXPECT_EQ(v.handResult->winnerTeam, 0);
    for (const int seat : {-1, 4, 100})
        EXPECT_FALSE(v.countOf(seat)) << seat;
    EXPECT_EQ(viewOf(R"({"v": 2, "level_team": 1})").levelTeam, 1);
}

TEST(GdModel, Tribute)
{
    // With one receiver the answer is the same for each seat asked, whether it pays or not.
    const GdView one = viewOf(R"({"v": 2, "tribute": {"kind": "single", "payers": [1], "receivers": [2]}})");
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(one.tribute->receiverOf(seat), 2);
    // With two payers and two receivers the pairing is known only from the gifts made. Seat 3 has
    // given to seat 0, so these two find each other, while seats 1 and 2 still have no partner.
    const GdView two = viewOf(R"({"v": 2, "tribute": {"kind": "double", "payers": [1, 3], "receivers": [0, 2],
        "options": [5, "x", 7], "gifts": [{"from": 3, "to": 0, "card": 9}]}})");
    EXPECT_FALSE(two.tribute->receiverOf(1));
    EXPECT_EQ(two.tribute->receiverOf(3), 0);
    EXPECT_EQ(two.tribute->payerOf(0), 3);
    EXPECT_FALSE(two.tribute->payerOf(2));
    EXPECT_EQ(two.tribute->options, (std::vector<int>{5, 7}));
    EXPECT_TRUE(viewOf(R"({"v": 2, "tribute": {"kind": "resisted"}})").tribute->resisted());
}

TEST(GdModel, VersionOneHandAndCounts)
{
    // The older hand gives a face and a text id per card. The first copy of face 5 becomes id 5
    // and its twin 5 + 54 = 59; the id "2-C-3" puts the first face 9 at 63, which leaves 9 for its
    // twin. The map back to the text ids must keep twins apart.
    const GdView v = viewOf(R"({"hand": [{"face": 5, "id": "1-C-2"}, {"face": 5, "id": "1-C-2b"},
        {"face": 9, "id": "2-C-3"}, {"face": 9, "id": "2-C-3b"}, {"face": 70}, {"id": "x"}, 4],
        "hand_counts": [27, 9, "x", 3, 1, 2]})");
    EXPECT_EQ(v.level, 14);
    EXPECT_EQ(v.levels, (std::array<int, 2>{14, 14}));
    EXPECT_EQ(v.hand, gdSortHand({5, 59, 63, 9, 53}, 14));
    EXPECT_EQ(v.idOf.at(5), "1-C-2");
    EXPECT_EQ(v.idOf.at(59), "1-C-2b");
    EXPECT_EQ(v.idOf.at(63), "2-C-3");
    EXPECT_EQ(v.idOf.at(9), "2-C-3b");
    // "x" is skipped: the third count is 3.
    EXPECT_EQ(v.cardCounts, (Counts{27, 9, 3, 1}));
    // Reports are derived from the counts here: 9 cards or fewer count as reported in these cases,
    // 27 do not, and neither does an unknown count.
    EXPECT_EQ(v.reported, (std::array<bool, 4>{false, true, true, true}));
    const GdView short_ = viewOf(R"({"hand_counts": [27, 9]})");
    EXPECT_EQ(short_.cardCounts, (Counts{27, 9, std::nullopt, std::nullopt}));
    EXPECT_EQ(short_.reported, (std::array<bool, 4>{false, true, false, false}));
}

TEST(GdModel, VersionOneLastHintsAndSettlement)
{
    // 9♠ 9♣ 9♦ with 5♠ 5♣ played as a full house; hints name the hand's cards.
    const GdView v = viewOf(R"({"turn": 1, "last": {"seat": 0, "cards": [32, 33, 35, 16, 17, 99], "kind": "full-house"},
        "hand": [{"face": 36, "id": "1-S-10"}, {"face": 37, "id": "1-C-10"}, {"face": 0, "id": "1-S-A"}],
        "hints": [{"card_ids": ["1-S-10", "1-C-10", "zz"], "kind": "pair", "option_key": "p"},
                  {"card_ids": ["1-S-A"], "kind": "bomb"}, {"kind": "single"}]})");
    // The rank is not in the message and is worked out from the cards: three 9s and two 5s give
    // rank 9. The card 99 is dropped before that, and the play also becomes the only entry of the
    // trick.
    ASSERT_TRUE(v.last);
    EXPECT_EQ(v.last->combo->key(), "full_house:9:5:");
    ASSERT_EQ(v.trick.size(), 1u);
    EXPECT_EQ(v.trick[0].cards, (std::vector<int>{32, 33, 35, 16, 17}));
    // The hint without card ids is dropped, and the unknown id "zz" is left out of the first one.
    ASSERT_EQ(v.v1Hints.size(), 2u);
    EXPECT_EQ(v.v1Hints[0].cardIds, (std::vector<int>{36, 37}));
    EXPECT_EQ(v.v1Hints[0].optionKey, "p");
    const auto hints = v.hintsFor(1);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].combo.key(), "pair:10:2:");
    // One ace cannot form a bomb, so the hint stays with rank 0 and its true length of 1 instead
    // of vanishing.
    EXPECT_EQ(hints[1].combo.key(), "bomb:0:1:");
    // It is seat 1's turn, so another seat gets no hints.
    EXPECT_TRUE(v.hintsFor(0).empty());
    EXPECT_FALSE(v.reason);

    // An incomplete finish order is filled up in seat order: after 2 come 3, 0 and 1. With no
    // placements it starts at seat 1, the number of the winning team. Repeats and seats off the
    // table are skipped, so 3, 3, 9, 0 leaves 3 and 0 before the rest.
    const struct {
        const char* placements;
        std::vector<int> order;
    } cases[]{{"[2]", {2, 3, 0, 1}}, {"[]", {1, 2, 3, 0}}, {"[3, 3, 9, 0]", {3, 0, 1, 2}}};
    for (const auto& c : cases) {
        const std::string json = std::string(R"({"status": "won", "winner_team": 1, "settlement": {"placements": )") +
                                 c.placements + R"(, "level_delta": 2}})";
        const GdView done = GdView::parse(Json::parse(json));
        ASSERT_TRUE(done.handResult) << c.placements;
        EXPECT_EQ(done.handResult->finishOrder, c.order) << c.placements;
        EXPECT_EQ(done.handResult->winnerTeam, 1);
        EXPECT_EQ(done.handResult->upgrade, 2);
        EXPECT_EQ(done.reason, "out");
        EXPECT_EQ(done.placeOf(c.order[0]), 1);
    }
    // Placements without a won status give no result.
    EXPECT_FALSE(viewOf(R"({"settlement": {"placements": [2]}})").handResult);
    EXPECT_EQ(viewOf(R"({"forfeit": 2})").reason, "forfeit");
    // Only the types whose names differ are translated; the others pass through, and no type gives
    // an empty text.
    EXPECT_EQ(gdV1Type("pair-run"), "tube");
    EXPECT_EQ(gdV1Type("triple-run"), "plate");
    EXPECT_EQ(gdV1Type("straight"), "straight");
    EXPECT_EQ(gdV1Type(std::nullopt), "");
}

TEST(GdModel, Queries)
{
    const GdView v = viewOf(R"({"v": 2, "phase": "playing", "finish_order": [3], "hand": [0, 54, 52],
        "played": [[1], [], [2, 53], []], "last": {"seat": 1, "combo": {"type": "pair", "rank": 5, "len": 2}},
        "card_counts": [3, 10, 20, 0], "level": 9})");
    EXPECT_EQ(v.placeOf(3), 1);
    EXPECT_FALSE(v.placeOf(0));
    // Three cards in the hand and three played ones are known, which leaves 102 of the 108. Counts
    // go by power: four of the eight aces are known, and at level 9 all eight nines stand under
    // 15, so there is no entry for 9.
    const auto unseen = v.unseenByPower();
    EXPECT_EQ(std::accumulate(unseen.begin(), unseen.end(), 0, [](int sum, const auto& e) { return sum + e.second; }),
              108 - 6);
    EXPECT_EQ(unseen.at(14), 8 - 4);
    EXPECT_EQ(unseen.at(15), 8);
    EXPECT_FALSE(unseen.count(9));
    EXPECT_EQ(unseen.at(16), 1);
    EXPECT_EQ(unseen.at(17), 1);
    const GdHintTable table = v.tableFor(0);
    EXPECT_EQ(table.toBeat->key(), "pair:5:2:");
    EXPECT_EQ(table.lastSeat, 1);
    EXPECT_EQ(table.level, 9);
    EXPECT_EQ(table.seen(0), 3);
    EXPECT_EQ(table.seen(1), 10);
    // A count of 20 is hidden behind 99, while 10 is shown as it is.
    EXPECT_EQ(table.seen(2), 99);
    // Seat 3 has finished and holds no cards, so it is out of play.
    EXPECT_FALSE(table.live(3));
}

namespace {

// Nothing lies on the table and seat 0 is to lead. The card counts stay at 27 whatever hand is
// passed in.
Json positionWith(const std::vector<int>& hand, const std::vector<GdPlay>& hints)
{
    Json list = Json::array();
    for (const auto& hint : hints)
        list.push_back(Json{{"cards", hint.cards}, {"combo", hint.combo.toJson()}});
    return Json{{"v", 2}, {"phase", "playing"}, {"turn", 0}, {"level", 2}, {"hand", hand},
                {"card_counts", {27, 27, 27, 27}}, {"hints", list}};
}

} // namespace

TEST(GdModel, HintsAgreeWithTheServer)
{
    const auto hand = cards("3 3 4 4 5 5 6 6 7 7 8 8 9 9 9 10 J Q K A A 2 2 *2 *2 SJ BJ");
    const GdView bare = GdView::parse(positionWith(hand, {}));
    const std::vector<GdPlay> local = gdHints(bare.tableFor(0));
    // More than 40 local hints are needed, or the list cut to 40 would not differ from the full
    // one.
    ASSERT_GE(local.size(), 55u);
    const std::vector<GdPlay> first40(local.begin(), local.begin() + 40);

    // Forty hints that match the start of the local list count as a cut-off copy of it, so the
    // full local list is handed out. It is also kept in the cache, and asking again gives the same
    // answer.
    const GdView agreeing = GdView::parse(positionWith(hand, first40));
    EXPECT_EQ(agreeing.hintsFor(0), local);
    EXPECT_EQ(agreeing.hintCache, local);
    EXPECT_EQ(agreeing.hintsFor(0), local);

    // One swapped pair is enough to disagree, as the order counts too; then the server's list is
    // used unchanged.
    std::vector<GdPlay> changed = first40;
    std::swap(changed[3], changed[4]);
    EXPECT_EQ(GdView::parse(positionWith(hand, changed)).hintsFor(0), changed);

    // Fewer than 40 agreeing hints keep the server's shorter list; the same length takes the local one.
    const std::vector<GdPlay> first10(local.begin(), local.begin() + 10);
    EXPECT_EQ(GdView::parse(positionWith(hand, first10)).hintsFor(0), first10);
    EXPECT_EQ(GdView::parse(positionWith(hand, local)).hintsFor(0), local);

    // Leading with an empty hand fails locally: the server's hints stand.
    const GdView empty = GdView::parse(positionWith({}, first10));
    EXPECT_EQ(empty.hintsFor(0), first10);
    // No server hints, another seat's turn, or another phase: nothing.
    EXPECT_TRUE(bare.hintsFor(1).empty());
    // Here the key is gone altogether, unlike the empty list in the first position.
    Json noHints = positionWith(hand, {});
    noHints.erase("hints");
    EXPECT_TRUE(GdView::parse(noHints).hintsFor(0).empty());
    // The hints are present and it is seat 0's turn, so the phase alone holds them back.
    Json tribute = positionWith(hand, first10);
    tribute["phase"] = "tribute";
    EXPECT_TRUE(GdView::parse(tribute).hintsFor(0).empty());
}
