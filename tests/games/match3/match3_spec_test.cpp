// Match-3 level specs and goals: reading, writing and the bounds a level must keep.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/match3/match3_spec.h"

#include <nlohmann/json.hpp>

namespace kavo::match3 {
namespace {

// Reads level specs from JSON text, compares the fields and the written form, and feeds in levels
// that must be refused. The cases parse their text here first and hand the result to the spec, so
// a typing slip in a case raises the JSON library's own error and not the FormatError the refusals
// expect. Written specs are compared as dumped strings, which makes the order of the keys part of
// what is checked.
Json parsed(const char* text) { return Json::parse(text); }

TEST(Match3SpecTest, MinimalLevelHasDefaults)
{
    const Match3Spec spec = Match3Spec::fromJson(parsed(R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20})"));
    EXPECT_EQ(spec.id, 0);
    EXPECT_EQ(spec.rows, 8);
    EXPECT_EQ(spec.cols, 8);
    EXPECT_EQ(spec.colors, 5);
    EXPECT_EQ(spec.moves, 20);
    EXPECT_FALSE(spec.layout.has_value());
    EXPECT_TRUE(spec.goals.empty());
    EXPECT_FALSE(spec.stars.has_value());
    // The absent layout and stars are written as null and the goals as an empty list, so a written
    // level names each of its fields. The keys stand in the order of writing, not sorted by name.
    EXPECT_EQ(spec.toJson().dump(),
              R"({"id":0,"rows":8,"cols":8,"colors":5,"moves":20,"layout":null,"goals":[],"stars":null})");
}

TEST(Match3SpecTest, NumbersDropTheirFraction)
{
    // Fractions are cut off, not rounded: 8.9 rows become 8 and an id of 3.7 becomes 3. The star
    // scores follow the same rule, 1000.5 giving 1000.
    const Match3Spec spec = Match3Spec::fromJson(
        parsed(R"({"id": 3.7, "rows": 8.9, "cols": 7, "colors": 4.2, "moves": 15, "stars": [1000.5, 2000]})"));
    EXPECT_EQ(spec.id, 3);
    EXPECT_EQ(spec.rows, 8);
    EXPECT_EQ(spec.colors, 4);
    EXPECT_EQ(spec.stars, (std::vector<std::int64_t>{1000, 2000}));
}

TEST(Match3SpecTest, RoundTripKeepsEveryField)
{
    const char* text =
        R"({"id":4,"rows":3,"cols":4,"colors":5,"moves":12,"layout":["#j1.","J23.","...."],)"
        R"("goals":[{"type":"score","target":900},{"type":"collect","color":2,"count":15},{"type":"jelly"},{"type":"ice"}],)"
        R"("stars":[1000,2000]})";
    const Match3Spec spec = Match3Spec::fromJson(parsed(text));
    EXPECT_EQ(spec.goals, (std::vector<Match3Goal>{Match3Goal::score(900), Match3Goal::collect(2, 15), Match3Goal::jelly(),
                                                   Match3Goal::ice()}));
    // The dump shows that nothing is lost or reordered in writing, and the comparison below shows
    // that the written form reads back as an equal spec.
    EXPECT_EQ(spec.toJson().dump(), parsed(text).dump());
    EXPECT_EQ(Match3Spec::fromJson(spec.toJson()), spec);
}

TEST(Match3SpecTest, UnknownGoalsNameTheirType)
{
    // Returns a fixed text when nothing is thrown, so a goal that is wrongly accepted shows up as
    // a mismatch of messages. A type that is not a string is named by its JSON form, and a missing
    // one reads as null.
    const auto messageOf = [](const char* goal) {
        try {
            (void)Match3Goal::fromJson(Json::parse(goal));
        } catch (const FormatError& e) {
            return e.message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf(R"({"type": "moves"})"), "unknown goal moves");
    EXPECT_EQ(messageOf(R"({"target": 10})"), "unknown goal null");
    EXPECT_EQ(messageOf(R"({"type": null})"), "unknown goal null");
    EXPECT_EQ(messageOf(R"({"type": 5})"), "unknown goal 5");
}

// Every level the engine could not play safely is refused where it is read.
TEST(Match3SpecTest, RefusesLevelsOutsideTheBounds)
{
    // Apart from the last, a bare array, each case is an object with one thing wrong. A collect
    // goal's colour counts from 0, so with 5 colours 4 is the highest and 5 is refused. The values
    // 1e300 and 1e12 do not fit a 32-bit int, so the range has to be checked before the number is
    // converted.
    const char* cases[] = {
        R"({"rows": 8, "cols": 8, "colors": 2, "moves": 20})",
        R"({"rows": 8, "cols": 8, "colors": 7, "moves": 20})",
        R"({"rows": 8, "cols": 8, "colors": 9, "moves": 20})",
        R"({"rows": 17, "cols": 8, "colors": 5, "moves": 20})",
        R"({"rows": 8, "cols": 0, "colors": 5, "moves": 20})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 0})",
        R"({"rows": 2, "cols": 3, "colors": 5, "moves": 20, "layout": ["...", ".."]})",
        R"({"rows": 2, "cols": 3, "colors": 5, "moves": 20, "layout": ["..."]})",
        R"({"rows": 2, "cols": 3, "colors": 5, "moves": 20, "layout": ["...", 5]})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20, "goals": [{"type": "collect", "color": 5, "count": 3}]})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20, "goals": [{"type": "collect", "color": -1, "count": 3}]})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20, "goals": [{"type": "score"}]})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20, "goals": ["score"]})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20, "goals": {"type": "ice"}})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20, "stars": [1000, "2000"]})",
        R"({"rows": "8", "cols": 8, "colors": 5, "moves": 20})",
        R"({"cols": 8, "colors": 5, "moves": 20})",
        R"({"rows": 1e300, "cols": 8, "colors": 5, "moves": 20})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 1e12})",
        R"({"rows": 8, "cols": 8, "colors": 5, "moves": 20, "id": "one"})",
        R"([8, 8, 5, 20])",
    };
    for (const char* text : cases) EXPECT_THROW((void)Match3Spec::fromJson(parsed(text)), FormatError) << text;
}

TEST(Match3SpecTest, LayoutRowsCountCharactersNotBytes)
{
    // "é" is two bytes but one cell; the row is long enough.
    const Match3Spec spec =
        Match3Spec::fromJson(parsed(R"({"rows": 1, "cols": 3, "colors": 5, "moves": 5, "layout": ["#\u00e9j"]})"));
    // The row is four bytes long but three cells, so a byte count would find it too long for cols
    // 3. Index 2 must give the j, which is the fourth byte. For the middle cell the test asks no
    // more than that it is not taken for a j.
    EXPECT_EQ(match3LayoutChar((*spec.layout)[0], 0), U'#');
    EXPECT_NE(match3LayoutChar((*spec.layout)[0], 1), U'j');
    EXPECT_EQ(match3LayoutChar((*spec.layout)[0], 2), U'j');
}

} // namespace
} // namespace kavo::match3
