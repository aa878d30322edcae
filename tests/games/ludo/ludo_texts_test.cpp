// The ludo text tables: every key in nine languages with the English placeholders, the look-ups and the
// one-pass filling of placeholders.
#include "games/ludo/ludo_strings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

namespace kavo::ludo_tests {
namespace {

using namespace kavo::ludo;

TEST(LudoTexts, BothTablesHoldNineLanguagesWithTheEnglishPlaceholders)
{
    struct Table {
        const GameTextBook& book;
        int keys;
    };
    // The key counts are pinned, so adding or dropping a text means changing the number here as
    // well.
    const Table tables[] = {{ludoTexts(), 97}, {ludoRulesTexts(), 21}};
    const QRegularExpression placeholder(QStringLiteral("\\{[a-z]+\\}"));
    for (const Table& table : tables) {
        const GameTextTable& texts = table.book.table();
        EXPECT_EQ(texts.keys().size(), table.keys);
        for (const QString& key : texts.keys()) {
            SCOPED_TRACE(key.toStdString());
            const QStringList row = texts.row(key);
            // A hard stop, because row[0] below is the English text and needs a row that is not
            // empty.
            ASSERT_EQ(row.size(), 9);
            // Each {word} found in the English text must stand in all nine texts: where English
            // holds {n}, a translation without {n} fails and is printed.
            for (auto match = placeholder.globalMatch(row[0]); match.hasNext();) {
                const QString name = match.next().captured();
                for (const QString& text : row) EXPECT_TRUE(text.contains(name)) << text.toStdString();
            }
            for (const QString& text : row) EXPECT_FALSE(text.trimmed().isEmpty());
        }
    }
    for (const char* key : {"goal_t", "lgoal_b", "time_b", "bonus_t"}) EXPECT_TRUE(ludoRulesTexts().table().contains(QString::fromLatin1(key)));
}

TEST(LudoTexts, LookUpsByLanguageAndKey)
{
    EXPECT_EQ(ludoTextFor(u"en", QStringLiteral("ludo")), QStringLiteral("Flying Chess"));
    EXPECT_EQ(ludoTextFor(u"ru", QStringLiteral("ludo")), QStringLiteral("Самолётики"));
    EXPECT_EQ(ludoTextFor(u"it", QStringLiteral("fx_fly")), QStringLiteral("Fly!"));
    // An unknown key comes back as its own name, even when values to fill in are given.
    EXPECT_EQ(ludoTextFor(u"en", QStringLiteral("no_such_key"), {{QStringLiteral("n"), 3}}), QStringLiteral("no_such_key"));
    // Here {n} takes the 3, while the next text has no placeholder and leaves the same value
    // unused.
    EXPECT_EQ(ludoTextFor(u"en", QStringLiteral("home_n"), {{QStringLiteral("n"), 3}}), QStringLiteral("3/4 home"));
    EXPECT_EQ(ludoTextFor(u"en", QStringLiteral("game_over"), {{QStringLiteral("n"), 3}}), QStringLiteral("Game over"));
    // The language comes from the widget's locale; with no widget the text is English.
    QWidget german;
    german.setLocale(QLocale(QLocale::German));
    EXPECT_EQ(ludoText(&german, QStringLiteral("roll")), QStringLiteral("Würfeln"));
    EXPECT_EQ(ludoText(nullptr, QStringLiteral("roll")), QStringLiteral("Roll"));
    // The colour name is looked up under its key with c_ in front: green gives c_green.
    EXPECT_EQ(ludoColourName(nullptr, QStringLiteral("green")), ludoText(nullptr, QStringLiteral("c_green")));
    EXPECT_EQ(ludoColourName(nullptr, QStringLiteral("red")), QStringLiteral("Red"));
}

TEST(LudoTexts, ASeatNameHoldingAPlaceholderIsNotFilledAgain)
{
    // The name brings its own {n} into the text. Filling one placeholder after the other over the
    // whole text would turn it into "Ann 2", so inserted values must stay out of the search.
    const QString text = ludoTextFor(u"en", QStringLiteral("finished_rank"),
                                     {{QStringLiteral("name"), QStringLiteral("Ann {n}")}, {QStringLiteral("n"), 2}});
    EXPECT_EQ(text, QStringLiteral("Ann {n} is home · #2"));
    EXPECT_EQ(ludoTextFor(u"en", QStringLiteral("you_hit"), {{QStringLiteral("name"), QStringLiteral("{name}")}}),
              QStringLiteral("You sent {name} back to base"));
}

} // namespace
} // namespace kavo::ludo_tests
