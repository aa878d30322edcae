// The hall's nine-language table and the split tables of room words and room-page status words.
#include "games/shell/hall_texts.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

// Checks the hall's lookups by language enum against literal texts: first the single nine-language
// table, then the tables split into a six-language and a three-language half. A sample from each
// of several columns is enough to show a shifted column order. The last case takes the
// six-language half alone, whose lookup reports a miss as an empty optional where the others
// return the key.
TEST(HallTexts, TheNineLanguageTableIsInTheAppLanguageOrder)
{
    EXPECT_EQ(veradGameTextFor(AppLanguage::en, QStringLiteral("cat_board_games")), QStringLiteral("Board"));
    EXPECT_EQ(veradGameTextFor(AppLanguage::ja, QStringLiteral("cat_board_games")), QStringLiteral("ボード"));
    EXPECT_EQ(veradGameTextFor(AppLanguage::zh, QStringLiteral("cat_board_games")), QStringLiteral("棋类"));
    EXPECT_EQ(veradGameTextFor(AppLanguage::ru, QStringLiteral("cat_board_games")), QStringLiteral("Настольные"));
    EXPECT_EQ(veradGameTextFor(AppLanguage::en, QStringLiteral("creating")), QStringLiteral("Creating a room\u2026"));
    // The key itself comes back even when counts are given, so a missing row shows up on screen by
    // its name.
    EXPECT_EQ(veradGameTextFor(AppLanguage::fr, QStringLiteral("no_such_key"), {3, 1, 2}), QStringLiteral("no_such_key"));
}

TEST(HallTexts, CountsFillTheirPlaceholdersAndMissingOnesStay)
{
    struct Case {
        AppLanguage language;
        const char* key;
        VeradGameCounts counts;
        const char16_t* expected;
    };
    // The counts stand in the order n, lower bound, upper bound. Each is filled on its own: with a
    // lower bound of 2 and no upper one, the range reads "2–{max} players". Where the number
    // stands is up to the translation: it leads in English and ends the Russian text.
    const std::vector<Case> cases{
        {AppLanguage::en, "players", {3, std::nullopt, std::nullopt}, u"3 players"},
        {AppLanguage::ru, "players", {3, std::nullopt, std::nullopt}, u"Игроков: 3"},
        {AppLanguage::en, "players", {}, u"{n} players"},
        {AppLanguage::en, "playersRange", {std::nullopt, 2, 4}, u"2\u20134 players"},
        {AppLanguage::en, "playersRange", {std::nullopt, 2, std::nullopt}, u"2\u2013{max} players"},
        {AppLanguage::ja, "playersRange", {std::nullopt, 2, 6}, u"2〜6人"},
        {AppLanguage::de, "moreActive", {5, std::nullopt, std::nullopt}, u"5 weitere laufen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(veradGameTextFor(c.language, QString::fromLatin1(c.key), c.counts), QString::fromUtf16(c.expected)) << c.key;
}

TEST(HallTexts, SplitTablesTakeTheSixLanguageHalfThenTheThreeLanguageHalf)
{
    const GameSplitTable& activity = communityActivityTable();
    struct Case {
        AppLanguage language;
        const char* key;
        const char16_t* expected;
    };
    // Korean, Portuguese and Russian are columns of the six-language half; English, Chinese and
    // Japanese are answered by the other. A key found in neither comes back unchanged.
    const std::vector<Case> cases{
        {AppLanguage::ko, "create_room", u"방 만들기"},
        {AppLanguage::ko, "waiting", u"대기 중"},
        {AppLanguage::zh, "create_room", u"创建房间"},
        {AppLanguage::ja, "create_room", u"ルーム作成"},
        {AppLanguage::en, "create_room", u"Create room"},
        {AppLanguage::pt, "leave", u"Sair da sala"},
        {AppLanguage::ru, "no_such_key", u"no_such_key"},
        {AppLanguage::en, "", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(activity.text(QString::fromLatin1(c.key), c.language), QString::fromUtf16(c.expected)) << c.key;
    // One key from each half of the second split table: Chinese from the three-language half,
    // Spanish from the six-language one.
    EXPECT_EQ(gameQualityTable().text(QStringLiteral("won"), AppLanguage::zh), QStringLiteral("拼图完成！"));
    EXPECT_EQ(gameQualityTable().text(QStringLiteral("sound_on"), AppLanguage::es), QStringLiteral("Silenciar sonidos del juego"));
    EXPECT_EQ(activity.text(QStringLiteral("games_unavailable"), AppLanguage::en),
              QStringLiteral("Game service is unavailable. Please try again later."));
}

TEST(HallTexts, GameTextMoreAnswersOnlyForTheSixLanguages)
{
    const GameTextTable& six = communityActivityTable().six;
    // These three have no column in this half, so even a key it holds gives no value, which lets a
    // caller go on to the other half.
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::zh, AppLanguage::ja})
        EXPECT_FALSE(gameTextMore(six, QStringLiteral("games"), language).has_value());
    // An optional compares unequal to a text when it is empty, so a miss fails here without being
    // dereferenced.
    EXPECT_EQ(gameTextMore(six, QStringLiteral("games"), AppLanguage::ko), QStringLiteral("함께 플레이"));
    EXPECT_EQ(gameTextMore(six, QStringLiteral("games"), AppLanguage::ru), QStringLiteral("Играть вместе"));
    EXPECT_FALSE(gameTextMore(six, QStringLiteral("no_such_key"), AppLanguage::de).has_value());
}

} // namespace
} // namespace kavo
