// Objects of kavo::Json as parsed: member order, repeated keys, look-ups in wide objects and the member bound.
#include "base/errors.h"
#include "base/json.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kavo::Json;

// {"k0":0,"k1":1,...} with count members, keys in the given order of indexes.
QByteArray wideObject(const std::vector<int>& order)
{
    QByteArray text = "{";
    for (const int i : order) {
        if (text.size() > 1) text += ',';
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return text + '}';
}

std::vector<int> descending(int count)
{
    std::vector<int> order;
    for (int i = count - 1; i >= 0; --i) order.push_back(i);
    return order;
}

std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(JsonObject, ParsedMembersKeepTheirOrderAndRepeatedKeysTheirFirstPlace)
{
    // Narrow and wide objects: a repeated key keeps its first place and takes its last value.
    for (const int count : {3, 40, 5000}) {
        std::vector<int> order = descending(count);
        order.push_back(count / 2);
        QByteArray text = wideObject(order);
        text.insert(text.size() - 1, ",\"k" + QByteArray::number(count / 2) + "\":\"last\"");
        const Json object = kavo::parseJson(text);
        ASSERT_EQ(object.size(), static_cast<std::size_t>(count)) << count;
        const std::vector<std::string> keys = keysOf(object);
        for (int at = 0; at < count; ++at) ASSERT_EQ(keys[at], "k" + std::to_string(count - 1 - at)) << count;
        EXPECT_EQ(object.at("k" + std::to_string(count / 2)), "last") << count;
    }
}

TEST(JsonObject, LooksUpAddsAndErasesMembersOfWideObjects)
{
    Json object = kavo::parseJson(wideObject(descending(1000)));
    for (const int i : {0, 15, 16, 17, 500, 999}) {
        const std::string key = "k" + std::to_string(i);
        ASSERT_TRUE(object.contains(key)) << i;
        EXPECT_EQ(object[key], i);
        EXPECT_EQ(object.at(key.c_str()), i);
        EXPECT_EQ(kavo::jsonMember(object, key.c_str()), &object[key]);
    }
    EXPECT_FALSE(object.contains("k1000"));
    EXPECT_EQ(object.count("missing"), 0u);
    EXPECT_THROW((void)object.at("missing"), Json::out_of_range);

    // Erasing shifts the later members down; every one is still found where it now is.
    EXPECT_EQ(object.erase("k500"), 1u);
    object.erase(object.begin(), std::next(object.begin(), 10));
    EXPECT_EQ(object.size(), 989u);
    EXPECT_FALSE(object.contains("k500"));
    EXPECT_FALSE(object.contains("k995"));
    for (int i = 0; i <= 989; ++i) {
        if (i != 500) {
            ASSERT_EQ(object.at("k" + std::to_string(i)), i) << i;
        }
    }
    object["added"] = true;
    EXPECT_EQ(object.items().begin().key(), "k989");
    EXPECT_EQ(std::prev(object.end()).key(), "added");

    // Copies and cleared objects keep an index of their own members.
    Json copy = object;
    object.clear();
    EXPECT_FALSE(object.contains("k3"));
    object["k3"] = 1;
    EXPECT_EQ(object.size(), 1u);
    EXPECT_EQ(copy.at("k3"), 3);
    EXPECT_EQ(copy.size(), 990u);
}

TEST(JsonObject, ObjectsBuiltInCodeKeepInsertionOrderAndFindEveryMember)
{
    // Narrow and wide: members added by every road of the value go to the end, a key given again keeps
    // its first place, and look-ups by each kind of key find the member where it now is.
    for (const int count : {5, 16, 300}) {
        Json object = Json::object();
        for (int i = count - 1; i >= 0; --i) object["k" + std::to_string(i)] = i;
        object.emplace("k0", "ignored");
        object.update(Json{{"k1", "updated"}, {"new", 1}});
        const Json more{{"tail", 2}, {"k2", "ignored"}};
        object.insert(more.begin(), more.end());
        ASSERT_EQ(object.size(), static_cast<std::size_t>(count + 2)) << count;
        EXPECT_EQ(object.begin().key(), "k" + std::to_string(count - 1)) << count;
        EXPECT_EQ(std::prev(object.end(), 2).key(), "new") << count;
        EXPECT_EQ(object.at("k0"), 0) << count;
        EXPECT_EQ(object.at(std::string_view("k1")), "updated") << count;
        EXPECT_EQ(object.at(std::string("k2")), 2) << count;
        EXPECT_EQ(object.find("tail").value(), 2) << count;

        // Erasing one member by its place and adding it again moves it to the end.
        object.erase(object.find("k" + std::to_string(count - 1)));
        object["k" + std::to_string(count - 1)] = "again";
        EXPECT_EQ(std::prev(object.end()).key(), "k" + std::to_string(count - 1)) << count;
        for (int i = 2; i < count - 1; ++i) ASSERT_EQ(object.at("k" + std::to_string(i)), i) << count << ' ' << i;

        // A moved value keeps finding its members; equal members in another order are another value.
        const Json moved = std::move(object);
        EXPECT_EQ(moved.at("new"), 1) << count;
        Json reordered = Json::object();
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) reordered[it.key()] = it.value();
        EXPECT_NE(reordered, moved) << count;
        EXPECT_EQ(kavo::dumpJson(kavo::parseJson(kavo::dumpJson(moved))), kavo::dumpJson(moved)) << count;
    }
    // A key written twice in a literal keeps its first value, as the ordered type did.
    const Json literal{{"a", 1}, {"b", 2}, {"a", 3}};
    EXPECT_EQ(kavo::dumpJson(literal), R"({"a":1,"b":2})");
}

TEST(JsonObject, ParsingRefusesAnObjectOfMoreMembersThanTheBound)
{
    // The bound parseJson sets: far above any object the program reads.
    const int bound = 100'000;
    std::vector<int> order(bound);
    for (int i = 0; i < bound; ++i) order[i] = i;
    const Json widest = kavo::parseJson(wideObject(order));
    EXPECT_EQ(widest.size(), static_cast<std::size_t>(bound));
    EXPECT_EQ(widest.at("k99999"), 99'999);

    order.push_back(bound);
    EXPECT_THROW((void)kavo::parseJson(wideObject(order)), kavo::FormatError);
    // Repeated keys count: the text writes that many members.
    order.back() = 0;
    EXPECT_THROW((void)kavo::parseJson(wideObject(order)), kavo::FormatError);
    // The bound is per object: colons inside texts and members of nested objects are not counted against it.
    const QByteArray nested = "[" + wideObject(std::vector<int>(order.begin(), order.end() - 1)) + ",{\"a\":\"::::\"}]";
    EXPECT_EQ(kavo::parseJson(nested).size(), 2u);
}

} // namespace
