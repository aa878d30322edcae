// Reading the paodekuai room position, its queries, and the settlement of a finished hand.
#include "games/paodekuai/paodekuai_model.h"

#include <gtest/gtest.h>

#include <numeric>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/paodekuai/paodekuai_hints.h"
#include "games/paodekuai/paodekuai_settle.h"
#include "paodekuai_test_cards.h"

using namespace kavo::paodekuai;

namespace {

PdkView viewOf(const char* json)
{
    return PdkView::parse(kavo::Json::parse(json));
}

// Three inputs must all give the same defaults: an empty object, a document that is not an object,
// and fields of the wrong type or length. A hand_counts list of two is replaced as a whole by 16
// each, not padded.
TEST(PdkModel, Defaults)
{
    for (const char* json : {"{}", "[1]", R"({"hand_counts": [3, 4], "scores": [1, 2], "bombs": "x", "spring": 1})"}) {
        const PdkView v = viewOf(json);
        EXPECT_EQ(v.version, 1) << json;
        EXPECT_TRUE(v.playing());
        EXPECT_TRUE(v.hand.empty());
        EXPECT_EQ(v.handCounts, (std::array<int, 3>{16, 16, 16}));
        EXPECT_FALSE(v.last);
        EXPECT_TRUE(v.trick.empty());
        for (const auto& ids : v.played)
            EXPECT_TRUE(ids.empty());
        EXPECT_FALSE(v.hints);
        EXPECT_EQ(v.bombs, (std::array<int, 3>{}));
        EXPECT_EQ(v.totals, (std::array<int, 3>{}));
        EXPECT_FALSE(v.firstPlay || v.mustTopFlag || v.canPassFlag || v.unavailable);
        EXPECT_EQ(v.spring, (std::array<bool, 3>{}));
        EXPECT_EQ(v.round, 1);
        EXPECT_FALSE(v.reason);
        EXPECT_FALSE(v.scores);
        EXPECT_FALSE(v.revealed);
    }
}

TEST(PdkModel, PhaseAndReason)
{
    const PdkView won = viewOf(R"({"status": "won"})");
    EXPECT_TRUE(won.finished());
    EXPECT_EQ(won.reason, "out");
    // The error outranks the status: the position is then neither playing nor finished, and it has
    // no reason.
    const PdkView gone = viewOf(R"({"status": "won", "error": "unavailable"})");
    EXPECT_FALSE(gone.playing() || gone.finished());
    EXPECT_FALSE(gone.reason);
    EXPECT_EQ(viewOf(R"({"phase": "finished", "reason": "forfeit"})").reason, "forfeit");
    // A reason that is not text falls back to "out", the same as a missing one.
    EXPECT_EQ(viewOf(R"({"phase": "finished", "reason": 3})").reason, "out");
}

TEST(PdkModel, CardsAndPlays)
{
    // Ids outside the deck and entries that are not numbers are skipped, while 12.0 counts as 12.
    // The rest is sorted from the highest rank down: 4 is a two, which beats the four (12) and the
    // three (8).
    EXPECT_EQ(viewOf(R"({"hand": [8, 99, -1, 4, "x", 12.0]})").hand, (std::vector<int>{4, 12, 8}));
    const PdkView pair = viewOf(R"({"last": {"seat": 1, "cards": [8, 9]}})");
    ASSERT_TRUE(pair.last);
    EXPECT_EQ(pair.last->combo, (PdkCombo{"pair", 3, 2, 1}));
    // With no trick list sent, the trick starts with the last play. The key is the seat followed
    // by its card ids.
    ASSERT_EQ(pair.trick.size(), 1u);
    EXPECT_EQ(pair.trick[0].key(), "1:8,9");
    // A three and a four form no combination, so the whole play is left out.
    const PdkView dropped = viewOf(R"({"last": {"seat": 1, "cards": [8, 12]}})");
    EXPECT_FALSE(dropped.last);
    EXPECT_TRUE(dropped.trick.empty());
    // A combination sent with the play is taken as it stands and not worked out from the cards,
    // which is why the rank reads 9 here.
    const PdkView withCombo = viewOf(R"({"last": {"seat": 0, "cards": [8, 12], "combo": {"type": "pair", "rank": 9, "len": 2, "body": 1}}})");
    EXPECT_EQ(withCombo.last->combo.rank, 9);

    const PdkView trick = viewOf(R"({"trick": [{"seat": 2}, {"seat": "1", "cards": [8]}, {"seat": 0, "cards": [9, 70]}],
        "played": [[8, 52], [], [9]], "revealed": [[9, 4, 60], [], []], "hints": [[8], [8, 52], "x"]})");
    ASSERT_EQ(trick.trick.size(), 2u);
    // An entry without cards is a pass, written as a dash. The entry whose seat is text is left
    // out, so two of the three remain.
    EXPECT_EQ(trick.trick[0].key(), "2:-");
    EXPECT_EQ(trick.trickOf(0)->key(), "0:9");
    EXPECT_EQ(trick.played[0], std::vector<int>{8});
    EXPECT_EQ((*trick.revealed)[0], (std::vector<int>{4, 9}));
    EXPECT_EQ(trick.hints, (std::vector<std::vector<int>>{{8}, {}})) << "a hint naming id 52 is dropped";
}

TEST(PdkModel, AHandTheGameCannotDealIsRefused)
{
    // The twos 4 and 7 named twice each, and 17 distinct cards.
    EXPECT_THROW((void)viewOf(R"({"turn":0,"hand":[0,4,7,3,4,5,7,9,3]})"), kavo::FormatError);
    // Ids 8 to 24 are all different, so the size of 17 is the only reason for the refusal.
    // Removing one gives the full dealt hand of 16, which is accepted.
    std::vector<int> many(17);
    std::iota(many.begin(), many.end(), 8);
    kavo::Json state{{"turn", 0}, {"hand", many}};
    EXPECT_THROW((void)PdkView::parse(state), kavo::FormatError);
    many.pop_back();
    state["hand"] = many;
    EXPECT_FALSE(PdkView::parse(state).hintsFor(0).empty());
    // The play generator and the table refuse such hands themselves as well.
    EXPECT_THROW((void)pdkPlays({4, 4, 8}, std::nullopt, false), kavo::ArgumentError);
    EXPECT_THROW((void)PdkTable(false, {3, 3}, {16, 16, 16}, std::nullopt, {}, 0), kavo::ArgumentError);
}

TEST(PdkModel, SeatsOutsideTheTableReadAsNone)
{
    const PdkView v = viewOf(R"({"winner": 3, "forfeit": -1})");
    EXPECT_FALSE(v.winner);
    EXPECT_FALSE(v.forfeitSeat);
    // A fractional seat is cut down to a whole number before the range check, so 2.5 reads as seat
    // 2.
    EXPECT_EQ(viewOf(R"({"winner": 2.5})").winner, 2);
}

TEST(PdkModel, PassHintsAndMustTop)
{
    const PdkView own = viewOf(R"({"turn": 0, "hand": [8]})");
    EXPECT_FALSE(own.canPass(0)) << "leading never passes";
    const PdkView withHints = viewOf(R"({"turn": 0, "hand": [8], "hints": [[8]], "last": {"seat": 1, "cards": [4]}})");
    // The hint list decides, not the cards: a three cannot beat a two, but since a hint was sent,
    // passing is refused.
    EXPECT_FALSE(withHints.canPass(0));
    const PdkView emptyHints = viewOf(R"({"turn": 0, "hand": [4], "hints": [], "last": {"seat": 1, "cards": [8]}})");
    EXPECT_TRUE(emptyHints.canPass(0)) << "server hints as sent, even empty";
    EXPECT_TRUE(emptyHints.hintsFor(0).empty());
    // Without server hints the client builds them: the two beats the three.
    const PdkView own2 = viewOf(R"({"turn": 0, "hand": [4, 12], "last": {"seat": 1, "cards": [8]}})");
    // Hints that the client builds run from the weakest winning play to the strongest, so the four
    // comes before the two.
    EXPECT_EQ(own2.hintsFor(0), (std::vector<std::vector<int>>{{12}, {4}}));
    EXPECT_FALSE(own2.canPass(0));
    EXPECT_TRUE(own2.hintsFor(1).empty());

    // A seat must play its top card when the next seat is down to one card. Seat 0 looks at seat
    // 1, and seat 2 wraps round to seat 0.
    EXPECT_TRUE(viewOf(R"({"hand_counts": [5, 1, 7]})").mustTop(0));
    EXPECT_FALSE(viewOf(R"({"hand_counts": [5, 1, 7]})").mustTop(2));
    EXPECT_TRUE(viewOf(R"({"hand_counts": [1, 4, 7]})").mustTop(2));
}

// The deck has 48 cards: four each of three to king, three aces and a single two. A hand of 16
// leaves 32 unseen. Ranks with nothing left keep an entry of 0, so all 13 are present, with the
// two as rank 15.
TEST(PdkModel, UnseenCards)
{
    kavo::Json position = kavo::Json::object();
    position["hand"] = kavo::paodekuai::testing::cards("3 3 4 5 6 7 8 9 10 J Q K A A 2 K");
    const auto unseen = PdkView::parse(position).unseenByRank();
    EXPECT_EQ(unseen.size(), 13u);
    EXPECT_EQ(std::accumulate(unseen.begin(), unseen.end(), 0, [](int s, const auto& e) { return s + e.second; }), 32);
    EXPECT_EQ(unseen.at(15), 0);
    EXPECT_EQ(unseen.at(14), 1);
}

// Losers pay the winner a point per card left, nothing for a single card, and double when shut
// out: 16 x 2 = 32. A bomb brings its player 10 from each other seat. In a forfeit the seat that
// gave up pays 16 to each of the others and cards do not count.
TEST(PdkSettle, SettlementTable)
{
    const struct {
        const char* name;
        const char* position;
        std::array<int, 3> cardPoints;
        std::array<int, 3> bombPoints;
        std::array<int, 3> forfeitPoints;
        // The total is the sum of the three parts for that seat. Each part adds up to zero across
        // the table, such as -32 - 3 + 35.
        std::array<int, 3> totals;
        // True only if the server sent scores and they equal the computed totals. The forfeit case
        // has no scores and is therefore false.
        bool matches;
    } cases[] = {
        {"one card left is free", R"({"winner": 0, "hand_counts": [0, 5, 1], "scores": [5, -5, 0]})",
         {5, -5, 0}, {0, 0, 0}, {0, 0, 0}, {5, -5, 0}, true},
        {"a shut-out seat pays double, bombs sum to 0",
         R"({"winner": 2, "revealed": [[8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23], [24,25,26], []],
             "spring": [true, false, false], "bombs": [0, 1, 0], "scores": [-42, 17, 25]})",
         {-32, -3, 35}, {-10, 20, -10}, {0, 0, 0}, {-42, 17, 25}, true},
        {"a forfeit pays 16 to each seat", R"({"reason": "forfeit", "forfeit": 1, "winner": 0, "hand_counts": [3, 9, 4]})",
         {0, 0, 0}, {0, 0, 0}, {16, -32, 16}, {16, -32, 16}, false},
        {"server scores that differ", R"({"winner": 0, "hand_counts": [0, 5, 2], "scores": [7, -5, -3]})",
         {7, -5, -2}, {0, 0, 0}, {0, 0, 0}, {7, -5, -2}, false},
    };
    for (const auto& c : cases) {
        // In the shut-out case no hand_counts are sent, so the cards left are counted from the
        // revealed hands, three for seat 1.
        const auto settlement = pdkSettle(viewOf(c.position));
        EXPECT_EQ(settlement.matches, c.matches) << c.name;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& seat = settlement.seats[i];
            EXPECT_EQ(seat.cardPoints, c.cardPoints[i]) << c.name << " seat " << i;
            EXPECT_EQ(seat.bombPoints, c.bombPoints[i]) << c.name << " seat " << i;
            EXPECT_EQ(seat.forfeitPoints, c.forfeitPoints[i]) << c.name << " seat " << i;
            EXPECT_EQ(seat.total, c.totals[i]) << c.name << " seat " << i;
        }
    }
    const auto free = pdkSettle(viewOf(R"({"winner": 0, "hand_counts": [0, 5, 1]})"));
    EXPECT_TRUE(free.seats[2].oneFree);
    EXPECT_FALSE(free.seats[1].oneFree);
    EXPECT_FALSE(free.matches) << "no scores";
    const auto shut = pdkSettle(viewOf(R"({"winner": 2, "spring": [true, false, false], "hand_counts": [16, 3, 0]})"));
    EXPECT_TRUE(shut.seats[0].shut);
    EXPECT_EQ(shut.seats[0].left, 16);
    // A winner outside the table is no winner: nothing is paid and nothing indexes past the seats.
    const auto outside = pdkSettle(viewOf(R"({"winner": 7, "hand_counts": [2, 5, 1]})"));
    EXPECT_EQ(outside.seats[1].cardPoints, 0);
}

} // namespace
