// Reading the doudizhu room position: defaults, both bidding versions, plays, hints and unseen cards.
#include "games/doudizhu/doudizhu_model.h"

#include <gtest/gtest.h>

#include <numeric>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "doudizhu_test_cards.h"
#include "games/doudizhu/doudizhu_hints.h"
#include "games/doudizhu/doudizhu_plays.h"

using namespace kavo::doudizhu;
using kavo::doudizhu::testing::cards;

namespace {

// Feeds room positions as JSON to DdzView::parse and reads back the fields and the answers derived
// from them. Missing or badly shaped values become defaults or are dropped, while a hand that
// could not be dealt throws. hintsFor(), lastBidOf(), trickOf() and unseenByRank() then work on
// the parsed view alone, so what parsing keeps decides what they return.
DdzView viewOf(const char* json)
{
    return DdzView::parse(kavo::Json::parse(json));
}

TEST(DdzModel, EmptyMapDefaults)
{
    // Inputs that are not objects count as empty. In the last one hand_counts has two entries
    // instead of three, so the whole list is replaced by 17s and the 20 is not kept.
    for (const char* json : {"{}", "[]", "null", R"({"hand_counts": [20, 17], "trusted": "x", "played": 3})"}) {
        const DdzView v = viewOf(json);
        EXPECT_EQ(v.version, 1) << json;
        EXPECT_EQ(v.phase, "bidding");
        EXPECT_TRUE(v.bidding());
        EXPECT_EQ(v.handCounts, (std::array<int, 3>{17, 17, 17}));
        EXPECT_EQ(v.base, 1);
        EXPECT_EQ(v.round, 1);
        EXPECT_FALSE(v.last);
        EXPECT_TRUE(v.trick.empty());
        for (const auto& cards : v.played)
            EXPECT_TRUE(cards.empty());
        EXPECT_EQ(v.trusted, (std::array<bool, 3>{}));
        EXPECT_EQ(v.bots, (std::array<bool, 3>{}));
        EXPECT_EQ(v.rematch, (std::array<bool, 3>{}));
        EXPECT_FALSE(v.scores);
        EXPECT_FALSE(v.hints);
        EXPECT_FALSE(v.reason);
        EXPECT_FALSE(v.multiplier);
    }
}

TEST(DdzModel, FinishedDerivesSideAndReason)
{
    // The status wins over the phase: "won" makes the view finished although the phase says
    // playing. Landlord 1 is not among winners 0 and 2, so the side is the farmers.
    const DdzView v = viewOf(R"({"status": "won", "phase": "playing", "landlord": 1, "winners": [0, 2]})");
    EXPECT_TRUE(v.finished());
    EXPECT_EQ(v.reason, "out");
    EXPECT_EQ(v.winnerSide, "farmers");
    EXPECT_EQ(viewOf(R"({"status": "won", "landlord": 1, "winners": [1], "forfeit": 0})").winnerSide, "landlord");
    // Forfeit holds a seat, so 0 is a real value and must not be read as absent.
    EXPECT_EQ(viewOf(R"({"status": "won", "forfeit": 0})").reason, "forfeit");
    EXPECT_EQ(viewOf(R"({"phase": "doubling"})").phase, "doubling");
}

TEST(DdzModel, ListsOfTheWrongShape)
{
    // The length is checked before the items: three scores with one bad item leave {3, 4}, while
    // two totals or four scores drop the whole list. The flags instead keep the first three of
    // four, and the number 1 does not count as true. A turn of 1.9 is cut to 1.
    const DdzView v = viewOf(R"({"scores": [3, "x", 4], "totals": [1, 2], "turn": 1.9, "v": 2,
        "trusted": [true, 1, true, true], "multiplier": {"total": 6, "doubles": [2, 1], "capped": true}})");
    EXPECT_EQ(v.scores, (std::vector<int>{3, 4}));
    EXPECT_FALSE(v.totals);
    EXPECT_EQ(v.turn, 1);
    EXPECT_TRUE(v.v2());
    EXPECT_EQ(v.trusted, (std::array<bool, 3>{true, false, true}));
    ASSERT_TRUE(v.multiplier);
    EXPECT_EQ(v.multiplier->total, 6);
    EXPECT_EQ(v.multiplier->common, 1);
    // Two doubles instead of three fall back to 1 for each seat.
    EXPECT_EQ(v.multiplier->doubles, (std::array<int, 3>{1, 1, 1}));
    EXPECT_TRUE(v.multiplier->capped);
    EXPECT_FALSE(v.multiplier->cap);
    EXPECT_FALSE(viewOf(R"({"scores": [1, 2, 3, 4]})").scores);
    // 1e300 does not fit an int, so the turn is left out instead of converted.
    EXPECT_FALSE(viewOf(R"({"turn": 1e300, "deadline_at": "soon"})").turn);
}

TEST(DdzModel, BiddingHistories)
{
    // In the first version the place in the list is the seat: null has not bid and gives no event,
    // 0 is a refusal and a higher number a call.
    const DdzView v1 = viewOf(R"({"bids": [null, 0, 2]})");
    EXPECT_EQ(v1.bidHistory, (std::vector<DdzBidEvent>{{1, "no_call"}, {2, "call"}}));
    EXPECT_EQ(v1.v1MaxBid(), 2);
    // In version 2 the history is used and the numbers in bids are ignored. A seat given as a
    // string drops its entry, and a missing action is kept as "null", which is not positive.
    const DdzView v2 = viewOf(R"({"v": 2, "bid_stage": "call", "bids": [3, 3, 3],
        "bid_history": [{"seat": 0, "action": "call"}, {"seat": "1", "action": "rob"}, {"seat": 2}, {"seat": 0, "action": "rob"}]})");
    EXPECT_EQ(v2.bidStage, "call");
    EXPECT_EQ(v2.bidHistory, (std::vector<DdzBidEvent>{{0, "call"}, {2, "null"}, {0, "rob"}}));
    ASSERT_TRUE(v2.lastBidOf(0));
    // Seat 0 appears twice; the later entry counts.
    EXPECT_EQ(v2.lastBidOf(0)->action, "rob");
    EXPECT_TRUE(v2.lastBidOf(0)->positive());
    EXPECT_FALSE(v2.lastBidOf(1));
    EXPECT_FALSE(v2.lastBidOf(2)->positive());
}

TEST(DdzModel, LastAndTrick)
{
    // The type is taken from kind when last has none of its own, and without a trick list the
    // trick is made up of last alone.
    const DdzView fromKind = viewOf(R"({"last": {"seat": 2, "cards": [8, 9], "kind": {"type": "DUI_ZI", "rank": 3, "length": 1}}})");
    ASSERT_TRUE(fromKind.last);
    EXPECT_EQ(fromKind.last->type, "DUI_ZI");
    ASSERT_EQ(fromKind.trick.size(), 1u);
    EXPECT_EQ(fromKind.trick[0].seat, 2);
    EXPECT_EQ(fromKind.trick[0].cards, (std::vector<int>{8, 9}));
    EXPECT_EQ(fromKind.trick[0].type, "DUI_ZI");
    EXPECT_EQ(fromKind.trick[0].key(), "2:8,9");
    // With no type given it is worked out from the cards: ids 8, 12, 16, 20, 24 are 3 to 7, a run.
    // Ids 8 and 12 are a 3 and a 4, which form no play, so the type stays empty.
    EXPECT_EQ(viewOf(R"({"last": {"seat": 1, "cards": [8, 12, 16, 20, 24]}})").last->type, "DAN_SHUN_ZI");
    EXPECT_FALSE(viewOf(R"({"last": {"seat": 1, "cards": [8, 12]}})").last->type);
    EXPECT_FALSE(viewOf(R"({"last": {"cards": [8]}})").last);

    // The entry with seat "x" is dropped, which leaves three. The one without cards is a pass,
    // with key "1:-", and in the last one 60 is removed so that only 16 remains.
    const DdzView v = viewOf(R"({"trick": [{"seat": 0, "cards": [12, 13], "type": "DUI_ZI"}, {"seat": 1}, {"seat": "x"},
        {"seat": 0, "cards": [60, 16]}], "last": {"seat": 0, "cards": [16]}})");
    ASSERT_EQ(v.trick.size(), 3u);
    EXPECT_EQ(v.trick[1].key(), "1:-");
    // Seat 0 played twice in this trick, and trickOf() gives the later play.
    EXPECT_EQ(v.trickOf(0)->key(), "0:16");
    EXPECT_FALSE(v.trickOf(2));
}

TEST(DdzModel, IdsOutsideTheDeckAreDropped)
{
    const DdzView v = viewOf(R"({"hand": [8, 54, -1, 53, 4], "bottom": [1, 99], "played": [[8, 77], [], [53]],
        "last": {"seat": 1, "cards": [9, 100]}, "revealed": [[60, 8, 53], [], [1]],
        "hints": [[8], [8, 54], []]})");
    // Kept cards are sorted from high to low: the joker 53, then 4, a two, then 8, a three.
    EXPECT_EQ(v.hand, (std::vector<int>{53, 4, 8}));
    EXPECT_EQ(v.bottom, std::vector<int>{1});
    EXPECT_EQ(v.played[0], std::vector<int>{8});
    EXPECT_EQ(v.last->cards, std::vector<int>{9});
    ASSERT_TRUE(v.revealed);
    EXPECT_EQ((*v.revealed)[0], (std::vector<int>{53, 8}));
    // A hint with one bad id goes as a whole, since the remaining cards would be a different play;
    // an empty hint stays.
    EXPECT_EQ(v.hints, (std::vector<std::vector<int>>{{8}, {}}));
    EXPECT_FALSE(viewOf(R"({"revealed": [[8], [9]]})").revealed);
}

TEST(DdzModel, AHandTheGameCannotDealIsRefused)
{
    // The two of spades named five times, and 21 distinct cards.
    EXPECT_THROW((void)viewOf(R"({"phase":"playing","turn":0,"landlord":0,"hand":[0,1,2,8,4,4,4,4,4]})"), kavo::FormatError);
    // Ids 8 to 28 are distinct, so only the count of 21 can be refused. With one removed the hand
    // has 20 cards, a dealt 17 plus the three bottom cards, and passes.
    std::vector<int> many(21);
    std::iota(many.begin(), many.end(), 8);
    kavo::Json state = kavo::Json::parse(R"({"phase":"playing","turn":0,"landlord":0})");
    state["hand"] = many;
    EXPECT_THROW((void)DdzView::parse(state), kavo::FormatError);
    many.pop_back();
    state["hand"] = many;
    EXPECT_EQ(DdzView::parse(state).hand.size(), 20u);
    // The hint search refuses such hands itself as well.
    EXPECT_THROW((void)ddzPlays({0, 1, 2, 8, 4, 4}, std::monostate{}), kavo::ArgumentError);
    EXPECT_THROW((void)ddzHints(DdzHintTable{{4, 4, 4, 4, 4}, 0, 0, {5, 17, 17}, std::monostate{}, std::nullopt}),
                 kavo::ArgumentError);
}

TEST(DdzModel, HintsForASeat)
{
    // Hints sent with the position are returned as they are, without a search.
    EXPECT_EQ(viewOf(R"({"phase": "playing", "turn": 0, "hints": [[8, 9], [3]]})").hintsFor(0),
              (std::vector<std::vector<int>>{{8, 9}, {3}}));
    // An empty list that was sent is an answer too: it stops the local search, which would
    // otherwise find the single card.
    EXPECT_TRUE(viewOf(R"({"phase": "playing", "turn": 0, "hints": [], "landlord": 0, "hand": [8]})").hintsFor(0).empty());
    EXPECT_TRUE(viewOf(R"({"phase": "playing", "turn": 0, "hand": [8]})").hintsFor(0).empty()) << "no landlord";
    // Hints are given only in the playing phase, to the seat whose turn it is, and only for seats
    // 0 to 2.
    EXPECT_TRUE(viewOf(R"({"phase": "playing", "turn": 1, "landlord": 0, "hand": [8]})").hintsFor(0).empty());
    EXPECT_TRUE(viewOf(R"({"phase": "bidding", "turn": 0, "landlord": 0, "hand": [8]})").hintsFor(0).empty());
    EXPECT_TRUE(viewOf(R"({"phase": "playing", "turn": 5, "landlord": 0, "hand": [8]})").hintsFor(5).empty());

    // Following a pair of fives from seat 2 with 9 9 and 10 10; leading again after one's own play.
    const DdzView following = viewOf(R"({"phase": "playing", "turn": 0, "landlord": 0, "hand": [32, 33, 36, 37],
        "last": {"seat": 2, "cards": [16, 17]}})");
    EXPECT_EQ(following.hintsFor(0), (std::vector<std::vector<int>>{{32, 33}, {36, 37}}));
    // The last play is the seat's own, so there is nothing to beat and the pair of nines is a
    // lead.
    const DdzView leading = viewOf(R"({"phase": "playing", "turn": 0, "landlord": 0, "hand": [32, 33],
        "last": {"seat": 0, "cards": [16, 17]}})");
    EXPECT_EQ(leading.hintsFor(0).front(), (std::vector<int>{32, 33}));
}

TEST(DdzModel, UnseenCards)
{
    kavo::Json position = kavo::Json::object();
    // These are 17 cards, so 54 - 17 = 37 stay unseen. Two of the four 3s are held, which leaves
    // 2.
    position["hand"] = cards("3 3 4 5 6 7 8 9 10 J Q K A 2 2 sj bj");
    const auto unseen = DdzView::parse(position).unseenByRank();
    const int sum = std::accumulate(unseen.begin(), unseen.end(), 0, [](int s, const auto& e) { return s + e.second; });
    EXPECT_EQ(sum, 37);
    EXPECT_EQ(unseen.at(3), 2);
    // The small joker is held, and its rank stays in the map with 0; at() would throw if it were
    // missing.
    EXPECT_EQ(unseen.at(16), 0);
    EXPECT_EQ(unseen.at(4), 3);
}

} // namespace
