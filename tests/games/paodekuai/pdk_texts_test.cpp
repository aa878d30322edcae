// The paodekuai texts: the whole table's shape, the language choice, the type names and the one-pass
// filling of placeholders.
#include "games/paodekuai/pdk_strings.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

using namespace kavo;
using namespace kavo::paodekuai;

namespace {

// Checks the text lookup on three levels: the raw table, the lookup by language code and the
// lookup through a widget's locale. The table test compares each row with its first text, so a
// translation that drops or renames a placeholder fails there. The other tests pin whole sentences
// to show which language was chosen and how values were filled in. Tests that go through the
// widget set the window's locale first.
class PdkTexts : public test::GameShellTest {};

QStringList placeholdersOf(const QString& text)
{
    QStringList names;
    // Only lower-case letters between braces count as a placeholder. The expression is static, so
    // it is compiled once for all the calls.
    static const QRegularExpression brace(QStringLiteral("\\{[a-z]+\\}"));
    for (auto it = brace.globalMatch(text); it.hasNext();) names << it.next().captured();
    // A text in plural forms names its count once per form.
    names.removeDuplicates();
    // Languages order their words differently, so the names are sorted and compared as a set.
    names.sort();
    return names;
}

TEST_F(PdkTexts, EveryKeyHasNineTextsWithTheEnglishPlaceholders)
{
    const GameTextTable& table = pdkTexts().table();
    EXPECT_EQ(table.keys().size(), 83);
    for (const QString& key : table.keys()) {
        const QStringList row = table.row(key);
        // The assertion stops the test before row[0] is read from a row of the wrong length.
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        for (const QString& text : row) {
            EXPECT_FALSE(text.isEmpty()) << key.toStdString();
            EXPECT_EQ(placeholdersOf(text), placeholdersOf(row[0])) << key.toStdString() << " " << text.toStdString();
        }
    }
    EXPECT_EQ(pdkTextFor(u"en", QStringLiteral("paodekuai")), QStringLiteral("Run Fast"));
    EXPECT_EQ(pdkTextFor(u"zh", QStringLiteral("paodekuai")), QStringLiteral("跑得快"));
    EXPECT_EQ(pdkTextFor(u"ru", QStringLiteral("opens"), {{QStringLiteral("name"), QStringLiteral("Mira")}}),
              QStringLiteral("У Mira ♠3 — ходит первым"));
}

TEST_F(PdkTexts, TypeNamesAndTheirEdges)
{
    window.setLocale(QLocale(QLocale::French));
    EXPECT_EQ(pdkTypeName(&window, QStringLiteral("triple2")), pdkTextFor(u"fr", QStringLiteral("t_triple2")));
    EXPECT_EQ(pdkTypeName(&window, QStringLiteral("triple2")), QStringLiteral("Brelan + 2"));
    // The type is looked up under "t_" plus its name, and an unknown key comes back as it is. That
    // is why the loop below can tell a known type by its text differing from the key.
    EXPECT_EQ(pdkTypeName(&window, QStringLiteral("rocket")), QStringLiteral("t_rocket"));
    for (const char* type : {"single", "pair", "pairs", "straight", "triple2", "plane", "four3", "bomb"})
        EXPECT_NE(pdkTypeName(nullptr, QString::fromLatin1(type)), QStringLiteral("t_") + QString::fromLatin1(type));
}

TEST_F(PdkTexts, MissingValuesKeysAndLanguages)
{
    // Without a widget the text is English, and a placeholder with no value stays visible in the
    // text.
    EXPECT_EQ(pdkText(nullptr, QStringLiteral("wait_play")), QStringLiteral("{name} is playing…"));
    EXPECT_EQ(pdkTextFor(u"de", QStringLiteral("seats_title"), {{QStringLiteral("n"), 2}}), QStringLiteral("Spieler 2/3"));
    // Italian has no texts in the table, so the English one is used and still filled in.
    EXPECT_EQ(pdkTextFor(u"it", QStringLiteral("seats_title"), {{QStringLiteral("n"), 2}}), QStringLiteral("Players 2/3"));
    // An unknown key is returned unfilled, even though a value for its {n} is given.
    EXPECT_EQ(pdkTextFor(u"en", QStringLiteral("no_such_{n}"), {{QStringLiteral("n"), 2}}), QStringLiteral("no_such_{n}"));
    window.setLocale(QLocale(QLocale::German));
    EXPECT_EQ(pdkText(&window, QStringLiteral("seats_title"), {{QStringLiteral("n"), 3}}), QStringLiteral("Spieler 3/3"));
}

TEST_F(PdkTexts, ANameHoldingAPlaceholderIsNotFilledAgain)
{
    // One pass: the name's "{rank}" stays as typed even though rank is given after it.
    EXPECT_EQ(pdkTextFor(u"en", QStringLiteral("must_top_banner"),
                         {{QStringLiteral("name"), QStringLiteral("{rank}")}, {QStringLiteral("rank"), QStringLiteral("A")}}),
              QStringLiteral("{rank} is down to one card! A single must be your highest (A)."));
    // The "{s}" that came in as the value of n stays, while the text's own {s} becomes 2.
    EXPECT_EQ(pdkTextFor(u"en", QStringLiteral("hand_label"), {{QStringLiteral("n"), QStringLiteral("{s}")}, {QStringLiteral("s"), 2}}),
              QStringLiteral("Your hand: {s} cards, 2 selected"));
}

} // namespace
