// A room position's signature: values by their text, arrays by their length, absent ones alike.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "games/cards/cards_signature.h"

namespace kavo::cards {
namespace {

std::string signOf(const Json& position, bool nullIsAbsent = false)
{
    return CardsSignature(position, nullIsAbsent).values({"turn", "phase"}).length("hand").text();
}

TEST(CardsSignature, ValuesByTheirTextArraysByTheirLengthAndAbsentOnesAsTilde)
{
    EXPECT_EQ(signOf(Json{{"turn", 2}, {"phase", "play"}, {"hand", {4, 9, 12}}}), "2|\"play\"|3");
    EXPECT_EQ(signOf(Json{{"turn", nullptr}, {"hand", 5}}), "null|~|~");
    EXPECT_EQ(signOf(Json::array()), "~|~|~");
    EXPECT_EQ(CardsSignature(Json::object()).add("x").add("y").text(), "x|y");
}

TEST(CardsSignature, ANullSignsAsAbsentOnlyWhenAsked)
{
    const Json position{{"turn", nullptr}, {"hand", nullptr}};
    EXPECT_NE(signOf(position), signOf(Json::object()));
    EXPECT_EQ(signOf(position, true), signOf(Json::object(), true));
    EXPECT_EQ(CardsSignature(position, true).member("turn"), nullptr);
    ASSERT_NE(CardsSignature(position).member("turn"), nullptr);
}

} // namespace
} // namespace kavo::cards
