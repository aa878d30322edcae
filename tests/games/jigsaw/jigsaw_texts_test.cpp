// The jigsaw texts: the table's shape, look-ups, fallbacks and one-pass placeholder filling.
#include "games/jigsaw/jigsaw_strings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavo::jigsaw {
namespace {

// The names come back sorted with repeats kept, so a translation may put its placeholders in
// another order and still compare equal, while one dropped, misspelt or doubled makes the lists
// differ.
QStringList placeholdersOf(const QString& text)
{
    QStringList names;
    static const QRegularExpression pattern(QStringLiteral("\\{\\w+\\}"));
    for (const auto& match : pattern.globalMatch(text)) names << match.captured();
    names.sort();
    return names;
}

TEST(JigsawTexts, TheTableHoldsNinetyFourKeysInNineLanguagesWithTheSamePlaceholders)
{
    const GameTextTable& table = jigsawTextTable();
    ASSERT_EQ(table.keys().size(), 94);
    EXPECT_EQ(table.keys().front(), QStringLiteral("jigsaw"));
    EXPECT_EQ(table.keys().back(), QStringLiteral("art_sky_aurora"));
    for (const QString& key : table.keys()) {
        const QStringList row = table.row(key);
        // Asserted, not expected, because row[0] is read below and would be out of range on an
        // empty row. That first text is the reference whose placeholders the whole row is measured
        // against.
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        for (const QString& text : row) {
            EXPECT_FALSE(text.isEmpty()) << key.toStdString();
            EXPECT_EQ(placeholdersOf(text), placeholdersOf(row[0])) << key.toStdString();
        }
    }
}

TEST(JigsawTexts, LookUpsFillPlaceholdersAndFallBack)
{
    EXPECT_EQ(jigsawTextFor(u"en", QStringLiteral("pieces_n"), {{QStringLiteral("n"), 48}}), QStringLiteral("48 pieces"));
    EXPECT_EQ(jigsawTextFor(u"ru", QStringLiteral("pieces_n"), {{QStringLiteral("n"), 48}}), QStringLiteral("Деталей: 48"));
    const GameTextArgs grid{{QStringLiteral("n"), 48}, {QStringLiteral("c"), 8}, {QStringLiteral("r"), 6}};
    EXPECT_EQ(jigsawTextFor(u"en", QStringLiteral("grid_n"), grid), QStringLiteral("48 pieces · 8 × 6"));
    EXPECT_EQ(jigsawTextFor(u"ja", QStringLiteral("grid_n"), grid), QStringLiteral("48ピース · 8×6"));
    EXPECT_EQ(jigsawTextFor(u"ko", QStringLiteral("grid_n"), grid), QStringLiteral("48조각 · 8×6"));
    // Without a value for it, {n} stays in the text as written.
    EXPECT_EQ(jigsawTextFor(u"en", QStringLiteral("tray_n")), QStringLiteral("Tray · {n} left"));
    // An unknown key comes back as the text itself, even when arguments are given.
    EXPECT_EQ(jigsawTextFor(u"en", QStringLiteral("no_such_key"), {{QStringLiteral("n"), 1}}), QStringLiteral("no_such_key"));
    // For it and ar the look-ups below expect the English wording, and so does the null widget,
    // which has no locale to offer.
    EXPECT_EQ(jigsawTextFor(u"it", QStringLiteral("jigsaw"), {}), QStringLiteral("Jigsaw"));
    EXPECT_EQ(jigsawTextFor(u"ar", QStringLiteral("solo"), {}), QStringLiteral("Solo puzzle"));
    EXPECT_EQ(jigsawText(nullptr, QStringLiteral("players")), QStringLiteral("Players"));
    EXPECT_EQ(jigsawTextFor(u"zh", QStringLiteral("players")), QStringLiteral("人数"));
    EXPECT_EQ(jigsawTextFor(u"de", QStringLiteral("solo")), QStringLiteral("Allein puzzeln"));
}

TEST(JigsawTexts, ANameHoldingAPlaceholderIsNotFilledAgain)
{
    // The name's value spells two placeholders that also have values. Filling one argument after
    // another would give "3 9 is holding this piece"; a single pass leaves the inserted text
    // alone.
    const GameTextArgs args{{QStringLiteral("name"), QStringLiteral("{n} {total}")}, {QStringLiteral("n"), 3},
                            {QStringLiteral("total"), 9}};
    EXPECT_EQ(jigsawTextFor(u"en", QStringLiteral("held_by"), args), QStringLiteral("{n} {total} is holding this piece"));
    // Here {tray} stands in the inserted value and in the template: the first stays literal, the
    // second becomes 2.
    EXPECT_EQ(jigsawTextFor(u"en", QStringLiteral("board_semantics"),
                            {{QStringLiteral("n"), QStringLiteral("{tray}")}, {QStringLiteral("total"), 4},
                             {QStringLiteral("tray"), 2}}),
              QStringLiteral("Jigsaw: {tray} of 4 pieces placed, 2 in the tray."));
}

TEST(JigsawTexts, ArtNamesComeFromTheTable)
{
    QWidget french;
    // The language is taken from the widget's own locale, so the widget need not be shown.
    french.setLocale(QLocale(QLocale::French));
    EXPECT_EQ(jigsawArtName(nullptr, QStringLiteral("land_sea")), QStringLiteral("Sea at sunset"));
    EXPECT_EQ(jigsawArtName(&french, QStringLiteral("land_sea")), QStringLiteral("Mer au couchant"));
    // The id gets the prefix art_ before the look-up, so an unknown id shows the missing key.
    EXPECT_EQ(jigsawArtName(nullptr, QStringLiteral("nothing")), QStringLiteral("art_nothing"));
}

} // namespace
} // namespace kavo::jigsaw
