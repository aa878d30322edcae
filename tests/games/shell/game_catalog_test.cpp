// Catalogue entries: families, categories, display names, hall names and summary lines.
#include "games/shell/game_catalog.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavo {
namespace {

// Checks how a game's JSON entry becomes a family record, a set of hall categories, a name in the
// player's language and a line with seats and mode. Entries are parsed from short literals, and
// many leave a field out or give it the wrong type or an extreme number, since the functions are
// expected to fall back rather than fail. The language is passed in as an argument, so the tests
// depend on no global setting and can run in any order.
Json entry(const char* text) { return Json::parse(text); }

// Asks each category in turn and keeps the list's own order, so comparing the result checks both
// the membership and the order of the tabs.
std::vector<QString> categoriesOf(const Json& game)
{
    std::vector<QString> keys;
    for (const VeradGameCategory& category : veradGameCategories())
        if (category.contains(game))
            keys.push_back(category.key);
    return keys;
}

TEST(GameCatalog, FamiliesGiveCategoryArtAndToneAndEqualRowsShareOneRecord)
{
    const VeradGameFamily* guandan = veradGameFamilyOf(entry(R"({"family":"guandan"})"));
    ASSERT_NE(guandan, nullptr);
    EXPECT_EQ(*guandan, (VeradGameFamily{QStringLiteral("card_games"), VeradGameArtKind::fan, VeradGameTone::cards}));
    const VeradGameFamily* mahjong = veradGameFamilyOf(entry(R"({"family":"mahjong"})"));
    EXPECT_EQ(mahjong->tone, VeradGameTone::mahjong);
    EXPECT_EQ(mahjong->categoryKey, QStringLiteral("card_games"));
    // The pairs are compared by address: two family names with the same category, art and tone
    // must lead to one record, not to two equal ones.
    for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
             {"paodekuai", "cards"}, {"escape", "puzzle"}, {"jigsaw", "puzzle"}, {"match3", "match"}, {"quiz", "tacit"}}) {
        const VeradGameFamily* first = veradGameFamilyOf(Json{{"family", a}});
        // Without this check two unknown families would pass, as null equals null.
        ASSERT_NE(first, nullptr) << a;
        EXPECT_EQ(first, veradGameFamilyOf(Json{{"family", b}})) << a << " " << b;
    }
    // A missing family, one in another case and one that is not a string all count as unknown and
    // give null, so callers have to check before reading the record.
    EXPECT_EQ(veradGameFamilyOf(entry(R"({"id":"chess"})")), nullptr);
    EXPECT_EQ(veradGameFamilyOf(entry(R"({"family":"Chess"})")), nullptr);
    EXPECT_EQ(veradGameFamilyOf(entry(R"({"family":7})")), nullptr);
}

TEST(GameCatalog, CategoriesInOrderAndAnUnknownFamilyInAllOnly)
{
    ASSERT_EQ(veradGameCategories().size(), 4u);
    // Each call must return the same list object, not a fresh copy, so references to its
    // categories stay valid between calls.
    EXPECT_EQ(&veradGameCategories(), &veradGameCategories());
    EXPECT_EQ(categoriesOf(entry(R"({"family":"xiangqi"})")), (std::vector<QString>{"all", "board_games"}));
    EXPECT_EQ(categoriesOf(entry(R"({"family":"mahjong"})")), (std::vector<QString>{"all", "card_games"}));
    EXPECT_EQ(categoriesOf(entry(R"({"family":"ludo"})")), (std::vector<QString>{"all", "casual"}));
    // An unknown family is not dropped: the game still appears under "all", as does an entry with
    // no family.
    EXPECT_EQ(categoriesOf(entry(R"({"family":"racing"})")), (std::vector<QString>{"all"}));
    EXPECT_EQ(categoriesOf(entry(R"({})")), (std::vector<QString>{"all"}));
}

TEST(GameCatalog, DisplayNamesByLanguage)
{
    // The position in the title array picks the language: English, Chinese, then Japanese. Korean
    // and Russian have no place in it and take the first title.
    const Json gomoku = entry(R"({"id":"gomoku","title":["Gomoku","五子棋","五目並べ"]})");
    struct Case {
        AppLanguage language;
        Json game;
        const char16_t* expected;
    };
    // The fallback goes from the language's own title to the first title and then to the id.
    // Japanese with two titles gives "Hex"; an empty array, or a first title that is a number,
    // gives "hex".
    const std::vector<Case> cases{
        {AppLanguage::en, gomoku, u"Gomoku"},
        {AppLanguage::zh, gomoku, u"五子棋"},
        {AppLanguage::ja, gomoku, u"五目並べ"},
        {AppLanguage::ko, gomoku, u"Gomoku"},
        {AppLanguage::ru, gomoku, u"Gomoku"},
        {AppLanguage::zh, entry(R"({"id":"tacit_quiz"})"), u"tacit_quiz"},
        {AppLanguage::ja, entry(R"({"id":"tacit_quiz"})"), u"tacit_quiz"},
        {AppLanguage::ja, entry(R"({"id":"hex","title":["Hex","六贯棋"]})"), u"Hex"},
        {AppLanguage::zh, entry(R"({"id":"hex","title":["Hex"]})"), u"Hex"},
        {AppLanguage::zh, entry(R"({"id":"hex","title":[]})"), u"hex"},
        {AppLanguage::en, entry(R"({"id":"hex","title":[3]})"), u"hex"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(communityGameNameFor(c.language, c.game), QString::fromUtf16(c.expected)) << c.game.dump();
}

TEST(GameCatalog, HallNamesReplaceFourTitlesAndGiveEveryOtherEntryBack)
{
    const auto go = std::make_shared<const Json>(entry(R"({"id":"go_9","title":["Go 9x9","围棋9路","囲碁9路"],"seats":2})"));
    const auto shown = hallCardGame(go);
    // A replaced title needs a new entry, because the catalogue's own is const and shared. The
    // other fields, such as seats, are carried over and the original keeps its title.
    ASSERT_NE(shown, go);
    EXPECT_EQ(communityGameNameFor(AppLanguage::en, *shown), QStringLiteral("Go"));
    EXPECT_EQ(communityGameNameFor(AppLanguage::ja, *shown), QStringLiteral("囲碁"));
    EXPECT_EQ((*shown)["seats"], 2);
    EXPECT_EQ(communityGameNameFor(AppLanguage::en, *go), QStringLiteral("Go 9x9"));
    // This entry has no title at all, so the name shown can only come from the hall's own list.
    EXPECT_EQ(communityGameNameFor(AppLanguage::zh, *hallCardGame(std::make_shared<const Json>(entry(R"({"id":"ludo"})")))),
              QStringLiteral("飞行棋"));
    const auto chess = std::make_shared<const Json>(entry(R"({"id":"chess","title":["Chess","国际象棋","チェス"]})"));
    // An entry that needs no replacement comes back as the same pointer, without a copy.
    EXPECT_EQ(hallCardGame(chess), chess);
}

TEST(GameCatalog, PlayerCountsAndSummaryLines)
{
    struct Case {
        const char* game;
        const char16_t* expected;
    };
    // A range appears only when the minimum is above zero and below the seats: 2 of 4 gives "2–4",
    // while 4 or 6 of 4 gives "4". Fractions are cut, so 2.9 reads as 2. A number too large for an
    // int counts as 0, and must be caught before the conversion, which C++ leaves undefined for
    // such values.
    const std::vector<Case> cases{
        {R"({"seats":4,"min_seats":2})", u"2\u20134 players"},
        {R"({"seats":4,"min_seats":4})", u"4 players"},
        {R"({"seats":4,"min_seats":6})", u"4 players"},
        {R"({})", u"0 players"},
        {R"({"seats":2.9})", u"2 players"},
        {R"({"seats":6,"min_seats":2.5})", u"2\u20136 players"},
        {R"({"seats":1e300})", u"0 players"},
        {R"({"seats":4,"min_seats":-1e300})", u"4 players"},
        {R"({"seats":"4"})", u"0 players"},
        {R"({"seats":4,"min_seats":2,"mode":"cooperative"})", u"2\u20134 players \u00B7 Co-op"},
        {R"({"seats":2,"mode":"competitive"})", u"2 players \u00B7 Versus"},
        {R"({"seats":4,"mode":"team"})", u"4 players \u00B7 Teams"},
        {R"({"seats":2,"mode":"solo"})", u"2 players"},
        {R"({"seats":2,"mode":3})", u"2 players"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(veradGameMetaFor(AppLanguage::en, entry(c.game)), QString::fromUtf16(c.expected)) << c.game;
    // Russian puts the number after the label, so the word needs no plural form to match it.
    EXPECT_EQ(veradGamePlayersFor(AppLanguage::ru, entry(R"({"seats":3})")), QStringLiteral("Игроков: 3"));
    // The players' text leaves the mode out even when the entry has one; only the summary line
    // adds it.
    EXPECT_EQ(veradGamePlayersFor(AppLanguage::en, entry(R"({"seats":3,"mode":"team"})")), QStringLiteral("3 players"));
    EXPECT_EQ(veradGameMetaFor(AppLanguage::zh, entry(R"({"seats":4,"min_seats":2,"mode":"team"})")),
              QStringLiteral("2–4 人 · 组队"));
}

} // namespace
} // namespace kavo
