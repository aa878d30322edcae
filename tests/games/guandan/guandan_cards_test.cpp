// Guandan cards, readings, the beat test, the default reading and the played layout.
#include "games/guandan/guandan_cards.h"

#include <gtest/gtest.h>

#include "base/json.h"
#include "games/guandan/guandan_readings.h"
#include "guandan_test_cards.h"

using namespace kavo::guandan;
using kavo::guandan::testing::cards;

// Pins the rules of guandan cards from single ids up to whole plays. An id from 0 to 107 gives
// rank and suit, and the level turns some cards into level cards and wild ones. Sets of ids become
// readings, written as type:rank:length:suit keys, which are then compared, chosen from and laid
// out. Most tests pass the level explicitly, because the same ids read differently at another
// level.
TEST(GdCards, Basics)
{
    EXPECT_EQ(gdRank(0), 14);
    EXPECT_EQ(gdRank(54), 14);
    EXPECT_EQ(gdSuit(0), 0);
    EXPECT_EQ(gdSuit(54), 0);
    // The two aces of spades are equal in power and suit, so the lower id comes first and the
    // order stays fixed.
    EXPECT_LT(gdHandCompare(0, 54, 5), 0);
    EXPECT_EQ(gdRank(-1), 17);
    // Ids 6 and 60 are the 2♥ of the two decks, 54 apart. At level 2 they are wild, and each level
    // card has power 15, between the ace's 14 and the small joker's 16.
    for (const int id : {6, 60}) {
        EXPECT_TRUE(gdIsWild(id, 2));
        EXPECT_EQ(gdCardPower(id, 2), 15);
    }
    // Id 4 is the 2♠: a level card with the same power, but not wild, as only hearts are. Id 10 is
    // a 3♥, a heart off the level, and keeps power 3.
    EXPECT_FALSE(gdIsWild(4, 2));
    EXPECT_EQ(gdCardPower(4, 2), 15);
    EXPECT_FALSE(gdIsWild(10, 2));
    EXPECT_EQ(gdCardPower(10, 2), 3);
    EXPECT_TRUE(gdIsWild(2, 14) && gdIsWild(56, 14));
    // At level 14 the aces are the level cards and rise from 14 to 15.
    for (const int ace : {0, 1, 2, 3, 54, 57})
        EXPECT_EQ(gdCardPower(ace, 14), 15);
    // Jokers stand outside the levels: no level makes them wild or changes their power, and they
    // have no suit.
    for (const int joker : {52, 53, 106, 107})
        for (int level = 2; level <= 14; ++level) {
            EXPECT_FALSE(gdIsWild(joker, level));
            EXPECT_EQ(gdCardPower(joker, level), gdRank(joker));
            EXPECT_EQ(gdSuit(joker), -1);
        }
    EXPECT_EQ(gdRankLabel(16), "");
    EXPECT_EQ(gdRankLabel(17), "");
    EXPECT_EQ(gdRankLabel(10), "10");
    EXPECT_EQ(gdRankLabel(15), "15");
    EXPECT_EQ(gdRankLabel(11), "J");
    EXPECT_EQ(gdRankLabel(14), "A");
}

TEST(GdCards, HandOrderAtLevelSeven)
{
    // 7♦ 7♣ 7♥ 7♠ of both decks, an ace, a king, the jokers and a 2.
    const std::vector<int> hand{27, 79, 25, 26, 24, 78, 0, 48, 52, 53, 4, 80};
    const std::vector<int> original = hand;
    // Power falls from left to right, then suits run spade, heart, club, diamond, which is not the
    // order of the suit numbers. The 2 ends up last because it is no level card here.
    const std::vector<int> sorted = gdSortHand(hand, 7);
    EXPECT_EQ(hand, original);
    EXPECT_EQ(sorted, (std::vector<int>{53, 52, 24, 78, 26, 80, 25, 79, 27, 0, 48, 4}));
}

namespace {

// The keys are compared in order, so a case also fixes the sequence in which readings are offered.
struct ReadingCase {
    const char* name;
    std::vector<int> ids;
    int level;
    std::vector<std::string> keys;
};

std::vector<std::string> keysOf(const std::vector<GdCombo>& combos)
{
    std::vector<std::string> keys;
    for (const auto& combo : combos)
        keys.push_back(combo.key());
    return keys;
}

} // namespace

// A wild may fill a gap or extend a run but never stands for a joker. In the spade run 3 4 5 6 it
// serves as 2 or as 7, which gives tops 6 and 7, each as a straight and as a flush of suit 0. An
// ace counts low or high, but no run passes through it.
TEST(GdReadings, Table)
{
    const std::vector<ReadingCase> cases{
        {"lone wild", {26}, 7, {"single:7:1:"}},
        {"two wilds", {26, 80}, 7, {"pair:7:2:"}},
        {"big joker and wild", {53, 26}, 7, {}},
        {"small joker pair", {52, 106}, 5, {"pair:16:2:"}},
        {"small and big joker", {52, 53}, 5, {}},
        {"joker bomb", {52, 106, 53, 107}, 5, {"joker_bomb:17:4:"}},
        {"three jokers", {52, 106, 53}, 5, {}},
        {"three 9s two wilds", cards("9 9 9 *2 *2"), 2, {"bomb:9:5:", "full_house:9:5:"}},
        {"two 9s two 5s wild", cards("9 9 5 5 *2"), 2, {"full_house:5:5:", "full_house:9:5:"}},
        {"three 9s small jokers", {32, 33, 34, 52, 106}, 5, {"full_house:9:5:"}},
        {"three 9s mixed jokers", {32, 33, 34, 52, 53}, 5, {}},
        {"spade run with wild", {8, 12, 16, 20, 6}, 2,
         {"straight:6:5:", "straight_flush:6:5:0", "straight:7:5:", "straight_flush:7:5:0"}},
        {"ace low", cards("As 2c 3s 4s 5s"), 9, {"straight:5:5:"}},
        {"no wrap", cards("Js Qc Ks As 2s"), 9, {}},
        {"tube", cards("3 3 4 4 5 5"), 9, {"tube:5:6:"}},
        {"plate", cards("3 3 3 4 4 4"), 9, {"plate:4:6:"}},
        {"ace low plate", cards("A A A 2 2 2"), 9, {"plate:2:6:"}},
        {"ace high plate", cards("K K K A A A"), 9, {"plate:14:6:"}},
        {"eleven cards", cards("3 3 3 3 3 3 3 3 4 4 4"), 9, {}},
        {"bomb of ten", cards("8 8 8 8 8 8 8 8 *2 *2"), 2, {"bomb:8:10:"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysOf(gdReadings(c.ids, c.level)), c.keys) << c.name;
}

// The second combo is the one that tries to beat the first. A bomb of five at the level scores 5 ×
// 1000 + 15 = 5015, a flush to 5 scores 5505 and so lies between bombs of five and six cards.
TEST(GdReadings, BombOrderAndBeats)
{
    const GdCombo bomb6{"bomb", 3, 6, {}};
    const GdCombo flush5{"straight_flush", 5, 5, 0};
    const GdCombo flush14{"straight_flush", 14, 5, 1};
    const GdCombo levelBomb5{"bomb", 7, 5, {}};
    const GdCombo jokers{"joker_bomb", 17, 4, {}};
    EXPECT_EQ(gdBombScore(levelBomb5, 7), 5015);
    EXPECT_EQ(gdBombScore(flush5, 7), 5505);
    EXPECT_EQ(gdBombScore(jokers, 7), 100000);
    EXPECT_TRUE(gdBeats(flush14, bomb6, 7));
    EXPECT_TRUE(gdBeats(levelBomb5, flush5, 7));
    EXPECT_FALSE(gdBeats(flush5, levelBomb5, 7));
    EXPECT_TRUE(gdBeats(bomb6, jokers, 7));
    const GdCombo levelPair{"pair", 7, 2, {}};
    const GdCombo acePair{"pair", 14, 2, {}};
    EXPECT_TRUE(gdBeats(acePair, levelPair, 7));
    // A tie does not beat.
    EXPECT_FALSE(gdBeats(levelPair, levelPair, 7));
    // Runs are ranked by their top card, so a straight to 7 stays at 7 even at level 7.
    EXPECT_EQ(gdStrength(GdCombo{"straight", 7, 5, {}}, 7), 7);
    EXPECT_EQ(gdStrength(GdCombo{"single", 16, 1, {}}, 7), 16);
    // A bomb type beats a plain type whatever the ranks; two different plain types never compare,
    // even if the second ranks higher.
    EXPECT_TRUE(gdBeats(GdCombo{"pair", 3, 2, {}}, flush5, 7));
    EXPECT_FALSE(gdBeats(GdCombo{"pair", 3, 2, {}}, GdCombo{"triple", 4, 3, {}}, 7));
}

TEST(GdReadings, Defaults)
{
    // 5♠ 6♠ 7♠ 8♠ and a wild at level 2.
    const auto readings = gdReadings({16, 20, 24, 28, 6}, 2);
    ASSERT_EQ(keysOf(readings),
              (std::vector<std::string>{"straight:8:5:", "straight_flush:8:5:0", "straight:9:5:", "straight_flush:9:5:0"}));
    // The wild serves as 4 or as 9. Over a straight to 7 the higher straight is taken and no flush
    // is spent; where only flushes beat, the lower one goes. With nothing on the table the
    // strongest reading wins, and nothing beats the joker bomb.
    const struct {
        std::optional<GdCombo> table;
        std::optional<std::string> key;
    } cases[]{
        {GdCombo{"pair", 9, 2, {}}, "straight_flush:8:5:0"},
        {GdCombo{"straight", 7, 5, {}}, "straight:9:5:"},
        {GdCombo{"straight", 9, 5, {}}, "straight_flush:8:5:0"},
        {GdCombo{"joker_bomb", 17, 4, {}}, std::nullopt},
        {std::nullopt, "straight_flush:9:5:0"},
    };
    for (const auto& c : cases) {
        const auto chosen = gdDefault(readings, c.table, 2);
        EXPECT_EQ(chosen ? std::optional(chosen->key()) : std::nullopt, c.key);
    }
    const auto bombOrHouse = gdReadings(cards("9 9 9 *2 *2"), 2);
    EXPECT_EQ(gdDefault(bombOrHouse, std::nullopt, 2)->key(), "bomb:9:5:");
    EXPECT_FALSE(gdDefault({}, std::nullopt, 2));
}

TEST(GdReadings, PlayedLayout)
{
    const int wild = 6; // 2♥ at level 2
    // 10 J Q K A with a wild for the queen: A, K, Q(wild), J, 10.
    EXPECT_EQ(gdArrangePlayed({36, 40, wild, 48, 0}, GdCombo{"straight", 14, 5, {}}, 2),
              (std::vector<int>{0, 48, wild, 40, 36}));
    // The ace goes to the low end here, as the run's top is 5.
    const auto aceLow = cards("As 2c 3s 4s 5s");
    EXPECT_EQ(gdArrangePlayed(aceLow, GdCombo{"straight", 5, 5, {}}, 9),
              (std::vector<int>{aceLow[4], aceLow[3], aceLow[2], aceLow[1], aceLow[0]}));
    // Full house: the three first, then the pair, wild cards last.
    EXPECT_EQ(gdArrangePlayed({20, 32, 33, wild, 21}, GdCombo{"full_house", 9, 5, {}}, 2),
              (std::vector<int>{32, 33, wild, 20, 21}));
    EXPECT_EQ(gdArrangePlayed({wild, 33, 32}, GdCombo{"triple", 9, 3, {}}, 2), (std::vector<int>{32, 33, wild}));
    // Without a combo the cards follow the hand order, where the wild's power of 15 puts it first.
    EXPECT_EQ(gdArrangePlayed({wild, 33, 32}, std::nullopt, 2), (std::vector<int>{wild, 32, 33}));
    // A run whose top has no window falls back to the hand order.
    EXPECT_EQ(gdArrangePlayed({33, 32}, GdCombo{"straight", 3, 5, {}}, 2), (std::vector<int>{32, 33}));
}

TEST(GdReadings, ComboJson)
{
    const GdCombo flush{"straight_flush", 9, 5, 2};
    EXPECT_EQ(flush.key(), "straight_flush:9:5:2");
    EXPECT_EQ(GdCombo::fromJson(flush.toJson()), flush);
    EXPECT_EQ(flush.named(), kavo::Json::parse(R"({"type": "straight_flush", "rank": 9})"));
    EXPECT_FALSE((GdCombo{"pair", 3, 2, {}}.toJson().contains("suit")));
    // A fractional rank is cut to 7 and an unreadable length becomes 0, while a missing rank or an
    // unknown type rejects the whole combo.
    const auto read = GdCombo::fromJson(kavo::Json::parse(R"({"type": "bomb", "rank": 7.9, "len": "x"})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->key(), "bomb:7:0:");
    for (const char* bad : {R"({"type": "rocket", "rank": 7})", R"({"type": "bomb"})", R"([1])", R"({"rank": 3})"})
        EXPECT_FALSE(GdCombo::fromJson(kavo::Json::parse(bad))) << bad;
    // A window is one run of consecutive ranks. With five ranks the tops go from 5 to 14, ten in
    // all; shorter runs start lower, so three ranks give 12 and two give 13.
    EXPECT_EQ(gdWindowsOf(5).size(), 10u);
    EXPECT_EQ(gdWindowsOf(3).size(), 12u);
    EXPECT_EQ(gdWindowsOf(2).size(), 13u);
    EXPECT_EQ(gdWindowsOf(5).front().ranks, (std::vector<int>{14, 2, 3, 4, 5}));
    EXPECT_EQ(gdWindowsOf(2).back().top, 14);
}
