// The match-3 texts: look-up by language with English as the fallback, unknown keys, and placeholders
// filled in one pass.
#include "games/match3/match3_strings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

namespace kavo::match3 {
namespace {

// The table covers the fallbacks as well as plain look-ups: a language without texts reads
// English, an unknown key comes back as itself, and a placeholder without an argument stays in the
// text.
TEST(Match3Texts, LookUpsAndPlaceholders)
{
    struct Case {
        QString language;
        QString key;
        GameTextArgs args;
        QString expected;
    };
    // The gem name is looked up first and then passed as an argument, so one translated text is
    // placed inside another.
    const QString redHeartsJa = m3TextFor(u"ja", QStringLiteral("c_0"));
    const std::vector<Case> cases{
        {QStringLiteral("en"), QStringLiteral("level_n"), {{QStringLiteral("n"), 5}}, QStringLiteral("Level 5")},
        {QStringLiteral("en"), QStringLiteral("level_n"), {}, QStringLiteral("Level {n}")},
        {QStringLiteral("it"), QStringLiteral("play"), {}, QStringLiteral("Play")},
        {QStringLiteral("en"), QStringLiteral("no_such_key"), {{QStringLiteral("n"), 1}}, QStringLiteral("no_such_key")},
        {QStringLiteral("ja"), QStringLiteral("goal_collect"), {{QStringLiteral("n"), 12}, {QStringLiteral("gem"), redHeartsJa}},
         QStringLiteral("赤いハートを12個集める")},
        {QStringLiteral("en"), QStringLiteral("hours_min"), {{QStringLiteral("h"), 1}, {QStringLiteral("m"), 5}}, QStringLiteral("1 h 5 min")},
        {QStringLiteral("ru"), QStringLiteral("c_0"), {}, QStringLiteral("красных сердец")},
        {QStringLiteral("zh"), QStringLiteral("moves_n"), {{QStringLiteral("n"), 3}}, QStringLiteral("3 步")},
        // A value is never scanned again: a name holding a placeholder stays as it is.
        {QStringLiteral("en"), QStringLiteral("stars_total"), {{QStringLiteral("n"), QStringLiteral("{m}")}, {QStringLiteral("m"), 3}},
         QStringLiteral("{m} / 3 stars")},
        {QStringLiteral("en"), QStringLiteral("scored_by"), {{QStringLiteral("name"), QStringLiteral("{n}")}, {QStringLiteral("n"), 40}},
         QStringLiteral("{n}: 40")},
    };
    for (const Case& c : cases) EXPECT_EQ(m3TextFor(c.language, c.key, c.args), c.expected) << c.key.toStdString();
}

// Guards the table against incomplete translations: a missing column or a misspelt placeholder
// would otherwise show up only in that language.
TEST(Match3Texts, EveryRowHasNineTextsWithTheEnglishPlaceholders)
{
    const GameTextTable& table = match3Texts().table();
    EXPECT_GE(table.keys().size(), 96);
    static const QRegularExpression placeholder(QStringLiteral("\\{\\w+\\}"));
    for (const QString& key : table.keys()) {
        const QStringList row = table.row(key);
        // The assertion ends the test on a wrong size, so row[0] below is never read from an empty
        // row.
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        QStringList english;
        for (const auto& m : placeholder.globalMatch(row[0])) english << m.captured();
        // A text in plural forms names its count once per form.
        english.removeDuplicates();
        // Languages put placeholders in different orders; the Japanese goal_collect text names the
        // gem before the number. Sorting makes this a comparison of names alone.
        english.sort();
        for (const QString& text : row) {
            QStringList found;
            for (const auto& m : placeholder.globalMatch(text)) found << m.captured();
            found.removeDuplicates();
            found.sort();
            EXPECT_EQ(found, english) << key.toStdString() << ": " << text.toStdString();
        }
    }
}

TEST(Match3Texts, ContextWithoutLocaleReadsEnglish)
{
    EXPECT_EQ(m3Text(nullptr, QStringLiteral("combo")), QStringLiteral("Combo!"));
    // A QWidget can only be built while a QApplication exists, and this test creates none, so the
    // test program must have one by now.
    QWidget german;
    german.setLocale(QLocale(QLocale::German));
    // The language comes from the widget's own locale, so the system's locale does not affect the
    // result.
    EXPECT_EQ(m3Text(&german, QStringLiteral("chain_3")), QStringLiteral("Toll!"));
}

} // namespace
} // namespace kavo::match3
