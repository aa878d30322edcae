// Exact values of early positions on the six-row board, computed by the solver ahead of time so the
// opening does not have to be searched to the end while a game waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kavo::connect4 {

// One position of the shipped table: its key and how it ends under perfect play.
struct Connect4BookEntry {
    std::uint64_t key;  // the smaller of the position's key (current + mask) and its mirror image's
    std::int8_t result; // +d: the side to move wins with disc d; -d: it loses to disc d; 0: a draw
};

// Where the search finds the values of positions with a set number of discs.
class Connect4OpeningBook {
public:
    virtual ~Connect4OpeningBook() = default;

    // The number of discs of every position it knows, and the rows of their board.
    [[nodiscard]] virtual int discs() const noexcept = 0;
    [[nodiscard]] virtual int rows() const noexcept = 0;
    // The search score of the position with this key (see Connect4BookEntry::key), or nothing.
    [[nodiscard]] virtual std::optional<int> score(std::uint64_t key) const = 0;
};

// The search score of an entry's result.
[[nodiscard]] int connect4BookScore(std::int8_t result) noexcept;
// The result of a search score; the score must be exact.
[[nodiscard]] std::int8_t connect4BookResult(int score) noexcept;

// A table of entries sorted by key.
class Connect4BookTable final : public Connect4OpeningBook {
public:
    Connect4BookTable(int discs, int rows, std::span<const Connect4BookEntry> entries) noexcept
        : discs_(discs), rows_(rows), entries_(entries)
    {
    }

    [[nodiscard]] int discs() const noexcept override { return discs_; }
    [[nodiscard]] int rows() const noexcept override { return rows_; }
    [[nodiscard]] std::optional<int> score(std::uint64_t key) const override;
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }

private:
    int discs_;
    int rows_;
    std::span<const Connect4BookEntry> entries_;
};

// The table that ships with the game, for the board of six rows.
[[nodiscard]] const Connect4BookTable& connect4ShippedBook() noexcept;

} // namespace kavo::connect4
