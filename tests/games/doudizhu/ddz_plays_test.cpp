// Doudizhu candidate plays, hint order, the selection check and the smart swipe.
#include "games/doudizhu/ddz_plays.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "ddz_test_cards.h"
#include "games/doudizhu/ddz_selection.h"

using namespace kavo::doudizhu;
using kavo::doudizhu::testing::cards;

namespace {

// Returns the first play of that type in list order, or null when the list has none, so a test can
// use it as a yes or no. The pointer aims into the caller's vector, which is why the tests keep
// the plays in a named variable.
const DdzPlay* findType(const std::vector<DdzPlay>& plays, const std::string& type)
{
    for (const auto& play : plays)
        if (play.kind.type == type)
            return &play;
    return nullptr;
}

TEST(DdzPlays, TripleTakesTheLoneCardOrThePair)
{
    const auto plays = ddzPlays(cards("3 4 4 5 5 5"), std::monostate{});
    const auto* withOne = findType(plays, "SAN_DAI_YI");
    const auto* withPair = findType(plays, "SAN_DAI_YI_DUI");
    ASSERT_TRUE(withOne && withPair);
    // The lone 3 is the kicker, so the pair of fours stays whole for the full house checked next.
    EXPECT_EQ(withOne->cards, cards("5 5 5 3"));
    EXPECT_EQ(withPair->cards, (std::vector<int>{16, 17, 18, 12, 13}));
}

TEST(DdzPlays, SingleKickersNeverSplitTheRocket)
{
    const auto plays = ddzPlays(cards("3 3 3 4 4 4 sj bj"), std::monostate{});
    // Two triples would need two single kickers, and the only cards left are the two jokers.
    EXPECT_FALSE(findType(plays, "FEI_JI_DAI_DAN"));
    EXPECT_TRUE(findType(plays, "SAN_SHUN_ZI"));
    EXPECT_TRUE(findType(plays, "WANG_ZHA"));
}

TEST(DdzPlays, EveryReadingOnceAndLowerIdsFirst)
{
    const auto plays = ddzPlays(cards("3 3 4 5 6 7"), std::monostate{});
    int runs = 0;
    for (const auto& play : plays)
        runs += play.kind.type == "DAN_SHUN_ZI" ? 1 : 0;
    // Either 3 could open the run from 3 to 7, yet it is listed once, with card 8 rather than card
    // 9.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(findType(plays, "DAN_SHUN_ZI")->cards, cards("3 4 5 6 7"));
    EXPECT_EQ(plays.front().cards, std::vector<int>{8});
    // Card ids run from 0 to 53, so 54 throws instead of being skipped.
    EXPECT_THROW((void)ddzPlays({8, 54}, std::monostate{}), kavo::ArgumentError);
}

TEST(DdzPlays, AnUnreadablePlayLeavesBombsAndTheRocket)
{
    const auto hand = cards("9 9 10 10 6 6 6 6 sj bj");
    const auto againstUnknown = ddzPlays(hand, DdzKind{});
    // Both pairs drop out because nothing shows that they beat an unknown play. The four sixes
    // come before the rocket, weaker first.
    ASSERT_EQ(againstUnknown.size(), 2u);
    EXPECT_EQ(againstUnknown[0].kind.type, "ZHA_DAN");
    EXPECT_EQ(againstUnknown[1].kind.type, "WANG_ZHA");
}

TEST(DdzSelection, StatusTable)
{
    // The play to beat comes in three forms: nothing when leading, a list of cards, or a kind
    // already read. A run of six against a run of five counts as the wrong type, not as a stronger
    // play.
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
        EXPECT_EQ(check.kind ? check.kind->type : "", c.type) << c.selected;
    }
}

TEST(DdzSelection, SmartSwipe)
{
    EXPECT_EQ(ddzSmartSwipe(cards("3 4 5 6 7 8 K"), std::monostate{}), cards("3 4 5 6 7 8"));
    EXPECT_EQ(ddzSmartSwipe(cards("3 4 5 6 7"), std::monostate{}), std::nullopt) << "already a play";
    EXPECT_EQ(ddzSmartSwipe(cards("3"), std::monostate{}), std::nullopt);
    EXPECT_EQ(ddzSmartSwipe(cards("5 5 K"), std::monostate{}), std::nullopt) << "no run inside";
    // Following, the weakest beating play inside the swipe.
    EXPECT_EQ(ddzSmartSwipe(cards("6 7 8 9 10 J Q"), cards("3 4 5 6 7")), cards("6 7 8 9 10"));
    EXPECT_EQ(ddzSmartSwipe(cards("3 4"), cards("K K")), std::nullopt);
}

} // namespace
