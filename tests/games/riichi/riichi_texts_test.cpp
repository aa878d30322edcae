// The riichi texts: the table's shape, the language choice, the tile, draw, yaku and limit names, and the
// one-pass filling of placeholders.
#include "games/riichi/riichi_strings.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

using namespace kavo;
using namespace kavo::riichi;

namespace {

// Checks text lookups that come in two forms: functions ending in For take a language code, the
// others take a widget and read the language from its locale, so tests of those set the locale of
// the fixture's window first or pass null. Whole tables are compared row by row, then single
// lookups pin exact strings. Unknown keys and codes come back as readable text instead of an
// error, and several tests rely on that.
class RiichiTexts : public test::GameShellTest {};

// Sorted with repeats kept, so two texts match when they use the same placeholders equally often,
// in whatever order: "{n} of {name}" gives {name}, {n}.
QStringList riichiPlaceholdersOf(QString text)
{
    // Chinese and Japanese rows may hold {cn} where English holds {n}; without this fold their
    // tile rows would fail the comparison.
    text.replace(QStringLiteral("{cn}"), QStringLiteral("{n}"));
    QStringList names;
    static const QRegularExpression brace(QStringLiteral("\\{[a-z]+\\}"));
    for (auto it = brace.globalMatch(text); it.hasNext();) names << it.next().captured();
    names.sort();
    return names;
}

// Decodes as UTF-8, because the expected texts hold Cyrillic, Han, kana and Hangul.
QString q(const char* text) { return QString::fromUtf8(text); }

TEST_F(RiichiTexts, EveryRowHasNineTextsWithTheEnglishPlaceholders)
{
    const GameTextTable& texts = riichiTextTable();
    // Exact counts, so adding or removing a row fails here until the number is changed too.
    EXPECT_EQ(texts.keys().size(), 125);
    EXPECT_EQ(riichiYakuTable().keys().size(), 54);
    EXPECT_EQ(riichiDrawTable().keys().size(), 7);
    for (const GameTextTable* table : {&texts, &riichiYakuTable(), &riichiDrawTable()})
        for (const QString& key : table->keys()) {
            const QStringList row = table->row(key);
            // Stops before row[0], the English reference text, is read from a row that may be too
            // short.
            ASSERT_EQ(row.size(), 9) << key.toStdString();
            for (const QString& text : row) {
                EXPECT_FALSE(text.isEmpty()) << key.toStdString();
                EXPECT_EQ(riichiPlaceholdersOf(text), riichiPlaceholdersOf(row[0])) << key.toStdString();
            }
        }
    // The suited names count in CJK numerals in Chinese and Japanese only.
    for (const char* key : {"tile_m", "tile_p", "tile_s"}) {
        const QStringList row = texts.row(q(key));
        // "{n}" is not found inside "{cn}", since the search includes the opening brace.
        EXPECT_TRUE(row[1].contains(u"{cn}") && row[2].contains(u"{cn}")) << key;
        EXPECT_TRUE(row[0].contains(u"{n}") && row[3].contains(u"{n}")) << key;
    }
    EXPECT_EQ(riichiTextFor(u"ru", q("title")), q("Риичи-маджонг"));
    EXPECT_EQ(riichiTextFor(u"pt", q("wind_0")), q("L"));
    EXPECT_EQ(riichiTextFor(u"ja", q("round_name"), {{q("wind"), q("東")}, {q("n"), 2}}), q("東2局"));
}

TEST_F(RiichiTexts, TheLanguageOfTheView)
{
    EXPECT_EQ(riichiText(nullptr, q("title")), q("Riichi Mahjong"));
    window.setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
    // The Traditional script and the Taiwan region do not matter: Chinese of this kind still gets
    // the simplified text.
    EXPECT_EQ(riichiText(&window, q("title")), q("立直麻将"));
    window.setLocale(QLocale(q("iw")));
    // This locale ends on the English text, just like a null widget.
    EXPECT_EQ(riichiText(&window, q("title")), q("Riichi Mahjong"));
    window.setLocale(QLocale(QLocale::Korean));
    EXPECT_EQ(riichiText(&window, q("title")), q("리치 마작"));
}

TEST_F(RiichiTexts, PlaceholdersAndUnknownKeys)
{
    const GameTextArgs handValue{{q("han"), 3}, {q("fu"), 40}};
    EXPECT_EQ(riichiTextFor(u"en", q("han_fu"), handValue), q("3 han 40 fu"));
    EXPECT_EQ(riichiTextFor(u"ja", q("han_fu"), handValue), q("3翻40符"));
    EXPECT_EQ(riichiTextFor(u"en", q("no_such_key"), {{q("n"), 3}}), q("no_such_key"));
    // The key comes back unfilled although n is given, so filling applies to texts found in the
    // table, not to a returned key.
    EXPECT_EQ(riichiTextFor(u"en", q("{n} key"), {{q("n"), 3}}), q("{n} key"));
    EXPECT_EQ(riichiTextFor(u"en", q("title"), {{q("n"), 3}}), q("Riichi Mahjong"));
    // A placeholder without a value stays visible, while a value without a placeholder, as in the
    // line above, is ignored.
    EXPECT_EQ(riichiTextFor(u"en", q("left_n")), q("{n} left"));
    EXPECT_EQ(riichiTextFor(u"en", q("tile_z0")), q("tile_z0"));
    EXPECT_EQ(riichiTextFor(u"en", q("tile_x")), q("tile_x"));
}

// A filled value is never scanned again: a player named like a placeholder keeps the name.
TEST_F(RiichiTexts, PlayerNamesThatLookLikePlaceholdersStayAsTheyAre)
{
    // Replacing one placeholder after another could give "5m* wins by Ron", as the name's own
    // {tile} would be filled next.
    EXPECT_EQ(riichiTextFor(u"en", q("ron_win"), {{q("name"), q("{tile}")}, {q("tile"), q("5m*")}}),
              q("{tile} wins by Ron"));
    EXPECT_EQ(riichiTextFor(u"en", q("call_prompt"), {{q("name"), q("{tile}")}, {q("tile"), q("3p")}}),
              q("{tile} discarded 3p"));
    EXPECT_EQ(riichiTextFor(u"en", q("dealt_in"), {{q("name"), q("{n}")}, {q("n"), 8000}}), q("{n} dealt in"));
}

TEST_F(RiichiTexts, TileNames)
{
    struct Case {
        const char* code;
        const char* language;
        const char* longName;
        const char* shortName;
    };
    // Digit 0 is the red five, and marks such as "_*" or "+" are dropped before the lookup. Suited
    // tiles have a separate short form in English and French; honours, and the CJK rows here, use
    // the long name for both.
    const Case cases[] = {
        {"m0", "en", "Red 5 Characters", "5m*"},
        {"m0_*", "en", "Red 5 Characters", "5m*"},
        {"s1", "en", "1 Bamboo", "1s"},
        {"p3+", "en", "3 Dots", "3p"},
        {"z7", "en", "Red dragon", "Red dragon"},
        {"z1", "en", "East wind", "East wind"},
        {"m3", "zh", "三万", "三万"},
        {"m0", "zh", "赤五万", "赤五万"},
        {"m3", "ja", "三萬", "三萬"},
        {"p0", "ja", "赤五筒", "赤五筒"},
        {"m3", "ko", "3만", "3만"},
        {"z5", "zh", "白板", "白板"},
        {"s0", "fr", "5 de bambous rouge", "5s*"},
    };
    for (const Case& c : cases) {
        const QString language = q(c.language);
        EXPECT_EQ(riichiTileNameFor(language, q(c.code)), q(c.longName)) << c.code << " " << c.language;
        EXPECT_EQ(riichiTileShortFor(language, q(c.code)), q(c.shortName)) << c.code << " " << c.language;
    }
    window.setLocale(QLocale(QLocale::Japanese));
    EXPECT_EQ(riichiTileShort(&window, q("p0")), q("赤五筒"));
    EXPECT_EQ(riichiTileName(nullptr, q("z8")), q("tile_z8"));
}

TEST_F(RiichiTexts, DrawAndYakuFallBacks)
{
    EXPECT_EQ(riichiDrawNameFor(u"en", q("kyuushu"), std::nullopt), q("Nine Terminals"));
    // A known key wins over the name sent along with it; that name serves only when the key is
    // unknown, as in the next check.
    EXPECT_EQ(riichiDrawNameFor(u"ja", q("suukaikan"), q("x")), q("四開槓"));
    EXPECT_EQ(riichiDrawNameFor(u"en", q("mystery"), q("Server name")), q("Server name"));
    EXPECT_EQ(riichiDrawNameFor(u"en", std::nullopt, std::nullopt), q("Draw"));
    EXPECT_EQ(riichiYakuNameFor(u"en", q("chiitoitsu"), std::nullopt), q("Chiitoitsu (Seven Pairs)"));
    EXPECT_EQ(riichiYakuNameFor(u"ja", q("chiitoitsu"), std::nullopt), q("七対子"));
    EXPECT_EQ(riichiYakuNameFor(u"zh", q("chiitoitsu"), std::nullopt), q("七对子"));
    EXPECT_EQ(riichiYakuNameFor(u"en", q("mystery"), q("七対子")), q("七対子"));
    // With neither key nor name a yaku has no name at all, whereas a draw falls back to "Draw".
    EXPECT_EQ(riichiYakuNameFor(u"en", std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(riichiYakuName(nullptr, q("junsei_chuuren"), std::nullopt), q("Junsei Chuuren (True Nine Gates)"));
}

TEST_F(RiichiTexts, LimitNames)
{
    struct Case {
        std::optional<int> fu;
        std::optional<int> han;
        int yakuman;
        std::optional<const char*> name;
    };
    // The yakuman count comes first: 3 gives "3× Yakuman" even at 1 han. From 5 han up the han
    // alone decide, so fu may be absent. Below that the cases fit fu × 2^(han + 2) against 2000:
    // 40 fu 4 han is 2560 and a mangan, 30 fu 4 han is 1920 and has no name.
    const Case cases[] = {
        {30, 1, 3, "3× Yakuman"},  {std::nullopt, std::nullopt, 1, "Yakuman"}, {40, 13, 0, "Counted Yakuman"},
        {30, 12, 0, "Sanbaiman"},  {30, 11, 0, "Sanbaiman"}, {30, 10, 0, "Baiman"},  {30, 8, 0, "Baiman"},
        {30, 7, 0, "Haneman"},     {30, 6, 0, "Haneman"},    {std::nullopt, 5, 0, "Mangan"},
        {40, 4, 0, "Mangan"},      {70, 3, 0, "Mangan"},     {30, 4, 0, std::nullopt},
        {500, 1, 0, "Mangan"},     {std::nullopt, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> shown = riichiLimitNameFor(u"en", c.fu, c.han, c.yakuman);
        const std::optional<QString> wanted = c.name ? std::optional<QString>(q(*c.name)) : std::nullopt;
        EXPECT_EQ(shown, wanted) << c.han.value_or(-1) << " han " << c.fu.value_or(-1) << " fu";
    }
    EXPECT_EQ(riichiLimitNameFor(u"ja", 30, 2, 2), q("2倍役満"));
}

} // namespace
