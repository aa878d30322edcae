// The card kit of the card tables: a stable merge sort driven by a compare function, and rank labels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kavo::cards {

// Sorts in place with a bottom-up merge sort; compare(a, b) < 0 puts a first. An item of the later run
// goes first only when compare(later, earlier) < 0, so items that compare equal keep their order.
template <class T, class Compare>
void ddzStableSort(std::vector<T>& list, Compare compare)
{
    const std::size_t n = list.size();
    if (n < 2)
        return;
    std::vector<T> copy = list;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t start = 0; start < n; start += 2 * width) {
            const std::size_t mid = std::min(start + width, n);
            const std::size_t end = std::min(start + 2 * width, n);
            std::size_t left = start;
            std::size_t right = mid;
            std::size_t out = start;
            while (left < mid && right < end) {
                if (compare(copy[right], copy[left]) < 0)
                    list[out++] = copy[right++];
                else
                    list[out++] = copy[left++];
            }
            while (left < mid)
                list[out++] = copy[left++];
            while (right < end)
                list[out++] = copy[right++];
        }
        copy = list;
    }
}

// The key a table recognises a new round entry by: "1:8,9" for a play, "2:-" for a pass.
[[nodiscard]] std::string ddzTrickKey(int seat, const std::optional<std::vector<int>>& cards);

// Whether the ids can be one seat's hand: at most `most` cards and none named twice. A hand beyond that is
// malformed: the candidate searches index per-rank tables by counts of at most four and grow far faster
// than the hand.
[[nodiscard]] bool isDealtHand(const std::vector<int>& ids, std::size_t most);

// 11 "J", 12 "Q", 13 "K", 14 "A", 15 "2"; any other rank its decimal number.
[[nodiscard]] std::string ddzRankLabel(int rank);

} // namespace kavo::cards
