// Lookup in the shipped table of opening values.
#include "games/connect4/connect4_opening_book.h"

#include <algorithm>

#include "games/connect4/connect4_opening_book_data.h"
#include "games/connect4/connect4_search.h"

namespace kavo::connect4 {

// Turns a table entry's signed disc number into a search score and back, and finds entries by key.
// A result of +9 becomes the win score minus 9, so earlier wins score higher.
int connect4BookScore(std::int8_t result) noexcept
{
    if (result > 0) return kConnect4WinScore - result;
    if (result < 0) return -(kConnect4WinScore + result);
    return 0;
}

std::int8_t connect4BookResult(int score) noexcept
{
    if (score > kConnect4Decided) return static_cast<std::int8_t>(kConnect4WinScore - score);
    if (score < -kConnect4Decided) return static_cast<std::int8_t>(-(kConnect4WinScore + score));
    return 0;
}

std::optional<int> Connect4BookTable::score(std::uint64_t key) const
{
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), key,
                                        [](const Connect4BookEntry& entry, std::uint64_t k) { return entry.key < k; });
    // lower_bound stops at the first key not below the wanted one, which may belong to another
    // position, so equality is tested before the result is used.
    if (found == entries_.end() || found->key != key) return std::nullopt;
    return connect4BookScore(found->result);
}

const Connect4BookTable& connect4ShippedBook() noexcept
{
    static const Connect4BookTable table(kConnect4BookDiscs, kConnect4BookRows, connect4BookEntries());
    return table;
}

} // namespace kavo::connect4
