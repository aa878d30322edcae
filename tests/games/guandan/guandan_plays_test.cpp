// Guandan plays, hint order, hints, the computer pick, the selection check and the smart swipe.
#include "games/guandan/guandan_plays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_hints.h"
#include "games/guandan/guandan_pick.h"
#include "games/guandan/guandan_selection.h"
#include "guandan_test_cards.h"

#include "base/errors.h"

using namespace kavo::guandan;
using kavo::guandan::testing::cards;

namespace {

// Keys in these tests read type:rank:count:suit, and the suit field is filled only for straight
// flushes, as in straight_flush:13:5:2. The returned pointer aims into the vector passed in, so
// that vector has to outlive it; an absent key gives nullptr.
const GdPlay* find(const std::vector<GdPlay>& plays, const std::string& key)
{
    for (const auto& play : plays)
        if (play.combo.key() == key)
            return &play;
    return nullptr;
}

// Takes a copy, so the caller's hand keeps its order. It lets a test compare which cards a play
// uses when their order in the play is not the point.
std::vector<int> sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Seat 0 holds the hand, and the counts are indexed by seat, so counts[0] should equal the hand's
// size; nothing here checks that. Seat 2 is the partner, seats 1 and 3 the opponents. The table
// has no combo to beat unless the test sets toBeat afterwards, so by default seat 0 leads.
GdHintTable tableOf(std::vector<int> hand, std::array<std::optional<int>, 4> counts, int level = 2)
{
    GdHintTable table;
    table.hand = std::move(hand);
    table.seat = 0;
    table.level = level;
    table.cardCounts = counts;
    table.played.resize(4);
    return table;
}

} // namespace

// A wild counts as a card of the level rank when it is played alone or with the other wild. With
// level 5, two wilds and no natural five still give a single 5 and a pair of 5s.
TEST(GdPlays, WildSinglesAndPairs)
{
    const auto twoWilds = cards("*5 *5 9");
    const auto plays = gdPlays(twoWilds, std::nullopt, 5);
    ASSERT_TRUE(find(plays, "single:5:1:"));
    EXPECT_EQ(find(plays, "single:5:1:")->cards, (std::vector<int>{twoWilds[0]}));
    ASSERT_TRUE(find(plays, "pair:5:2:"));
    EXPECT_EQ(find(plays, "pair:5:2:")->cards, (std::vector<int>{twoWilds[0], twoWilds[1]}));

    const auto natural = cards("5s *5 *5");
    const auto withNatural = gdPlays(natural, std::nullopt, 5);
    // The natural five of spades is spent before a wild, although all three cards would make the
    // same key.
    EXPECT_EQ(find(withNatural, "single:5:1:")->cards, (std::vector<int>{natural[0]}));
    // The hand has three cards that could be a single 5, yet one single is listed: plays are
    // distinct by key, not by the cards used.
    EXPECT_EQ(std::count_if(withNatural.begin(), withNatural.end(),
                            [](const GdPlay& p) { return p.combo.type == "single"; }),
              1);
}

TEST(GdPlays, TriplesAndBombsWithWilds)
{
    const auto three = cards("8 8 8 *2");
    const auto plays = gdPlays(three, std::nullopt, 2);
    // Three natural eights fill the triple, so the wild stays out of it. The four-card bomb below
    // is the play that has to take the wild, and with it the whole hand.
    EXPECT_EQ(find(plays, "triple:8:3:")->cards, (std::vector<int>{three[0], three[1], three[2]}));
    EXPECT_EQ(sorted(find(plays, "bomb:8:4:")->cards), sorted(three));
    EXPECT_FALSE(find(plays, "bomb:8:5:"));

    const auto five = gdPlays(cards("8 8 8 8 8 *2 *2"), std::nullopt, 2);
    // Five natural eights and two wilds reach sizes 4 to 7: 6 needs one wild and 7 needs both.
    // Size 8 would need an eighth card.
    for (const char* key : {"bomb:8:4:", "bomb:8:6:", "bomb:8:7:"})
        EXPECT_TRUE(find(five, key)) << key;
    EXPECT_FALSE(find(five, "bomb:8:8:"));
}

TEST(GdPlays, AgainstTheTable)
{
    // The labelled hearts 5h to 9h make the straight flush. The plain nines and fours take spades,
    // clubs and diamonds from both decks, so they leave those hearts alone, and the hand has no
    // wild.
    const auto hand = cards("3 3 9 9 9 9 4 4 4 4 4 4 5h 6h 7h 8h 9h SJ SJ BJ BJ K");
    const auto types = [](const std::vector<GdPlay>& plays) {
        std::set<std::string> out;
        for (const auto& p : plays)
            out.insert(p.combo.type);
        return out;
    };
    const auto vsPair = gdPlays(hand, GdCombo{"pair", 3, 2, {}}, 2);
    // Comparing whole sets also shows what is left out: against a pair, singles, triples and full
    // houses are not offered, while every kind of bomb in the hand is.
    EXPECT_EQ(types(vsPair), (std::set<std::string>{"pair", "bomb", "straight_flush", "joker_bomb"}));
    // An equal pair does not beat the table; the rank has to be higher.
    EXPECT_FALSE(find(vsPair, "pair:3:2:"));
    const auto vsBomb = gdPlays(hand, GdCombo{"bomb", 9, 4, {}}, 2);
    for (const auto& p : vsBomb)
        EXPECT_GT(gdBombScore(p.combo, 2), 4009) << p.combo.key();
    EXPECT_TRUE(find(vsBomb, "bomb:4:5:"));
    // A straight flush ranks between bomb sizes: six fours beat it, five fours do not, although
    // the same five fours beat the four nines above.
    const auto vsFlush = gdPlays(hand, GdCombo{"straight_flush", 12, 5, 1}, 2);
    EXPECT_TRUE(find(vsFlush, "bomb:4:6:"));
    EXPECT_TRUE(find(vsFlush, "joker_bomb:17:4:"));
    EXPECT_FALSE(find(vsFlush, "bomb:4:5:"));
}

TEST(GdPlays, FullHousePair)
{
    // Each row sets the source of the pair it expects against a costlier one in the same hand. In
    // the second row, two fours are broken off a triple rather than joining the 7 to the wild; in
    // the third, the 7 and the wild are used rather than breaking the four fours.
    const struct {
        const char* name;
        std::vector<int> hand;
        int pairRank;
    } cases[]{
        {"exact pair, lowest power", cards("9 9 9 6 6 5 5"), 5},
        {"two of a triple before a wild", cards("9 9 9 4 4 4 7 *2"), 4},
        {"one card with a wild before a bomb", cards("9 9 9 7 4 4 4 4 *2"), 7},
        {"two of a bomb before jokers", cards("9 9 9 4 4 4 4 SJ SJ"), 4},
        {"jokers before two wilds", cards("9 9 9 SJ SJ *2 *2"), 16},
    };
    for (const auto& c : cases) {
        const std::vector<GdPlay> plays = gdPlays(c.hand, std::nullopt, 2); // kept: `house` points into it
        const GdPlay* house = find(plays, "full_house:9:5:");
        ASSERT_TRUE(house) << c.name;
        // Counts natural cards of the expected pair rank. One is enough to pass, because in the
        // row with the 7 the other half of the pair is the wild.
        int ofRank = 0;
        for (const int id : house->cards)
            ofRank += gdRank(id) == c.pairRank && !gdIsWild(id, 2) ? 1 : 0;
        EXPECT_GE(ofRank, 1) << c.name;
    }
    const std::vector<GdPlay> wildPlays = gdPlays(cards("9 9 9 *2 *2"), std::nullopt, 2);
    const GdPlay* wilds = find(wildPlays, "full_house:9:5:");
    ASSERT_TRUE(wilds);
    EXPECT_EQ(std::count_if(wilds->cards.begin(), wilds->cards.end(), [](int id) { return gdIsWild(id, 2); }), 2);
}

TEST(GdPlays, JokerPairs)
{
    // A joker pair needs two of the same joker, so a small and a big one do not combine, and the
    // joker bomb needs all four.
    const auto plays = gdPlays(cards("SJ SJ BJ"), std::nullopt, 2);
    EXPECT_TRUE(find(plays, "pair:16:2:"));
    EXPECT_FALSE(find(plays, "pair:17:2:"));
    EXPECT_FALSE(find(plays, "joker_bomb:17:4:"));
}

TEST(GdPlays, HintOrder)
{
    // Against a pair: pairs by strength (the level pair above the aces), then bombs by score.
    const auto hints = gdSortedPlays(cards("3 3 A A 2 2 8 8 8 8 9h 10h Jh Qh Kh"), GdCombo{"pair", 3, 2, {}}, 2);
    std::vector<std::string> keys;
    for (const auto& p : hints)
        keys.push_back(p.combo.key());
    // The pair of threes is missing because it only equals the table. The plain twos are a spade
    // and a club, so they are natural level cards and not wilds, and the aces are not hearts, so
    // the flush ends at the king (13).
    EXPECT_EQ(keys, (std::vector<std::string>{"pair:8:2:", "pair:14:2:", "pair:2:2:", "bomb:8:4:",
                                              "straight_flush:13:5:2"}));
}

TEST(GdHints, LeadingPutsThePickFirst)
{
    const auto table = tableOf(cards("3 9 9 9 5 5"), {6, 20, 20, 20});
    const auto hints = gdHints(table);
    ASSERT_FALSE(hints.empty());
    // The pick goes out with the full house even though the single 3 is the smallest hint.
    EXPECT_EQ(hints.front().combo.key(), "full_house:9:5:");
    // The pick is moved to the front, not added: the hint count still equals the play count, and
    // the remaining hints start again from the smallest.
    const auto plays = gdPlays(table.hand, std::nullopt, 2);
    EXPECT_EQ(hints.size(), plays.size());
    EXPECT_EQ(hints[1].combo.key(), "single:3:1:");

    // Leading with an empty hand is an invalid state and throws. Following with one is an ordinary
    // case with nothing to play, so it returns an empty list.
    EXPECT_THROW((void)gdHints(tableOf({}, {0, 20, 20, 20})), kavo::StateError);
    auto following = tableOf({}, {0, 20, 20, 20});
    following.toBeat = GdCombo{"single", 3, 1, {}};
    EXPECT_TRUE(gdHints(following).empty());
}

TEST(GdPick, Rules)
{
    // Going out at once.
    const auto house = tableOf(cards("9 9 9 5 5"), {5, 1, 1, 1});
    // The full house uses all five cards. The pointer is read within the same expression, while
    // the temporary play list still exists; tests that use the pick in later statements keep the
    // list in a variable.
    EXPECT_EQ(gdBotPick(house, gdPlays(house.hand, std::nullopt, 2))->combo.key(), "full_house:9:5:");
    // Without plays there is no pick, so callers have to check for nullptr before reading it.
    EXPECT_EQ(gdBotPick(house, {}), nullptr);

    // Partner at 3, opponents at 8 and 14: the weakest wild-free three-card play.
    const auto feed = tableOf(cards("3 5 5 5 9 9 9 K *2"), {9, 8, 3, 14});
    // Three cards match the partner's count, so the partner could go out on top of a low triple.
    // The fives go before the nines, and the single 3 is passed over although it is weaker.
    EXPECT_EQ(gdBotPick(feed, gdPlays(feed.hand, std::nullopt, 2))->combo.key(), "triple:5:3:");
    // With no three-card play, the weakest natural single.
    const auto feedSingle = tableOf(cards("4 6 6 9 J"), {5, 8, 3, 14});
    EXPECT_EQ(gdBotPick(feedSingle, gdPlays(feedSingle.hand, std::nullopt, 2))->combo.key(), "single:4:1:");

    // A long hand keeps its bombs and padded plays back.
    const auto longHand = tableOf(cards("3 5 7 9 J K K K K *2"), {10, 20, 20, 20});
    const auto longPlays = gdPlays(longHand.hand, std::nullopt, 2);
    const GdPlay* pick = gdBotPick(longHand, longPlays);
    ASSERT_TRUE(pick);
    EXPECT_FALSE(pick->combo.isBomb());
    // Only plays of up to three cards must be free of wilds. A five-card play with a wild, such as
    // K K K 3 *2, would pass this check.
    EXPECT_FALSE(pick->cards.size() <= 3 && gdHasWild(*pick, 2));
}

TEST(GdPick, DangerAvoidsBeatablePairs)
{
    // Opponent at 2 cards: the pair of 3s can be beaten by unseen pairs, the two big jokers cannot; partner
    // at 3 is not below the threat, so nobody is fed.
    const auto table = tableOf(cards("3 3 BJ BJ 8 J"), {6, 2, 3, 20});
    const auto plays = gdPlays(table.hand, std::nullopt, 2);
    const GdPlay* pick = gdBotPick(table, plays);
    ASSERT_TRUE(pick);
    // Rules out the beatable pair without fixing which play is chosen instead, so other choices
    // may change without breaking the test.
    EXPECT_NE(pick->combo.key(), "pair:3:2:");
}

TEST(GdSelection, Check)
{
    const GdCombo pair9{"pair", 9, 2, {}};
    EXPECT_EQ(gdCheckSelection({}, 2, std::nullopt).status, GdSelectionStatus::empty);
    EXPECT_EQ(gdCheckSelection(cards("3 5"), 2, std::nullopt).status, GdSelectionStatus::notAType);
    EXPECT_EQ(gdCheckSelection(cards("4 4"), 2, pair9).status, GdSelectionStatus::tooSmall);
    // A triple is a valid type but neither a pair nor a bomb, so it gets wrongType; the pair of
    // fours above has the right type and only lacks rank.
    EXPECT_EQ(gdCheckSelection(cards("4 4 4"), 2, pair9).status, GdSelectionStatus::wrongType);
    const auto bomb = gdCheckSelection(cards("4 4 4 4"), 2, pair9);
    EXPECT_EQ(bomb.status, GdSelectionStatus::ok);
    EXPECT_EQ(bomb.defaultReading->key(), "bomb:4:4:");
    EXPECT_FALSE(bomb.ambiguous());

    // The two wilds can be nines, giving a bomb of five, or stay twos, giving a full house. Both
    // readings are legal on a lead, and the bomb comes first as the default.
    const auto both = gdCheckSelection(cards("9 9 9 *2 *2"), 2, std::nullopt);
    EXPECT_EQ(both.status, GdSelectionStatus::ok);
    ASSERT_EQ(both.readings.size(), 2u);
    EXPECT_EQ(both.readings[0].key(), "bomb:9:5:");
    EXPECT_EQ(both.readings[1].key(), "full_house:9:5:");
    EXPECT_TRUE(both.ambiguous());
    // The alternatives follow in descending size: straight 9, then straight 8, after the default flush 9.
    const auto runs = gdCheckSelection({16, 20, 24, 28, 6}, 2, std::nullopt);
    std::vector<std::string> keys;
    for (const auto& r : runs.readings)
        keys.push_back(r.key());
    // The ids are the 5, 6, 7 and 8 of spades and the heart 2, which is wild at level 2. As a 9
    // the wild ends the run at 9, as a 4 it ends it at 8. As a spade it makes a flush, in another
    // suit a plain straight, hence four readings.
    EXPECT_EQ(keys, (std::vector<std::string>{"straight_flush:9:5:0", "straight_flush:8:5:0", "straight:9:5:",
                                              "straight:8:5:"}));
    EXPECT_EQ(toString(GdSelectionStatus::tooSmall), "GdSelectionStatus.tooSmall");
}

TEST(GdSelection, SmartSwipe)
{
    // One card or a bare pair gives no suggestion, although both are legal leads.
    EXPECT_FALSE(gdSmartSwipe(cards("3"), 2, std::nullopt));
    EXPECT_FALSE(gdSmartSwipe(cards("3 3"), 2, std::nullopt));
    const auto run = gdSmartSwipe(cards("3s 4c 5d 6s 7c 8d"), 2, std::nullopt);
    ASSERT_TRUE(run);
    // The swipe holds the straights 3 to 7 and 4 to 8, and the higher one is taken.
    EXPECT_EQ(run->combo.key(), "straight:8:5:");
    // The flush to 7 is preferred to the higher plain straight that ends with the 8 of clubs.
    EXPECT_EQ(gdSmartSwipe(cards("3s 4s 5s 6s 7s 8c"), 2, std::nullopt)->combo.key(), "straight_flush:7:5:0");
    // The same cards also hold the straight 3 to 7, but the six-card tube is taken.
    EXPECT_EQ(gdSmartSwipe(cards("3 3 4 4 5 5 6 7"), 2, std::nullopt)->combo.key(), "tube:5:6:");
    EXPECT_FALSE(gdSmartSwipe(cards("3 5 9"), 2, std::nullopt));
    // Following: the weakest beating play inside, a bomb only when nothing else beats.
    EXPECT_EQ(gdSmartSwipe(cards("4 6 6 9 9 9 9"), 2, GdCombo{"pair", 5, 2, {}})->combo.key(), "pair:6:2:");
    // A pair of nines is inside the swipe but loses to the aces, which leaves the bomb.
    EXPECT_EQ(gdSmartSwipe(cards("4 9 9 9 9"), 2, GdCombo{"pair", 14, 2, {}})->combo.key(), "bomb:9:4:");
    EXPECT_FALSE(gdSmartSwipe(cards("4 6"), 2, GdCombo{"pair", 5, 2, {}}));
}
