// Readers for the match-3 JSON forms.
#include "games/match3/match3_json.h"

#include "base/errors.h"
#include "games/core/room_reader.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace kavo::match3::detail {

namespace {

// Looks up members of parsed JSON and turns them into numbers, texts, flags, lists and objects.
// The keyed readers go through member, so a missing key and a JSON null count as the same absence:
// the required readers throw on it, the optional ones return nothing. Numbers are converted by
// truncatedNumber, and the errors begin with the name of the value at fault.
[[noreturn]] void wrongKind(std::string_view what, std::string_view expected)
{
    throw FormatError(std::string(what) + " must be " + std::string(expected));
}

} // namespace

// The pointer leads into the object given, so it is valid only while that object lives unchanged.
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

std::int64_t truncatedNumber(const Json& value, std::string_view what)
{
    if (const auto n = games::numberAsInt64(value)) return *n;
    // numberAsInt64 gives nothing both for a non-number and for a number it cannot hold; this test
    // separates the two messages.
    if (value.is_number()) throw FormatError(std::string(what) + " is out of range");
    wrongKind(what, "a number");
}

std::optional<std::int64_t> optionalNumber(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (value == nullptr) return std::nullopt;
    return truncatedNumber(*value, key);
}

std::int64_t requiredNumber(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (value == nullptr) wrongKind(key, "a number");
    return truncatedNumber(*value, key);
}

int requiredInt(const Json& object, std::string_view key)
{
    const std::int64_t n = requiredNumber(object, key);
    // The cut toward zero comes first: 2147483647.9 has become 2147483647 and passes, while
    // 2147483648 is refused instead of being narrowed by the cast.
    if (n < INT_MIN || n > INT_MAX) throw FormatError(std::string(key) + " is out of range");
    return static_cast<int>(n);
}

std::optional<std::string> optionalText(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) wrongKind(key, "a text");
    return value->get<std::string>();
}

// A wrong kind is not an error here, unlike in the other readers: 1 or the text "true" gives
// false.
bool trueFlag(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

const Json* optionalList(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (value != nullptr && !value->is_array()) wrongKind(key, "a list");
    return value;
}

const Json* optionalObject(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (value != nullptr && !value->is_object()) wrongKind(key, "an object");
    return value;
}

} // namespace kavo::match3::detail
