// The room-state value readers: truncated numbers, texts, lists, flags, stones and points.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "games/core/room_reader.h"
#include "games/core/room_state_view.h"

namespace kavo::games {
namespace {

// Feeds small JSON texts to the readers and pins what each returns, falls back to, or refuses with
// FormatError. The helper below turns each text into the Json value that a test passes on, so the
// number texts keep the integer or floating form that the parser gives them. Strict readers throw
// on a value of the wrong kind, while loose or dropping ones treat it as absent. Later tests build
// on the earlier rules: points and seats reuse truncation, and the view at the end applies the
// keyed reads to a whole state. Tests share no state and can run in any order.
Json parsed(const char* text) { return Json::parse(text); }

struct NumberCase {
    const char* json;
    std::optional<std::int64_t> expected;
};

TEST(RoomReaderTest, NumbersTruncateTowardZero)
{
    // Truncation drops the fraction, so -3.7 gives -3 where flooring would give -4. JSON null is
    // no error but an absent number, and both ends of the 64-bit range must come through exactly.
    const NumberCase cases[] = {
        {"null", std::nullopt},
        {"0", 0},
        {"7", 7},
        {"-7", -7},
        {"3.7", 3},
        {"-3.7", -3},
        {"-0.5", 0},
        {"9223372036854775807", INT64_C(9223372036854775807)},
        {"-9223372036854775808", INT64_MIN},
        {"1e18", INT64_C(1000000000000000000)},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(truncatedNumber(parsed(c.json)), c.expected) << c.json;
}

TEST(RoomReaderTest, WrongKindsAndNumbersBeyondSixtyFourBitsAreMalformed)
{
    // 9223372036854775808 is one above the largest signed 64-bit value, and 9.3e18 lies just past
    // it as a floating number. Both must throw, because converting them would wrap or be
    // undefined.
    for (const char* json : {"\"3\"", "true", "[1]", "{}", "9223372036854775808", "18446744073709551615", "1e19",
                             "-1e19", "9.3e18"}) {
        EXPECT_THROW((void)truncatedNumber(parsed(json)), FormatError) << json;
    }
}

TEST(RoomReaderTest, KeyedNumbersReadAbsentAndNullAsNothing)
{
    const Json state = parsed(R"({"turn": 1.9, "winner": null, "v": "2"})");
    EXPECT_EQ(roomNumber(state, "turn"), 1);
    EXPECT_EQ(roomNumber(state, "winner"), std::nullopt);
    // The key is absent here, so the result is the fallback argument and not a stored value.
    EXPECT_EQ(roomNumberOr(state, "draw_offer", 1), 1);
    EXPECT_THROW((void)roomNumber(state, "v"), FormatError);
    // A state that is no map has no keys.
    EXPECT_EQ(roomNumber(parsed("[1, 2]"), "turn"), std::nullopt);
}

TEST(RoomReaderTest, TextsAndTheirComparison)
{
    const Json state = parsed(R"({"status": "won", "reason": 3})");
    EXPECT_EQ(roomText(state, "status"), "won");
    EXPECT_EQ(roomText(state, "missing"), std::nullopt);
    EXPECT_THROW((void)roomText(state, "reason"), FormatError);
    EXPECT_TRUE(roomTextIs(state, "status", "won"));
    EXPECT_FALSE(roomTextIs(state, "status", "playing"));
    EXPECT_FALSE(roomTextIs(state, "reason", "3")); // no error: only the text counts
}

TEST(RoomReaderTest, ListsAndFlagsIgnoreOtherShapes)
{
    // In the flag list only a JSON true counts. The 1, the "true" and the null still keep their
    // places as false, so a flag's index stays that of its entry.
    const Json state = parsed(R"({"board": {"a": 1}, "rematch": [true, false, 1, "true", null], "seat_stones": []})");
    EXPECT_EQ(roomList(state, "board"), nullptr);
    // A fatal assertion, because the next line dereferences the pointer. An empty list is not
    // null, unlike the map under "board".
    ASSERT_NE(roomList(state, "seat_stones"), nullptr);
    EXPECT_TRUE(roomList(state, "seat_stones")->empty());
    EXPECT_EQ(roomFlags(state, "rematch"), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(roomFlags(state, "board").empty());
}

TEST(RoomReaderTest, StonesReadFromNamesAndNumbers)
{
    // 1 is black, 2 is white and 0 is no stone; nothing here throws. Names are case-sensitive, and
    // a number must be whole: 1.0 is black, but 1.5 is 0 and not truncated to 1.
    const std::pair<const char*, int> cases[] = {
        {"\"black\"", 1}, {"\"b\"", 1}, {"1", 1},   {"1.0", 1},       {"\"white\"", 2}, {"\"w\"", 2},
        {"2", 2},         {"0", 0},     {"3", 0},   {"1.5", 0},       {"\"Black\"", 0}, {"\"red\"", 0},
        {"null", 0},      {"true", 0},  {"[1]", 0}, {"{\"b\": 1}", 0},
    };
    for (const auto& [json, disc] : cases) EXPECT_EQ(discOf(parsed(json)), disc) << json;
}

struct PointCase {
    const char* json;
    std::optional<int> expected;
};

TEST(RoomReaderTest, PointsOnASixBySevenBoard)
{
    // A point is row * 7 + col, so row 5, col 6 gives 41 and row 2.9, col 1 gives 2 * 7 + 1 = 15.
    // Column 7 has to be refused by itself, since 0 * 7 + 7 would pass for row 1, col 0. A bare
    // number is taken as the index, and 1e300 yields nothing where truncatedNumber would throw.
    const PointCase cases[] = {
        {R"({"row": 0, "col": 0})", 0},
        {R"({"row": 5, "col": 6})", 41},
        {R"({"row": 2.9, "col": 1})", 15},
        {R"({"row": 6, "col": 0})", std::nullopt},
        {R"({"row": 0, "col": 7})", std::nullopt},
        {R"({"row": -1, "col": 0})", std::nullopt},
        {R"({"row": 1})", std::nullopt},
        {R"({"row": null, "col": 1})", std::nullopt},
        {"41", 41},
        {"42", std::nullopt},
        {"-1", std::nullopt},
        {"3.7", 3},
        {"1e300", std::nullopt},
        {"\"3\"", std::nullopt},
        {"[3]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const PointCase& c : cases) EXPECT_EQ(pointOf(parsed(c.json), 6, 7), c.expected) << c.json;
}

TEST(RoomReaderTest, PointMapWithANonNumberIsMalformed)
{
    EXPECT_THROW((void)pointOf(parsed(R"({"row": "1", "col": 0})"), 6, 7), FormatError);
    EXPECT_THROW((void)pointOf(parsed(R"({"row": 1, "col": true})"), 6, 7), FormatError);
    const Json state = parsed(R"({"list": [{"row": "1", "col": 0}, 3, {"row": 1, "col": [2]}, {"row": 1, "col": 2}]})");
    // One malformed map fails the whole list, although 3 and the last entry are readable.
    EXPECT_THROW((void)roomPoints(state, "list", 6, 7), FormatError);
    EXPECT_THROW((void)roomPointSet(state, "list", 6, 7), FormatError);
}

TEST(RoomReaderTest, ADroppingReaderTakesAPointMapWithANonNumberAsNoPoint)
{
    EXPECT_EQ(pointOf(parsed(R"({"row": "1", "col": 0})"), 6, 7, BadPoint::drop), std::nullopt);
    EXPECT_EQ(pointOf(parsed(R"({"row": 1, "col": 2})"), 6, 7, BadPoint::drop), 9);
    const Json state = parsed(R"({"list": [{"row": "1", "col": 0}, 3, {"row": 1, "col": [2]}, {"row": 1, "col": 2}]})");
    // The two bad maps vanish and the rest keep their order: 3, then 1 * 7 + 2 = 9.
    EXPECT_EQ(roomPoints(state, "list", 6, 7, BadPoint::drop), (std::vector<int>{3, 9}));
    EXPECT_EQ(roomPointSet(state, "list", 6, 7, BadPoint::drop), (std::vector<int>{3, 9}));
}

TEST(RoomReaderTest, PointListsKeepTheReadableOnesInOrder)
{
    // 99 is off the board and "x" is neither number nor map, so both are skipped without an error
    // even in the default mode.
    const Json state = parsed(R"({"winning_line": [41, {"row": 0, "col": 1}, 99, "x", 34], "last": 3})");
    EXPECT_EQ(roomPoints(state, "winning_line", 6, 7), (std::vector<int>{41, 1, 34}));
    EXPECT_TRUE(roomPoints(state, "last", 6, 7).empty());
    EXPECT_TRUE(roomPoints(state, "choices", 6, 7).empty());
}

TEST(RoomReaderTest, LooseNumbersReadMalformedValuesAsAbsent)
{
    const Json state = parsed(R"({"a": 2.9, "b": "2", "c": 1e19, "d": null, "e": [1]})");
    EXPECT_EQ(roomNumberOrNone(state, "a"), 2);
    for (const char* key : {"b", "c", "d", "e", "missing"}) EXPECT_EQ(roomNumberOrNone(state, key), std::nullopt) << key;
    // truncatedNumber throws for this same value.
    EXPECT_EQ(numberAsInt64(parsed("-1e19")), std::nullopt);
}

TEST(RoomReaderTest, PointSetsKeepTheFirstOccurrenceAndTellAbsentFromEmpty)
{
    // The map at row 4, col 6 is 4 * 7 + 6 = 34, so it repeats the bare 34: duplicates are found
    // by point, not by spelling.
    const Json state = parsed(R"({"choices": [41, 34, 41, "x", {"row": 4, "col": 6}], "none": [], "bad": 5})");
    EXPECT_EQ(roomPointSet(state, "choices", 6, 7), (std::vector<int>{41, 34}));
    EXPECT_EQ(roomPointSet(state, "none", 6, 7), std::vector<int>{});
    // A value that is no list counts as absent, whereas roomPoints gives an empty list for it.
    EXPECT_EQ(roomPointSet(state, "bad", 6, 7), std::nullopt);
    EXPECT_EQ(roomPointSet(state, "missing", 6, 7), std::nullopt);
}

struct SeatCase {
    const char* json;
    std::array<int, 2> stones;
};

TEST(RoomReaderTest, SeatStonesFromTheListOrTheSeatThatMovesFirst)
{
    // The array is indexed by seat and holds that seat's stone. A list of exactly two set stones
    // wins, even if both are equal; otherwise "white_seat" names the seat that gets 1. A
    // "white_seat" of 2 is not clamped to seat 1 but gives the default order.
    const SeatCase cases[] = {
        {"{}", {1, 2}},
        {R"({"seat_stones": ["white", "black"]})", {2, 1}},
        {R"({"seat_stones": ["b", "b"]})", {1, 1}},
        {R"({"seat_stones": [1, 0], "white_seat": 1})", {2, 1}},
        {R"({"seat_stones": ["w", "black", "b"]})", {1, 2}},
        {R"({"white_seat": 1})", {2, 1}},
        {R"({"white_seat": 1.5})", {2, 1}},
        {R"({"white_seat": 0})", {1, 2}},
        {R"({"white_seat": 2})", {1, 2}},
        {R"({"seat_stones": ["w", "b"], "white_seat": "x"})", {2, 1}},
    };
    for (const SeatCase& c : cases) EXPECT_EQ(roomSeatStones(parsed(c.json)), c.stones) << c.json;
    // The same kind of bad "white_seat" passed in the last case above because the stones had
    // already decided; here it has to be read.
    EXPECT_THROW((void)roomSeatStones(parsed(R"({"white_seat": "1"})")), FormatError);
    // A game whose first colour is White (2).
    EXPECT_EQ(seatStonesFor(1, 2), (std::array<int, 2>{1, 2}));
    // With no seat given, seat 0 takes the first colour.
    EXPECT_EQ(seatStonesFor(std::nullopt, 2), (std::array<int, 2>{2, 1}));
    // Out-of-range seats clamp to the nearer of 0 and 1.
    EXPECT_EQ(seatIndex(-1), 0);
    EXPECT_EQ(seatIndex(5), 1);
}

TEST(RoomReaderTest, TheSeatThatMovesFirstFollowsTheStonesBeforeWhiteSeat)
{
    // Each state goes through both readers, so the cases show where they disagree.
    struct FirstCase {
        const char* json;
        int byWhiteSeat;
        int byStones;
    };
    // By stones, the first seat is the one holding black: ["white", "black"] gives 1. Equal stones
    // can't tell the seats apart, so they fall back here although roomSeatStones accepts them. A
    // text in "white_seat" reads as seat 0 without throwing.
    const FirstCase cases[] = {
        {"{}", 0, 0},
        {R"({"white_seat": 1})", 1, 1},
        // A swap: the stones changed hands, "white_seat" still names the seat that opened.
        {R"({"seat_stones": ["white", "black"], "white_seat": 0})", 0, 1},
        {R"({"seat_stones": ["b", "w"], "white_seat": 1})", 1, 0},
        // Stones that are not two set and different ones fall back to "white_seat".
        {R"({"seat_stones": ["b", "b"], "white_seat": 1})", 1, 1},
        {R"({"seat_stones": ["w"], "white_seat": 1})", 1, 1},
        {R"({"seat_stones": ["w", "b"], "white_seat": "x"})", 0, 1},
    };
    for (const FirstCase& c : cases) {
        EXPECT_EQ(roomFirstSeat(parsed(c.json)), c.byWhiteSeat) << c.json;
        EXPECT_EQ(roomFirstSeatByStones(parsed(c.json)), c.byStones) << c.json;
    }
}

TEST(RoomReaderTest, CommonGettersReadOnDemandAndRefuseWrongKinds)
{
    const Json empty = parsed("{}");
    const RoomStateView none(empty);
    EXPECT_FALSE(none.playing());
    EXPECT_FALSE(none.draw());
    EXPECT_EQ(none.turnSeat(), 0);
    EXPECT_EQ(none.version(), 1);
    EXPECT_EQ(none.winnerSeat(), std::nullopt);
    EXPECT_EQ(none.reason(), std::nullopt);
    EXPECT_EQ(none.drawOffer(), std::nullopt);

    const Json state = parsed(R"({"status": "draw", "turn": 1.2, "winner": 0, "reason": "agreement", "v": 2,
                                  "draw_offer": 1})");
    const RoomStateView full(state);
    EXPECT_TRUE(full.draw());
    EXPECT_EQ(full.turnSeat(), 1);
    // Seat 0 as winner must stay distinct from no winner.
    EXPECT_EQ(full.winnerSeat(), 0);
    EXPECT_EQ(full.reason(), "agreement");
    EXPECT_EQ(full.version(), 2);
    EXPECT_EQ(full.drawOffer(), 1);

    const Json bad = parsed(R"({"turn": "1", "winner": [], "reason": 3, "v": true, "draw_offer": {}})");
    // Building the view must succeed on this state; each getter throws only when its own value is
    // read.
    const RoomStateView broken(bad);
    EXPECT_THROW((void)broken.turnSeat(), FormatError);
    EXPECT_THROW((void)broken.winnerSeat(), FormatError);
    EXPECT_THROW((void)broken.reason(), FormatError);
    EXPECT_THROW((void)broken.version(), FormatError);
    EXPECT_THROW((void)broken.drawOffer(), FormatError);
}

} // namespace
} // namespace kavo::games
