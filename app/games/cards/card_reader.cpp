// Lenient readers of card-table room positions.
#include "games/cards/card_reader.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "games/core/room_reader.h"

namespace kavo::cards::reader {

const Json& member(const Json& map, std::string_view key) { return games::memberOrNull(map, key); }

const Json& element(const Json& list, std::size_t i) { return games::elementOrNull(list, i); }

std::optional<std::int64_t> int64Of(const Json& value)
{
    return games::numberAsInt64(value);
}

std::optional<int> intOf(const Json& value)
{
    const auto wide = int64Of(value);
    // The range is tested on the 64-bit value before the cast: 2147483648 reads as none and does
    // not wrap to a negative number.
    if (!wide || *wide < INT_MIN || *wide > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*wide);
}

std::optional<int> seatOf(const Json& value)
{
    return seatOf(value, 3);
}

std::optional<int> seatOf(const Json& value, int seats)
{
    const auto seat = intOf(value);
    if (!seat || *seat < 0 || *seat >= seats)
        return std::nullopt;
    return seat;
}

// Items that intOf refuses are left out and the rest close up, so a position in the result need
// not be the position in the list.
std::vector<int> intsOf(const Json& value)
{
    std::vector<int> out;
    if (!value.is_array())
        return out;
    for (const auto& item : value)
        if (const auto number = intOf(item))
            out.push_back(*number);
    return out;
}

std::optional<std::array<int, 3>> ints3Of(const Json& value)
{
    // The count is taken after intsOf has dropped what is no number.
    const auto ints = intsOf(value);
    if (ints.size() != 3)
        return std::nullopt;
    return std::array<int, 3>{ints[0], ints[1], ints[2]};
}

std::array<bool, 3> bools3Of(const Json& value)
{
    return boolsOf<3>(value);
}

std::optional<std::string> textOf(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

std::string textOrDump(const Json& value) { return games::textOrDump(value); }

bool isTrue(const Json& value) { return games::flagOf(value); }

std::vector<int> idsOf(const Json& value, int last)
{
    std::vector<int> ids;
    // Bad ids fall out one by one: with last = 53, the list 3, 54, -1, 7 reads as 3, 7.
    for (const int id : intsOf(value))
        if (id >= 0 && id <= last)
            ids.push_back(id);
    return ids;
}

std::optional<std::vector<TrickItem>> trickItemsOf(const Json& value, int lastId)
{
    if (!value.is_array())
        return std::nullopt;
    std::vector<TrickItem> items;
    for (const auto& item : value) {
        // The seat is read with intOf and not seatOf, so it is not held to the seats of a table
        // here; a caller that indexes by it must check the range.
        const auto seat = intOf(member(item, "seat"));
        if (!item.is_object() || !seat)
            continue;
        const Json& cards = member(item, "cards");
        // A missing list of cards becomes none, which means a pass, while an empty list stays an
        // empty list. The pointer to item leads into value, so value has to outlive the returned
        // items.
        items.push_back({*seat, cards.is_array() ? std::optional<std::vector<int>>(idsOf(cards, lastId)) : std::nullopt,
                         &item});
    }
    return items;
}

bool isListOf(const Json& value, std::size_t n)
{
    return value.is_array() && value.size() == n;
}

std::optional<std::vector<std::vector<int>>> hintIdsOf(const Json& value, int lastId)
{
    if (!value.is_array())
        return std::nullopt;
    std::vector<std::vector<int>> hints;
    for (const auto& hint : value) {
        const auto ids = intsOf(hint);
        // One id out of range drops the hint whole, unlike idsOf. An empty hint passes all_of and
        // is kept as an empty list.
        if (std::all_of(ids.begin(), ids.end(), [lastId](int id) { return id >= 0 && id <= lastId; }))
            hints.push_back(ids);
    }
    return hints;
}

} // namespace kavo::cards::reader
