// The draughts texts: languages outside the nine, placeholders, variant names and the end reasons.
#include "games/draughts/draughts_strings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QWidget>

using namespace kavo;
using namespace kavo::draughts;

// These tests look texts up by key, language and variant and compare them with the exact wording.
// They also walk the whole text table, so a key with a missing or empty translation is caught
// without being listed here. The end reasons run from a table that combines a result code with the
// variant, the wipeout flag and the side that won.
TEST(DraughtsStringsTest, LanguagesAndPlaceholders)
{
    QWidget hebrew;
    // Hebrew has no column in the table, so the lookup must fall back to English.
    hebrew.setLocale(QLocale(QStringLiteral("iw")));
    EXPECT_EQ(draughtsText(&hebrew, QStringLiteral("must_capture")), QStringLiteral("You must capture"));
    EXPECT_EQ(draughtsTextFor(u"en", QStringLiteral("must_most"), {{QStringLiteral("n"), 3}}), QStringLiteral("Take the most: 3"));
    // A value whose placeholder does not occur in the text is ignored; an unknown key, in the next
    // check, comes back as its own name.
    EXPECT_EQ(draughtsTextFor(u"en", QStringLiteral("crowned"), {{QStringLiteral("n"), 3}}), QStringLiteral("Crowned!"));
    EXPECT_EQ(draughtsTextFor(u"en", QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_NE(draughtsTextFor(u"ru", QStringLiteral("must_capture")), QStringLiteral("You must capture"));
    EXPECT_EQ(draughtsVariantName(nullptr, DraughtsVariant::brazilian), QStringLiteral("Brazilian"));
    EXPECT_EQ(draughtsVariantName(nullptr, DraughtsVariant::international), QStringLiteral("International"));
}

TEST(DraughtsStringsTest, EveryKeyHasNineTexts)
{
    const GameTextTable& table = draughtsTexts().table();
    // A lower bound lets new keys be added without touching the test, while the loop below still
    // covers them.
    EXPECT_GE(table.keys().size(), 98);
    for (const QString& key : table.keys()) {
        ASSERT_EQ(table.row(key).size(), 9) << key.toStdString();
        for (const QString& text : table.row(key)) EXPECT_FALSE(text.isEmpty()) << key.toStdString();
    }
}

TEST(DraughtsStringsTest, EndReasons)
{
    // The fields wipeout and won matter for "blocked", where the four combinations give four
    // sentences from the player's point of view.
    struct Case {
        bool draw;
        const char* code;
        DraughtsVariant variant;
        bool wipeout;
        bool won;
        const char* text;
    };
    // The "no_progress" text takes its move limit from the variant: 15, 25, 40 or 20. A draw code
    // that is not known falls back to plain "Draw".
    const Case cases[] = {
        {false, "resign", DraughtsVariant::english, false, true, "Resignation"},
        {false, "timeout", DraughtsVariant::english, false, false, "Out of time"},
        {true, "agreement", DraughtsVariant::english, false, false, "Agreed draw"},
        {true, "no_progress", DraughtsVariant::russian, false, false, "15 moves each with only kings and no capture"},
        {true, "no_progress", DraughtsVariant::international, false, false, "25 moves each with only kings and no capture"},
        {true, "no_progress", DraughtsVariant::english, false, false, "40 moves each with only kings and no capture"},
        {true, "no_progress", DraughtsVariant::brazilian, false, false, "20 moves each with only kings and no capture"},
        {true, "repetition", DraughtsVariant::russian, false, false, "Same position three times"},
        {true, "endgame", DraughtsVariant::russian, false, false, "Endgame move limit reached"},
        {true, "whatever", DraughtsVariant::russian, false, false, "Draw"},
        {false, "blocked", DraughtsVariant::russian, true, true, "Every enemy piece captured"},
        {false, "blocked", DraughtsVariant::russian, true, false, "All your pieces were captured"},
        {false, "blocked", DraughtsVariant::russian, false, true, "Your opponent has no move left"},
        {false, "blocked", DraughtsVariant::russian, false, false, "You have no move left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draughtsReasonTextFor(u"en", c.draw, QString::fromLatin1(c.code), c.variant, c.wipeout, c.won),
                  QString::fromUtf8(c.text))
            << c.code;
}
