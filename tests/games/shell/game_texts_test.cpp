// The shared game table and its lookups, every row of every game table, the text-scale clamp and the
// game tokens.
#include "games/shell/classic_texts.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "games/shell/hall_texts.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

#include <memory>

namespace kavo {
namespace {

// Checks the game screens' text lookups against literal expected texts, and the text tables
// against a column count given for each. The helper here feeds the table test: it takes the {name}
// markers out of an English text, and each must turn up in the other languages' text of the same
// key. The later cases go from lookups by language code, through the fill step alone, to the
// language taken from a widget's locale. The last two build small widget trees, because text scale
// and tokens are read from what encloses a widget.
QStringList placeholdersOf(const QString& text)
{
    // Only lower-case letters make a marker name here: {max} is collected, while a name with a
    // digit, an underscore or a capital would be passed over.
    static const QRegularExpression pattern(QStringLiteral(R"(\{[a-z]+\})"));
    QStringList names;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        names.append(it.next().captured());
    return names;
}

struct NamedTable {
    const char* name;
    const GameTextTable* table;
    int columns;
    int englishColumn; // -1: the English text is in the other half
};

// The first pass checks the shape of the rows, the second the markers. A row of the wrong length
// ends the test at once, since a failed ASSERT returns from the body; a blank text is recorded and
// the loop goes on.
TEST(GameTexts, EveryRowOfEveryTableIsFullAndKeepsTheEnglishPlaceholders)
{
    const std::vector<NamedTable> tables{
        {"game", &gameTextTable(), 9, 0},
        {"match", &matchGameTable(), 3, 0},
        {"classic rules", &classicGameRulesTable(), 3, 0},
        {"activity three", &communityActivityTable().three, 3, 0},
        {"activity six", &communityActivityTable().six, 6, -1},
        {"quality three", &gameQualityTable().three, 3, 0},
        {"quality six", &gameQualityTable().six, 6, -1},
        {"classic three", &classicGameTable().three, 3, 0},
        {"classic six", &classicGameTable().six, 6, -1},
    };
    for (const NamedTable& named : tables) {
        ASSERT_FALSE(named.table->keys().isEmpty()) << named.name;
        for (const QString& key : named.table->keys()) {
            const QStringList row = named.table->row(key);
            ASSERT_EQ(row.size(), named.columns) << named.name << " " << key.toStdString();
            // Trimmed first, so a text of spaces alone counts as missing.
            for (const QString& text : row)
                EXPECT_FALSE(text.trimmed().isEmpty()) << named.name << " " << key.toStdString();
        }
    }
    // The hall's table is in the AppLanguage order, so English is its first column as well; the six
    // halves take the English of their three halves.
    for (const AppLanguage language : allAppLanguages) {
        // The lookups get no arguments, so the markers come back unfilled and can be compared. The
        // check asks only that each English marker is present: a translation may put them in
        // another order.
        for (const QString& key : gameTextTable().keys())
            for (const QString& name : placeholdersOf(gameTextFor(u"en", key)))
                EXPECT_TRUE(gameTextFor(appLanguageName(language), key).contains(name))
                    << key.toStdString() << " " << appLanguageName(language).toStdString();
        for (const QString& key : {QStringLiteral("players"), QStringLiteral("playersRange"), QStringLiteral("moreActive"),
                                   QStringLiteral("invitesCount"), QStringLiteral("openRoomsCount")})
            for (const QString& name : placeholdersOf(veradGameTextFor(AppLanguage::en, key)))
                EXPECT_TRUE(veradGameTextFor(language, key).contains(name)) << key.toStdString();
    }
}

// The count and the two end keys pin the table's order, so a row added at either end must change
// this test too. The order is the table's own, not alphabetical: "thinking" is also a key, yet
// "reconnecting" comes last.
TEST(GameTexts, TheTableHoldsItsEightyOneKeysWithTheGivenEnglishTexts)
{
    EXPECT_EQ(gameTextTable().keys().size(), 81);
    EXPECT_EQ(gameTextTable().keys().front(), QStringLiteral("chess"));
    EXPECT_EQ(gameTextTable().keys().back(), QStringLiteral("reconnecting"));
    struct Case {
        const char* key;
        const char16_t* english;
    };
    // record_line and levels_offline are looked up without arguments, so their markers must come
    // back as written.
    for (const Case& c : {Case{"thinking", u"Thinking\u2026"}, Case{"reconnecting", u"Reconnecting\u2026"},
                          Case{"game_unavailable", u"This game can\u2019t be shown right now."},
                          Case{"record_line", u"{w} W \u00B7 {l} L \u00B7 {d} D"}, Case{"rematch", u"Play again"},
                          Case{"rules", u"How to play"},
                          Case{"move_refused", u"The server did not take that move; the board shows the game as it stands."}, Case{"level_4", u"Intermediate"}, Case{"reason_fifty", u"50-move rule"},
                          Case{"levels_offline", u"{n} levels \u00B7 works offline"}})
        EXPECT_EQ(gameTextFor(u"en", QString::fromLatin1(c.key)), QString::fromUtf16(c.english)) << c.key;
}

TEST(GameTexts, LookupsByLanguageCodeAndPlaceholders)
{
    struct Case {
        const char16_t* code;
        const char* key;
        GameTextArgs args;
        const char16_t* expected;
    };
    // An unknown key comes back as it is and is not filled: "level_{n}" keeps its marker although
    // n is 3. A code without a column takes English, and codes match by case, so "PT" gives
    // "Settings" where "pt" gives "Configurações". A marker with no argument stays. An argument's
    // own text is not filled again, whichever argument comes first: turn = "{last}" is shown as
    // "{last}" even with last = "e4". Of two arguments with one name the first wins, hence "Level
    // 5".
    const std::vector<Case> cases{
        {u"en", "no_such_key", {{QStringLiteral("n"), 3}}, u"no_such_key"},
        {u"en", "level_{n}", {{QStringLiteral("n"), 3}}, u"level_{n}"},
        {u"pt", "settings", {}, u"Configurações"},
        {u"it", "settings", {}, u"Settings"},
        {u"PT", "settings", {}, u"Settings"},
        {u"zh", "back", {}, u"返回"},
        {u"en", "moves_n", {{QStringLiteral("n"), 12}}, u"12 moves"},
        {u"en", "moves_n", {}, u"{n} moves"},
        {u"en", "record_line", {{QStringLiteral("w"), 3}, {QStringLiteral("l"), 1}, {QStringLiteral("d"), 2}}, u"3 W \u00B7 1 L \u00B7 2 D"},
        {u"en", "board_semantics", {{QStringLiteral("turn"), QStringLiteral("{last}")}, {QStringLiteral("last"), QStringLiteral("e4")}},
         u"Game board. {last}. Last move: e4."},
        {u"en", "board_semantics", {{QStringLiteral("last"), QStringLiteral("{turn}")}, {QStringLiteral("turn"), QStringLiteral("Your move")}},
         u"Game board. Your move. Last move: {turn}."},
        {u"en", "level_n", {{QStringLiteral("n"), 5}, {QStringLiteral("n"), 6}}, u"Level 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameTextFor(QStringView(c.code), QString::fromLatin1(c.key), c.args), QString::fromUtf16(c.expected))
            << c.key << " " << QString::fromUtf16(c.code).toStdString();
}

TEST(GameTexts, PlaceholdersFillInOnePass)
{
    // The {b} that came in as the value of {a} is left alone; only the {b} of the template itself
    // becomes x.
    EXPECT_EQ(fillGameText(QStringLiteral("{a}{b}"), {{QStringLiteral("a"), QStringLiteral("{b}")}, {QStringLiteral("b"), QStringLiteral("x")}}),
              QStringLiteral("{b}x"));
    // The inner {n} is the marker, so the outer braces stay around the 1, and the unclosed "{n" at
    // the end is plain text.
    EXPECT_EQ(fillGameText(QStringLiteral("{{n}} {n"), {{QStringLiteral("n"), 1}}), QStringLiteral("{1} {n"));
    EXPECT_EQ(fillGameText(QStringLiteral("{m} and {n}"), {{QStringLiteral("n"), -4}}), QStringLiteral("{m} and -4"));
}

TEST(GameTexts, TheWidgetsLocaleChoosesTheLanguage)
{
    // With no widget there is no locale to read, and the text is English.
    EXPECT_EQ(gameText(nullptr, QStringLiteral("back")), QStringLiteral("Back"));
    QWidget page;
    QWidget child(&page);
    // The locale is set on the page alone; the child has none of its own, so Qt hands it the
    // parent's, and each later change as well.
    page.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(gameText(&child, QStringLiteral("back")), QStringLiteral("戻る"));
    // The country plays no part: Portuguese of Brazil finds the "pt" column. Italian and the C
    // locale have no column and end in English.
    page.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(gameText(&child, QStringLiteral("moves_n"), {{QStringLiteral("n"), 4}}), QStringLiteral("4 lances"));
    page.setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(gameText(&child, QStringLiteral("back")), QStringLiteral("Back"));
    page.setLocale(QLocale::c());
    EXPECT_EQ(gameText(&child, QStringLiteral("back")), QStringLiteral("Back"));
}

TEST(GameTexts, TheTextScaleInsideAGameScreenIsAtMostOnePointThree)
{
    QWidget room;
    auto* outer = new VeradViewScope(&room);
    outer->setTextScale(2.0);
    auto* screen = new QWidget;
    // The wrapper becomes the screen's parent and is then put into the room, so the room's
    // destructor frees both.
    GameTextScale* clamp = gameTextScale(screen);
    clamp->setParent(&room);
    EXPECT_DOUBLE_EQ(VeradViewScope::textScaleOf(screen), 1.3);
    // The limit is an upper bound on the scope above, read anew after a change: min(2.0, 1.3)
    // gives 1.3, while 0.8 passes unchanged.
    outer->setTextScale(0.8);
    EXPECT_DOUBLE_EQ(VeradViewScope::textScaleOf(screen), 0.8);
    outer->setTextScale(1.3);
    EXPECT_DOUBLE_EQ(VeradViewScope::textScaleOf(screen), 1.3);
    EXPECT_EQ(clamp->child(), screen);
    EXPECT_EQ(screen->parentWidget(), clamp);
}

TEST(GameTexts, GameTokensAreTheTokensOfTheThemeAbove)
{
    QWidget page;
    QWidget board(&page);
    // Comparing addresses shows that both calls return a reference to the same object, not equal
    // copies.
    EXPECT_EQ(&gameTokens(&board), &VeradThemeScope::tokensOf(&board));
    const auto dark = std::make_shared<const VeradAppTheme>(frontendDarkThemeFor(AppVisualTheme::verad, QString(), 1.0));
    // The scope is set on the page after the board exists, so the tokens must be looked up through
    // the parents at the time of the call.
    new VeradThemeScope(&page, dark);
    EXPECT_TRUE(gameTokens(&board).isDark());
    EXPECT_EQ(gameTokens(&board), dark->tokens);
}

} // namespace
} // namespace kavo
