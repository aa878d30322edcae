// Deep snapshots, deep equality and loose booleans.
#include "model/json_values.h"

#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace kavo;

// {"k0":0,...} with count members in ascending or descending order, the member at changed holding -1.
Json wideMap(int count, bool descending, int changed = -1)
{
    // Starts as an object, since a default Json is null and would stay null for a count of zero.
    Json map = Json::object();
    for (int i = 0; i < count; ++i) {
        // Descending order for 40 members runs from k39 down to k0, with the same key and value
        // pairs as the ascending map.
        const int k = descending ? count - 1 - i : i;
        map["k" + std::to_string(k)] = k == changed ? -1 : k;
    }
    return map;
}

TEST(JsonValues, SameJsonValueFollowsNumberAndNestingRules)
{
    const double nan = std::nan("");
    // One key is replaced and its value 7 kept. The map still has 40 members, so comparing sizes
    // cannot tell it from the original; the key lookup has to.
    Json renamed = wideMap(40, false);
    renamed.erase("k7");
    renamed["other"] = 7;
    // Member order is ignored in maps but counts in lists, at every depth. Numbers compare by
    // value across integer and real types, so 1 equals 1.0, but a number never equals its text.
    // NaN counts as the same as NaN, unlike with the == operator on doubles, so a snapshot holding
    // one still equals itself.
    struct Case {
        const char* what;
        Json a;
        Json b;
        bool same;
    } cases[] = {
        {"maps in another order", Json::parse(R"({"a":1,"b":[1,{"c":2,"d":3}]})"),
         Json::parse(R"({"b":[1,{"d":3,"c":2}],"a":1})"), true},
        {"lists in another order", Json::parse("[1,2]"), Json::parse("[2,1]"), false},
        {"int and real", 1, 1.0, true},
        {"signed and unsigned", Json(std::int64_t{5}), Json(std::uint64_t{5}), true},
        {"number and text", 1, "1", false},
        {"list and map", Json::array(), Json::object(), false},
        {"different sizes", Json::parse(R"({"a":1})"), Json::parse(R"({"a":1,"b":2})"), false},
        {"missing key", Json::parse(R"({"a":1})"), Json::parse(R"({"b":1})"), false},
        {"nested difference", Json::parse(R"([[1,[2]]])"), Json::parse(R"([[1,[3]]])"), false},
        {"nested int and real", Json::parse(R"({"x":[1]})"), Json::parse(R"({"x":[1.0]})"), true},
        {"nulls", nullptr, nullptr, true},
        {"null and false", nullptr, false, false},
        {"same NaN", nan, nan, true},
        {"texts", "a", "a", true},
        {"wide maps in another order", wideMap(40, false), wideMap(40, true), true},
        {"wide maps with one value changed", wideMap(40, false), wideMap(40, true, 20), false},
        {"wide maps with one key renamed", wideMap(40, true), renamed, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameJsonValue(c.a, c.b), c.same) << c.what;
        // Swapping the sides catches a comparison that walks the keys of one map only. {"a":1}
        // would then seem equal to {"a":1,"b":2} from the left and different from the right.
        EXPECT_EQ(sameJsonValue(c.b, c.a), c.same) << c.what << " (swapped)";
    }
}

TEST(JsonValues, JsonBoolIsLoose)
{
    // Numbers must equal 1 and text must be one of three spellings.
    for (const Json& yes : {Json(true), Json(1), Json(1.0), Json("1"), Json("true"), Json("TRUE")})
        EXPECT_TRUE(jsonBool(yes)) << yes.dump();
    // Everything else reads as false without an exception: 2 and a filled list are not true, and
    // neither is "True", because the text is not compared without regard to case.
    for (const Json& no : {Json(false), Json(0), Json(2), Json("True"), Json("yes"), Json(), Json::array({1}),
                           Json::object(), Json("0")})
        EXPECT_FALSE(jsonBool(no)) << no.dump();
}

TEST(JsonValues, ImmutableCopyIsDeepAndConst)
{
    Json source = Json::parse(R"({"list":[1,{"deep":true}]})");
    const FrozenJson frozen = immutableJsonValue(source);
    // Changes the source two levels down. A copy that shared its nested values would show false in
    // the next check.
    source["list"][1]["deep"] = false;
    EXPECT_TRUE((*frozen)["list"][1]["deep"].get<bool>());
    // Compares the whole snapshot with a newly parsed value, so a change anywhere else in it would
    // show as well.
    EXPECT_TRUE(sameJsonValue(*frozen, Json::parse(R"({"list":[1,{"deep":true}]})")));
    // Every level is reached through const, so a change does not compile.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(*frozen)>>);
    static_assert(std::is_const_v<std::remove_reference_t<decltype((*frozen)["list"][1])>>);
}
