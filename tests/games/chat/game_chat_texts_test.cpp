// The games-in-chats texts: the lookup, the placeholders, the game names and the tables' shape.
#include "base/json.h"
#include "games/chat/game_chat_texts.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace kavo;

// Reads one table from the Qt resource tree, so the tests see the data linked into the binary and
// not a file on disk. The open check is an EXPECT because gtest's ASSERT macros work just in
// functions that return void.
Json table(const char* file)
{
    QFile data(QStringLiteral(":/texts/") + QString::fromLatin1(file));
    EXPECT_TRUE(data.open(QIODevice::ReadOnly));
    return parseJson(data.readAll());
}

// Reduces a text to its distinct placeholders in sorted order, so two translations compare equal
// whatever their word order: "{n}/{m} joined" gives {m}, {n}. The pattern takes lower-case Latin
// letters alone between the braces; "{n1}" would not be found.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{[a-z]+\\}"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    // A text in plural forms names its count once per form.
    found.removeDuplicates();
    found.sort();
    return found;
}

TEST(GameChatTexts, LookupAndPlaceholders)
{
    EXPECT_EQ(gameChatTextFor(AppLanguage::ja, QStringLiteral("you")), QStringLiteral("あなた"));
    EXPECT_EQ(gameChatTextFor(AppLanguage::zh, QStringLiteral("you")), QStringLiteral("你"));
    // An unknown key comes back as its own text.
    EXPECT_EQ(gameChatTextFor(AppLanguage::en, QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    EXPECT_EQ(gameChatTextFor(AppLanguage::en, QStringLiteral("joined"), {{QStringLiteral("n"), 2}, {QStringLiteral("m"), 4}}),
              QStringLiteral("2/4 joined"));
    // A placeholder without a value stays in the text as written; it does not become empty.
    EXPECT_EQ(gameChatTextFor(AppLanguage::en, QStringLiteral("joined"), {{QStringLiteral("n"), 2}}), QStringLiteral("2/{m} joined"));
    // These numbers agree with the order of the titles in GameNames below: Chinese second,
    // Japanese third. With nine texts to a row, 8 is the last index.
    EXPECT_EQ(gameChatLanguage(AppLanguage::zh), 1);
    EXPECT_EQ(gameChatLanguage(AppLanguage::ja), 2);
    EXPECT_EQ(gameChatLanguage(AppLanguage::ru), 8);
}

TEST(GameChatTexts, GameNames)
{
    // A title list with one entry serves every language.
    const Json englishTitle = Json{{"id", "space_race"}, {"title", Json::array({"Space Race"})}};
    for (AppLanguage language : allAppLanguages)
        EXPECT_EQ(gameChatGameNameFor(language, QStringLiteral("space_race"), &englishTitle), QStringLiteral("Space Race"));
    const Json threeTitles = Json{{"title", Json::array({"Race", "竞速", "レース"})}};
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::ja, QStringLiteral("x"), &threeTitles), QStringLiteral("レース"));
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::zh, QStringLiteral("x"), &threeTitles), QStringLiteral("竞速"));
    // A title of spaces counts as no title, so the general word for a game is shown, as for a game
    // with no title at all.
    const Json blankTitle = Json{{"title", Json::array({"  "})}};
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::en, QStringLiteral("x"), &blankTitle), QStringLiteral("Game"));
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::en, QStringLiteral("x")), QStringLiteral("Game"));
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::de, QStringLiteral("x")), QStringLiteral("Spiel"));
    // The table's own name goes before the title handed in: Korean gets its translation, not "Go
    // 13".
    const Json title = Json{{"title", Json::array({"Go 13"})}};
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::ko, QStringLiteral("go_13"), &title), QStringLiteral("바둑 13줄"));
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::en, QStringLiteral("xiangqi")), QStringLiteral("Chinese Chess"));
    EXPECT_EQ(gameChatGameNameFor(AppLanguage::ru, QStringLiteral("tacit_quiz")), QStringLiteral("Тест на совместимость"));
}

// Every row holds nine texts with the placeholders of its English text.
TEST(GameChatTexts, TablesHoldNineLanguages)
{
    const Json texts = table("game_chat_text.json");
    // The exact count means that adding or removing a key has to change this number too.
    EXPECT_EQ(texts.size(), 110u);
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        SCOPED_TRACE(it.key());
        // Fatal, because the next line indexes into the row.
        ASSERT_EQ(it.value().size(), 9u);
        const QStringList english = placeholders(*jsonString(it.value()[0]));
        for (const Json& text : it.value()) {
            ASSERT_TRUE(text.is_string());
            EXPECT_FALSE(jsonString(text)->isEmpty());
            EXPECT_EQ(placeholders(*jsonString(text)), english);
        }
    }
    const Json names = table("game_chat_game_names.json");
    EXPECT_EQ(names.size(), 23u);
    for (auto it = names.begin(); it != names.end(); ++it)
        EXPECT_EQ(it.value().size(), 9u) << it.key();
}

} // namespace
