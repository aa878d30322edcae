// The guandan texts: the whole table's shape, the language choice, the type and rank names and the
// one-pass filling of placeholders.
#include "games/guandan/gd_strings.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

using namespace kavo;
using namespace kavo::guandan;

namespace {

// Checks the guandan texts through the table itself and through the lookup functions built on it.
// The first test walks the whole table and holds each language to the placeholders of the first
// text. The others ask for single texts, either by a language code or by a widget whose locale
// decides, so the locale set on the fixture's window carries from one line to the next within a
// test.
class GdTexts : public test::GameShellTest {};

// Sorting makes the result independent of word order, so a translation may put its count before
// the name. Only lower-case names in braces are seen.
QStringList bracedNames(const QString& text)
{
    QStringList names;
    static const QRegularExpression brace(QStringLiteral("\\{[a-z]+\\}"));
    for (auto it = brace.globalMatch(text); it.hasNext();) names << it.next().captured();
    // A text in plural forms names its count once per form.
    names.removeDuplicates();
    names.sort();
    return names;
}

TEST_F(GdTexts, EveryKeyHasNineTextsWithTheEnglishPlaceholders)
{
    const GameTextTable& table = gdTexts().table();
    // 117 keys and the forfeit lines of the player's own side and the other ("we lose", "they lose").
    ASSERT_EQ(table.keys().size(), 119);
    EXPECT_TRUE(table.keys().contains(QStringLiteral("reason_forfeit_ours")));
    EXPECT_TRUE(table.keys().contains(QStringLiteral("reason_forfeit_theirs")));
    EXPECT_EQ(table.keys().front(), QStringLiteral("guandan"));
    EXPECT_EQ(table.keys().back(), QStringLiteral("cards_hidden"));
    for (const QString& key : table.keys()) {
        const QStringList row = table.row(key);
        // Stops the test on a short row, since row[0] below is the reference for the other
        // languages.
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        for (const QString& text : row) {
            EXPECT_FALSE(text.isEmpty()) << key.toStdString();
            EXPECT_EQ(bracedNames(text), bracedNames(row[0])) << key.toStdString() << " " << text.toStdString();
        }
    }
    EXPECT_TRUE(bracedNames(gdTextFor(u"en", QStringLiteral("tribute_you_any"))).isEmpty());
    // The sorted order puts {name} first because the letter a comes before the closing brace.
    EXPECT_EQ(bracedNames(gdTextFor(u"en", QStringLiteral("report"))),
              (QStringList{QStringLiteral("{name}"), QStringLiteral("{n}")}));
}

TEST_F(GdTexts, LanguagesValuesAndMissingKeys)
{
    struct Case {
        const char16_t* language;
        const char* key;
        GameTextArgs args;
        QString wanted;
    };
    // An unknown key comes back as the key itself, a placeholder without a value stays as written,
    // and Swedish gets the English text. Values may be numbers or strings, and in French the count
    // 2 picks the plural "cartes".
    const std::vector<Case> cases = {
        {u"de", "bot_n", {{QStringLiteral("n"), 3}}, QStringLiteral("Bot 3")},
        {u"ko", "level_of", {{QStringLiteral("r"), QStringLiteral("A")}}, QStringLiteral("A 레벨")},
        {u"zh", "guandan", {}, QStringLiteral("掼蛋")},
        {u"sv", "level_of", {{QStringLiteral("r"), 7}}, QStringLiteral("Level 7")},
        {u"en", "no_such_key", {}, QStringLiteral("no_such_key")},
        {u"en", "wait_play", {}, QStringLiteral("{name} is playing…")},
        {u"fr", "report", {{QStringLiteral("name"), QStringLiteral("Léa")}, {QStringLiteral("n"), 2}},
         QStringLiteral("Léa n’a plus que 2 cartes")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gdTextFor(c.language, QString::fromLatin1(c.key), c.args), c.wanted) << c.key;
    // With a widget the language follows its locale; a null widget reads in English.
    window.setLocale(QLocale(QLocale::Swedish));
    EXPECT_EQ(gdText(&window, QStringLiteral("pass")), QStringLiteral("Pass"));
    window.setLocale(QLocale(QLocale::Japanese));
    EXPECT_EQ(gdText(&window, QStringLiteral("pass")), QStringLiteral("パス"));
    EXPECT_EQ(gdText(nullptr, QStringLiteral("partner")), QStringLiteral("Partner"));
}

TEST_F(GdTexts, TypeAndRankNames)
{
    EXPECT_EQ(gdTypeName(nullptr, QStringLiteral("straight_flush")), QStringLiteral("Straight flush"));
    EXPECT_EQ(gdTypeName(nullptr, QStringLiteral("plate")), QStringLiteral("Steel plate"));
    // The type is looked up under its name with "t_" in front, so an unknown type shows that
    // missing key.
    EXPECT_EQ(gdTypeName(nullptr, QStringLiteral("rocket")), QStringLiteral("t_rocket"));
    window.setLocale(QLocale(QLocale::German));
    EXPECT_EQ(gdTypeName(&window, QStringLiteral("bomb")), QStringLiteral("Bombe"));
    // Only the jokers have worded names; other ranks give their short label.
    EXPECT_EQ(gdRankName(nullptr, 16), QStringLiteral("Small joker"));
    EXPECT_EQ(gdRankName(nullptr, 17), QStringLiteral("Big joker"));
    EXPECT_EQ(gdRankName(nullptr, 12), QStringLiteral("Q"));
    EXPECT_EQ(gdRankName(nullptr, 9), QStringLiteral("9"));
}

// Filling name first and team second in separate passes would give "Us left the table: Us loses".
TEST_F(GdTexts, ANameHoldingAPlaceholderIsNotFilledAgain)
{
    // One pass: a later value never rewrites what an earlier value brought in.
    EXPECT_EQ(gdTextFor(u"en", QStringLiteral("reason_forfeit"),
                        {{QStringLiteral("name"), QStringLiteral("{team}")}, {QStringLiteral("team"), QStringLiteral("Us")}}),
              QStringLiteral("{team} left the table: Us loses"));
    // The count 3 still picks the plural form, while the {n} inside the name stays.
    EXPECT_EQ(gdTextFor(u"en", QStringLiteral("report"),
                        {{QStringLiteral("name"), QStringLiteral("Mr {n}")}, {QStringLiteral("n"), 3}}),
              QStringLiteral("Mr {n} has 3 cards left"));
}

} // namespace
