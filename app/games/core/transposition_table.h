// The transposition table of the game searches: one slot per key index, allocated once, with bound flags.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

namespace kavo::games {

// What a stored score says: the exact value, at least it (a beta cut-off), or at most it (all moves failed
// low). none marks an empty slot.
enum class BoundFlag : std::uint8_t { none, exact, lower, upper };

// The flag of a search result best found with the window (alpha, beta).
[[nodiscard]] constexpr BoundFlag boundFlagOf(int best, int alpha, int beta) noexcept
{
    return best <= alpha ? BoundFlag::upper : best >= beta ? BoundFlag::lower : BoundFlag::exact;
}

// How store treats a slot that already holds another position.
enum class TableReplace : std::uint8_t {
    always,        // the newest result wins: it belongs to the part of the tree being searched now
    deeperOrEqual, // a result of a shallower search never overwrites a deeper one
};

// A table of 2^n entries indexed by the key's low bits; a slot remembers the full key so a probe can tell
// its own position from another with the same index. Keys must spread over their low bits (Zobrist keys
// do; a game with structured keys mixes them first). Payload is the game's extra, usually its best move:
// plain data whose zero bytes are its empty value.
template <class Payload>
class TranspositionTable final {
    static_assert(std::is_trivially_copyable_v<Payload>);

public:
    struct Entry {
        std::uint64_t key;
        std::int32_t score;
        std::int16_t depth;
        BoundFlag flag;
        Payload payload;
    };

    // entryCount is rounded up to a power of two.
    explicit TranspositionTable(std::size_t entryCount, TableReplace replace = TableReplace::always)
        : mask_(std::bit_ceil(entryCount < 1 ? std::size_t{1} : entryCount) - 1),
          entries_(new Entry[mask_ + 1]), replace_(replace)
    {
        clear();
    }

    // The entry stored for key, or nullptr.
    [[nodiscard]] const Entry* probe(std::uint64_t key) const noexcept
    {
        const Entry& entry = entries_[key & mask_];
        return entry.key == key && entry.flag != BoundFlag::none ? &entry : nullptr;
    }

    void store(std::uint64_t key, int depth, int score, BoundFlag flag, Payload payload) noexcept
    {
        Entry& entry = entries_[key & mask_];
        if (replace_ == TableReplace::deeperOrEqual && entry.flag != BoundFlag::none && entry.key != key &&
            entry.depth > depth) {
            return;
        }
        entry = Entry{key, static_cast<std::int32_t>(score), static_cast<std::int16_t>(depth), flag, payload};
    }

    // Zero bytes make an empty slot (flag none); one memset is far quicker than assigning each entry, and
    // a table is cleared for every new game, or made afresh for every move by a search that keeps none.
    void clear() noexcept { std::memset(static_cast<void*>(entries_.get()), 0, (mask_ + 1) * sizeof(Entry)); }

    [[nodiscard]] std::size_t size() const noexcept { return mask_ + 1; }

private:
    std::size_t mask_;
    std::unique_ptr<Entry[]> entries_;
    TableReplace replace_;
};

// The stored score when it settles a node searched to depth with the window (alpha, beta): the entry is at
// least as deep and its flag allows the cut. Scores that depend on the distance from the root (mates) must
// be brought to this node's distance before.
template <class Entry>
[[nodiscard]] constexpr std::optional<int> cutoffScore(const Entry& entry, int depth, int alpha, int beta) noexcept
{
    if (entry.depth < depth) return std::nullopt;
    switch (entry.flag) {
    case BoundFlag::exact: return entry.score;
    case BoundFlag::lower: if (entry.score >= beta) return entry.score; break;
    case BoundFlag::upper: if (entry.score <= alpha) return entry.score; break;
    case BoundFlag::none: break;
    }
    return std::nullopt;
}

} // namespace kavo::games
