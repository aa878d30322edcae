// Lenient readers of riichi room positions.
#include "games/riichi/riichi_json.h"

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/core/room_reader.h"

namespace kavo::riichi::detail {

const Json& member(const Json& map, std::string_view key) { return games::memberOrNull(map, key); }

std::optional<std::int64_t> intOrNull(const Json& value) { return games::numberAsInt64(value); }

std::int64_t intOr(const Json& value, std::int64_t fallback)
{
    // Also covers a number outside 64 bits, which intOrNull reports as none.
    return intOrNull(value).value_or(fallback);
}

bool flag(const Json& value) { return games::flagOf(value); }

std::string textOf(const Json& value) { return games::textOrDump(value); }

std::optional<std::string> textOrNull(const Json& value, std::string_view what)
{
    // Null is tested before the kind because member gives null for an absent key, which is allowed
    // here.
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw FormatError(std::string(what) + " is not a text");
    return value.get<std::string>();
}

// Items that are not texts are dropped and later ones move up, so ["a", 5, "b"] gives two texts
// and an index no longer matches the source.
std::vector<std::string> texts(const Json& value)
{
    std::vector<std::string> out;
    if (!value.is_array())
        return out;
    for (const auto& item : value)
        if (item.is_string())
            out.push_back(item.get<std::string>());
    return out;
}

// The pointers lead into the given value: it must outlive them and stay unchanged meanwhile, so
// never pass a temporary.
std::vector<const Json*> maps(const Json& value)
{
    std::vector<const Json*> out;
    if (!value.is_array())
        return out;
    for (const auto& item : value)
        if (item.is_object())
            out.push_back(&item);
    return out;
}

const Json& element(const Json& list, std::size_t i) { return games::elementOrNull(list, i); }

// Keeps positions, unlike texts: a list of [25000, 30000] reads as 25000, 30000, 0, 0, and entries
// past the fourth are ignored.
std::array<std::int64_t, 4> ints4(const Json& value)
{
    std::array<std::int64_t, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = intOr(element(value, i));
    return out;
}

std::array<bool, 4> bools4(const Json& value)
{
    std::array<bool, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = flag(element(value, i));
    return out;
}

} // namespace kavo::riichi::detail
