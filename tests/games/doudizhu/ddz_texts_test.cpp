// The doudizhu text tables: the walk of every key, the look-ups and the one-pass filling.
#include "games/doudizhu/ddz_strings.h"
#include "games/doudizhu/doudizhu_rules.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace kavo;
using namespace kavo::doudizhu;

namespace {

// Walks both text tables and then pins single look-ups, fall-backs and the filling of
// placeholders. placeholders() reduces a text to the set of its marks, and walk() compares that
// set in each column with column 0, so a translation may reorder or repeat marks but may not drop,
// add or rename one.
QSet<QString> placeholders(const QString& text)
{
    QSet<QString> names;
    // Only lower-case letters between braces count as a mark: "{n} cards, {s} selected" gives n
    // and s.
    static const QRegularExpression pattern(QStringLiteral("\\{([a-z]+)\\}"));
    for (auto it = pattern.globalMatch(text); it.hasNext();) names.insert(it.next().captured(1));
    return names;
}

void walk(const GameTextTable& table)
{
    for (const QString& key : table.keys()) {
        const QStringList row = table.row(key);
        // The size is asserted before the columns are indexed. A failure returns from walk() only,
        // so that table's remaining keys are skipped while the calling test goes on.
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        for (int c = 0; c < 9; ++c) {
            EXPECT_FALSE(row[c].trimmed().isEmpty()) << key.toStdString() << " " << c;
            EXPECT_EQ(placeholders(row[c]), placeholders(row[0])) << key.toStdString() << " " << c;
        }
    }
}

TEST(DdzTexts, EveryKeyHasNineTextsWithTheEnglishPlaceholders)
{
    walk(ddzTexts().table());
    walk(ddzRulesTexts().table());
    EXPECT_EQ(ddzRulesTexts().table().keys().size(), 20);
}

TEST(DdzTexts, TheEnglishIsAsGivenAndEveryTypeHasAName)
{
    EXPECT_EQ(ddzTextFor(u"en", QStringLiteral("rob")), QStringLiteral("Grab"));
    EXPECT_EQ(ddzTextFor(u"en", QStringLiteral("cant_beat")), QStringLiteral("Can’t beat"));
    EXPECT_EQ(ddzTextFor(u"en", QStringLiteral("t_SI_TIAO_DAI_SHAUNG_DUI")), QStringLiteral("Four + 2 pairs"));
    // A type added to kDdzTypes without a "t_" text fails here. The size is passed along because a
    // string_view need not end in a null.
    for (const std::string_view type : kDdzTypes) {
        const QString key = QStringLiteral("t_") + QString::fromLatin1(type.data(), qsizetype(type.size()));
        EXPECT_TRUE(ddzTexts().table().contains(key)) << key.toStdString();
    }
    // An unknown type comes back as its whole key, prefix included, and no widget is needed.
    EXPECT_EQ(ddzTypeName(nullptr, QStringLiteral("NO_SUCH")), QStringLiteral("t_NO_SUCH"));
    EXPECT_EQ(ddzTextFor(u"zh", QStringLiteral("t_WANG_ZHA")), QStringLiteral("王炸"));
}

TEST(DdzTexts, UnknownKeysAndLanguages)
{
    EXPECT_EQ(ddzTextFor(u"en", QStringLiteral("nope")), QStringLiteral("nope"));
    // An unknown language falls back to English, whereas an unknown key is returned as it is.
    EXPECT_EQ(ddzTextFor(u"xx", QStringLiteral("pass")), QStringLiteral("Pass"));
    // The version 2 bid history's actions are keys themselves.
    for (const char* action : {"call", "no_call", "rob", "no_rob", "forced"})
        EXPECT_NE(ddzTextFor(u"en", QString::fromLatin1(action)), QString::fromLatin1(action));
}

TEST(DdzTexts, PlaceholdersAreFilledInOnePass)
{
    // A name holding "{n}" stays as written when a later value names n.
    EXPECT_EQ(ddzTextFor(u"en", QStringLiteral("landlord_is"), {{QStringLiteral("name"), QStringLiteral("{n}")}, {QStringLiteral("n"), 3}}),
              QStringLiteral("{n} is the landlord"));
    // A value that contains its own mark comes out once; filling that rescanned its result would
    // never finish.
    EXPECT_EQ(ddzTextFor(u"en", QStringLiteral("wait_play"), {{QStringLiteral("name"), QStringLiteral("{name}")}}),
              QStringLiteral("{name} is playing…"));
    // Every occurrence, numbers in decimal, a missing value left as written.
    EXPECT_EQ(ddzTextFor(u"en", QStringLiteral("hand_label"), {{QStringLiteral("n"), 17}}),
              QStringLiteral("Your hand: 17 cards, {s} selected"));
}

} // namespace
