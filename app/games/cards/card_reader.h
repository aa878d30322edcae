// Lenient readers of card-table room positions: an absent value or one of another kind reads as a default.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace kavo::cards::reader {

// The member of a map, or null when the value is no map or lacks it.
[[nodiscard]] const Json& member(const Json& map, std::string_view key);
// Element i of a list, or null.
[[nodiscard]] const Json& element(const Json& list, std::size_t i);
// A number truncated toward zero; none for another kind or a number outside 64 bits.
[[nodiscard]] std::optional<std::int64_t> int64Of(const Json& value);
// As int64Of, and none as well for a number outside the int range.
[[nodiscard]] std::optional<int> intOf(const Json& value);
// A seat 0..2; any other number or kind reads as none.
[[nodiscard]] std::optional<int> seatOf(const Json& value);
// A seat 0..seats - 1 of a table of that many seats; any other number or kind reads as none.
[[nodiscard]] std::optional<int> seatOf(const Json& value, int seats);
// The numbers of a list truncated to ints, other items skipped; empty for anything but a list.
[[nodiscard]] std::vector<int> intsOf(const Json& value);
// The numbers of a list of exactly three numbers; none otherwise.
[[nodiscard]] std::optional<std::array<int, 3>> ints3Of(const Json& value);
// Entry i is true only when item i of the list is the boolean true.
[[nodiscard]] std::array<bool, 3> bools3Of(const Json& value);
// As bools3Of for a table of N seats.
template <std::size_t N>
[[nodiscard]] std::array<bool, N> boolsOf(const Json& value);
// A text, none for null or any other kind.
[[nodiscard]] std::optional<std::string> textOf(const Json& value);
// A text as it is, anything else in its JSON form ("null" when absent).
[[nodiscard]] std::string textOrDump(const Json& value);
// True only for the boolean true.
[[nodiscard]] bool isTrue(const Json& value);
// The ids of the list within first..last, order kept.
[[nodiscard]] std::vector<int> idsOf(const Json& value, int last);

// One item of a round list as every table reads it: its seat, its cards (none for a pass, ids within
// 0..lastId) and the item itself for the game's own reading of the play.
struct TrickItem {
    int seat = 0;
    std::optional<std::vector<int>> cards;
    const Json* item = nullptr;
};

// The items of the list that are maps with a number "seat", in order; none when the value is no list.
[[nodiscard]] std::optional<std::vector<TrickItem>> trickItemsOf(const Json& value, int lastId);

// The round's entries {seat, cards, play}: one per item of the list, the play read by playOf(item); without
// a list, the entry of the last play alone (none gives an empty round).
template <class Entry, class PlayOf>
[[nodiscard]] std::vector<Entry> trickListOf(const Json& value, int lastId, const std::optional<Entry>& fromLast,
                                             PlayOf playOf)
{
    std::vector<Entry> trick;
    const auto items = trickItemsOf(value, lastId);
    if (!items) {
        if (fromLast)
            trick.push_back(*fromLast);
        return trick;
    }
    for (const TrickItem& item : *items)
        trick.push_back(Entry{item.seat, item.cards, playOf(*item.item)});
    return trick;
}

// True for a list of exactly n items.
[[nodiscard]] bool isListOf(const Json& value, std::size_t n);

// The card ids of each of N seats: item i of the list read by read(item), null for a seat it lacks.
template <std::size_t N, class Read>
[[nodiscard]] std::array<std::vector<int>, N> seatIdsOf(const Json& value, Read read)
{
    std::array<std::vector<int>, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = read(element(value, i));
    return out;
}

// As seatIdsOf for a list of exactly N items; none for anything else.
template <std::size_t N, class Read>
[[nodiscard]] std::optional<std::array<std::vector<int>, N>> exactSeatIdsOf(const Json& value, Read read)
{
    if (!isListOf(value, N))
        return std::nullopt;
    return seatIdsOf<N>(value, read);
}

// The hints of a position, each a list of card ids; none without a list. A hint naming a card outside
// 0..lastId is dropped whole rather than played in part.
[[nodiscard]] std::optional<std::vector<std::vector<int>>> hintIdsOf(const Json& value, int lastId);

template <std::size_t N>
std::array<bool, N> boolsOf(const Json& value)
{
    std::array<bool, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = isTrue(element(value, i));
    return out;
}

} // namespace kavo::cards::reader
