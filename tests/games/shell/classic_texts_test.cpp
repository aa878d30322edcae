// The classic rooms' tables: the match stage's words, the outcome and room-page words, and the rules.
#include "games/shell/classic_texts.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

// Korean stands for a language without match words of its own: it gets the English one. The key is
// not the word shown, as combo gives Cascade.
TEST(ClassicTexts, MatchWordsAreChineseJapaneseOrEnglish)
{
    EXPECT_EQ(matchGameTextFor(AppLanguage::zh, QStringLiteral("score")), QStringLiteral("分数"));
    EXPECT_EQ(matchGameTextFor(AppLanguage::ja, QStringLiteral("gem4")), QStringLiteral("紫の葉"));
    EXPECT_EQ(matchGameTextFor(AppLanguage::ko, QStringLiteral("score")), QStringLiteral("Score"));
    EXPECT_EQ(matchGameTextFor(AppLanguage::en, QStringLiteral("combo")), QStringLiteral("Cascade"));
    // Adding or removing a match word means changing this count as well.
    EXPECT_EQ(matchGameTable().keys().size(), 15);
}

// An unknown key comes back unchanged in each language, so a lookup that fails shows the key and
// not a blank.
TEST(ClassicTexts, RoomWordsInEveryLanguageAndUnknownKeysAsThemselves)
{
    EXPECT_EQ(classicGameTextFor(AppLanguage::es, QStringLiteral("forfeit_round")), QStringLiteral("¿Abandonar esta partida?"));
    EXPECT_EQ(classicGameTextFor(AppLanguage::ja, QStringLiteral("resign")), QStringLiteral("投了"));
    EXPECT_EQ(classicGameTextFor(AppLanguage::en, QStringLiteral("leave_detail")), QStringLiteral("Leaving ends the round for everyone."));
    for (const AppLanguage language : allAppLanguages) {
        EXPECT_EQ(classicGameTextFor(language, QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
        EXPECT_FALSE(classicGameTextFor(language, QStringLiteral("win")).isEmpty());
    }
}

// Only the opening of each text is compared, so later sentences may change freely. French falls
// back to the English rules.
TEST(ClassicTexts, RulesOfTheTwoMatchGamesAndNoneOfAnyOther)
{
    EXPECT_TRUE(classicGameRulesFor(AppLanguage::en, QStringLiteral("match_coop")).startsWith(QStringLiteral("Share a board and 24 moves.")));
    EXPECT_TRUE(classicGameRulesFor(AppLanguage::zh, QStringLiteral("match_race")).startsWith(QStringLiteral("双方使用相同初始棋盘")));
    EXPECT_TRUE(classicGameRulesFor(AppLanguage::fr, QStringLiteral("match_race")).startsWith(QStringLiteral("Both players")));
    // Unlike an unknown word key, an unknown game gives an empty string, so a caller can tell that
    // there are no rules to show.
    EXPECT_EQ(classicGameRulesFor(AppLanguage::en, QStringLiteral("chess")), QString());
}

} // namespace
} // namespace kavo
