// Doudizhu candidate plays, hint order, the selection check and the smart swipe.
#include "games/doudizhu/doudizhu_plays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>

#include "base/errors.h"
#include "doudizhu_test_cards.h"
#include "games/doudizhu/doudizhu_selection.h"

using namespace kavo::doudizhu;
using kavo::doudizhu::testing::cards;

namespace {

// Yields the first play of the type in the order ddzPlays lists them, or null when there is none.
// The pointer leads into the vector passed in, so the tests keep that vector in a named variable
// for as long as they read the result.
const DdzPlay* findType(const std::vector<DdzPlay>& plays, const std::string& type)
{
    for (const auto& play : plays)
        if (play.kind.type == type)
            return &play;
    return nullptr;
}

// The hand offers its lone 3 and its pair of 4s as kickers for the 5s. The single kicker must be
// the 3, since a 4 would break up the pair. The comparison covers order too: the triple comes
// first, then what it carries.
TEST(DdzPlays, TripleTakesTheLoneCardOrThePair)
{
    const auto plays = ddzPlays(cards("3 4 4 5 5 5"), std::monostate{});
    const auto* withOne = findType(plays, "SAN_DAI_YI");
    const auto* withPair = findType(plays, "SAN_DAI_YI_DUI");
    ASSERT_TRUE(withOne && withPair);
    EXPECT_EQ(withOne->cards, cards("5 5 5 3"));
    // Written as ids: 16, 17 and 18 are the three 5s, 12 and 13 the two 4s.
    EXPECT_EQ(withPair->cards, (std::vector<int>{16, 17, 18, 12, 13}));
}

// Two triples in a row need two single wings, and the only cards outside 333 444 are the two
// jokers. Taking both would use up the rocket, so the winged plane must not be offered, while the
// bare plane and the rocket still are.
TEST(DdzPlays, SingleKickersNeverSplitTheRocket)
{
    const auto plays = ddzPlays(cards("3 3 3 4 4 4 sj bj"), std::monostate{});
    EXPECT_FALSE(findType(plays, "FEI_JI_DAI_DAN"));
    EXPECT_TRUE(findType(plays, "SAN_SHUN_ZI"));
    EXPECT_TRUE(findType(plays, "WANG_ZHA"));
}

// Either 3 (id 8 or 9) could start the run 3 to 7, yet the run may appear just once and with id 8.
// The same preference puts the single card 8 at the front of the list.
TEST(DdzPlays, EveryReadingOnceAndLowerIdsFirst)
{
    const auto plays = ddzPlays(cards("3 3 4 5 6 7"), std::monostate{});
    int runs = 0;
    for (const auto& play : plays)
        runs += play.kind.type == "DAN_SHUN_ZI" ? 1 : 0;
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(findType(plays, "DAN_SHUN_ZI")->cards, cards("3 4 5 6 7"));
    EXPECT_EQ(plays.front().cards, std::vector<int>{8});
    // Ids end at 53, so 54 makes the whole call throw; the valid 8 beside it does not save it.
    // ddzClassify differs here, as it answers such a set with no reading.
    EXPECT_THROW((void)ddzPlays({8, 54}, std::monostate{}), kavo::ArgumentError);
}

TEST(DdzPlays, APlaneTakesTheFourthCardOfAPlaneRankAsAWing)
{
    // 555 666 with 6 and 7 as wings beats 333 444 with 8 and 9; the four sixes are not the only answer.
    const auto plays = ddzPlays(cards("5 5 5 6 6 6 6 7"), cards("3 3 3 4 4 4 8 9"));
    const auto* plane = findType(plays, "FEI_JI_DAI_DAN");
    ASSERT_TRUE(plane);
    // The rank of a plane is that of its lowest triple and the length counts its triples: 555 666
    // gives 5 and 2, which beats 333 444 at 3 and 2.
    EXPECT_EQ(plane->kind, (DdzKind{"FEI_JI_DAI_DAN", 5, 2}));
    // The 7 stands before the fourth 6 among the wings, so a card from outside the plane is taken
    // ahead of a spare one of its own ranks.
    EXPECT_EQ(plane->cards, cards("5 5 5 6 6 6 7 6"));
    EXPECT_TRUE(findType(plays, "ZHA_DAN"));
    // Leading, the spare four is taken only when no other card can serve: 333 444 with 9 and the fourth 3.
    const auto lead = ddzPlays(cards("3 3 3 3 4 4 4 9"), std::monostate{});
    const auto* wings = findType(lead, "FEI_JI_DAI_DAN");
    ASSERT_TRUE(wings);
    EXPECT_EQ(wings->cards, cards("3 3 3 4 4 4 9 3"));
}

// Every reading that some part of the hand makes: the strongest reading of each subset when leading, the
// reading that beats the play when following.
std::set<std::string> readingsOfEverySubset(const std::vector<int>& hand, const DdzToBeat& toBeat)
{
    std::set<std::string> readings;
    // Each bit of the mask picks one card, and starting at 1 leaves out the empty subset. The work
    // doubles with each card, 1023 subsets for ten cards, which is why the caller keeps hands
    // small; the shift also needs fewer than 32 cards.
    for (unsigned mask = 1; mask < (1u << hand.size()); ++mask) {
        std::vector<int> subset;
        for (std::size_t i = 0; i < hand.size(); ++i)
            if (mask & (1u << i))
                subset.push_back(hand[i]);
        if (const auto kind = ddzBeatingKind(toBeat, subset))
            readings.insert(kind->toString());
    }
    return readings;
}

std::set<std::string> readingsOfPlays(const std::vector<int>& hand, const DdzToBeat& toBeat)
{
    // A set drops plays that share a kind but use different cards. The comparison is therefore
    // about which readings are offered, not about which cards were picked for them.
    std::set<std::string> readings;
    for (const auto& play : ddzPlays(hand, toBeat))
        readings.insert(play.kind.toString());
    return readings;
}

// Checks the play search against brute force. Both sides must give the same set, so a reading the
// search overlooks fails the test just as one that does not beat the play.
TEST(DdzPlays, SmallHandsOfferEveryReadingThatBeats)
{
    // Hands of up to ten cards: each of three neighbouring ranks held 0 to 4 times, and up to two cards of the
    // next rank, a two or a joker, so that planes, fours and their wings meet.
    std::mt19937 random(20240611);
    // These cover winged and bare planes, fours with extras, triples, runs, single cards, pairs
    // and a bomb. The empty kind at the end stands for an unreadable play, which only bombs and
    // the rocket beat.
    const std::vector<DdzToBeat> fixed{cards("3 3 3 4 4 4 8 9"), cards("3 3 3 4 4 4 8 8 9 9"), cards("3 3 3 3 8 9"),
                                       cards("3 3 3 3 8 8 9 9"), cards("3 3 3 8"), cards("3 3 3 8 8"),
                                       cards("3 4 5 6 7"), cards("3 3 4 4 5 5"), cards("3 3 3 4 4 4"),
                                       cards("3"), cards("3 3"), cards("3 3 3"), cards("3 3 3 3"), DdzKind{}};
    int rounds = 0;
    while (rounds < 400) {
        // The lowest rank runs from 4 to 11, so the three ranks end at the king at most. The
        // formula (r - 1) * 4 + suit holds only up to there: an ace as rank 14 would give 52, a
        // joker's id.
        const int low = 4 + static_cast<int>(random() % 8);
        std::vector<int> hand;
        for (int r = low; r < low + 3; ++r)
            for (int suit = 0, n = static_cast<int>(random() % 5); suit < n; ++suit)
                hand.push_back((r - 1) * 4 + suit);
        // With low at 4 the first extra is 19, the fourth 5, so it belongs to the middle rank of
        // the three. Id 7 is a two, and 52 and 53 are the jokers.
        const std::array<int, 4> extras{low * 4 + 3, 7, 52, 53};
        for (int e = 0, n = static_cast<int>(random() % 3); e < n; ++e)
            if (const int id = extras[random() % 4]; std::find(hand.begin(), hand.end(), id) == hand.end())
                hand.push_back(id);
        // A rejected hand does not count as a round, so 400 usable hands are always tested.
        if (hand.empty() || hand.size() > 10)
            continue;
        ++rounds;
        std::vector<DdzToBeat> toBeats = fixed;
        toBeats.emplace_back(std::monostate{});
        for (const auto& toBeat : toBeats) {
            EXPECT_EQ(readingsOfPlays(hand, toBeat), readingsOfEverySubset(hand, toBeat))
                << ::testing::PrintToString(hand) << " against "
                << (std::holds_alternative<std::vector<int>>(toBeat) ? ::testing::PrintToString(std::get<std::vector<int>>(toBeat))
                                                                     : std::string("a kind or nothing"));
        }
    }
}

TEST(DdzPlays, AnUnreadablePlayLeavesBombsAndTheRocket)
{
    const auto hand = cards("9 9 10 10 6 6 6 6 sj bj");
    // The pairs of 9s and 10s and the four 6s with extras all drop out against the empty kind. The
    // two plays left come weakest first, the bomb before the rocket.
    const auto againstUnknown = ddzPlays(hand, DdzKind{});
    ASSERT_EQ(againstUnknown.size(), 2u);
    EXPECT_EQ(againstUnknown[0].kind.type, "ZHA_DAN");
    EXPECT_EQ(againstUnknown[1].kind.type, "WANG_ZHA");
}

TEST(DdzSelection, StatusTable)
{
    // Wrong type covers more than a different type: the six-card run 4 to 9 is refused against a
    // five-card run because the lengths differ. Too small is kept for the same type and length
    // with too low a rank, such as 5 5 against 9 9.
    const struct {
        const char* selected;
        DdzToBeat toBeat;
        DdzSelectionStatus status;
        const char* type;
    } cases[] = {
        {"", std::monostate{}, DdzSelectionStatus::empty, ""},
        {"3 4", std::monostate{}, DdzSelectionStatus::notAType, ""},
        {"3 4 5 6 7", std::monostate{}, DdzSelectionStatus::ok, "DAN_SHUN_ZI"},
        {"5 5", cards("9 9"), DdzSelectionStatus::tooSmall, ""},
        {"5 5", cards("9"), DdzSelectionStatus::wrongType, ""},
        {"7 7 7 7", cards("9 9"), DdzSelectionStatus::ok, "ZHA_DAN"},
        {"10 10", DdzKind{"DUI_ZI", 9, 1}, DdzSelectionStatus::ok, "DUI_ZI"},
        {"4 5 6 7 8 9", cards("3 4 5 6 7"), DdzSelectionStatus::wrongType, ""},
    };
    for (const auto& c : cases) {
        const auto check = ddzCheckSelection(cards(c.selected), c.toBeat);
        EXPECT_EQ(check.status, c.status) << c.selected;
        // A refused selection carries no type even when its cards do form a play, as with the pair
        // 5 5 against 9 9.
        EXPECT_EQ(check.kind ? check.kind->type : "", c.type) << c.selected;
    }
}

// The swipe returns cards only when it can narrow the selection to something better. Leading, 3 to
// 8 with a K loses the K; a swipe that is a play as it stands, a single card, or cards with no run
// inside give nullopt.
TEST(DdzSelection, SmartSwipe)
{
    EXPECT_EQ(ddzSmartSwipe(cards("3 4 5 6 7 8 K"), std::monostate{}), cards("3 4 5 6 7 8"));
    EXPECT_EQ(ddzSmartSwipe(cards("3 4 5 6 7"), std::monostate{}), std::nullopt) << "already a play";
    EXPECT_EQ(ddzSmartSwipe(cards("3"), std::monostate{}), std::nullopt);
    EXPECT_EQ(ddzSmartSwipe(cards("5 5 K"), std::monostate{}), std::nullopt) << "no run inside";
    // Following, the weakest beating play inside the swipe.
    EXPECT_EQ(ddzSmartSwipe(cards("6 7 8 9 10 J Q"), cards("3 4 5 6 7")), cards("6 7 8 9 10"));
    // Neither card can answer a pair of kings, so following without a beating play also gives
    // nullopt.
    EXPECT_EQ(ddzSmartSwipe(cards("3 4"), cards("K K")), std::nullopt);
}

} // namespace
