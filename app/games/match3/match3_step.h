// The read-only records of one match-3 move, wave by wave, for the board animation and the play view.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kavo::match3 {

// A swap as [from, to].
using Match3Move = std::array<int, 2>;

enum class Match3SwapKind { match, combo };

enum class Match3ComboKind { rainbowRainbow, rainbowNormal, rainbowLine, rainbowBomb, lineLine, lineBomb, bombBomb };

// Points a combination adds to its wave; hints rank by the same table.
[[nodiscard]] int match3ComboBonus(Match3ComboKind kind);

struct Match3Group final {
    std::vector<int> cells;
    int color = -1;
    // The tile of the special the group creates and its cell, or -1.
    int special = -1;
    int at = -1;

    friend bool operator==(const Match3Group&, const Match3Group&) = default;
};

struct Match3Activation final {
    int cell = -1;
    int tile = -1;
    std::vector<int> area;
    // The cells of area this firing cleared first.
    std::vector<int> hits;
    // The colour a rainbow took, else -1.
    int color = -1;

    friend bool operator==(const Match3Activation&, const Match3Activation&) = default;
};

struct Match3Combo final {
    Match3ComboKind kind = Match3ComboKind::lineLine;
    int cellA = -1;
    int cellB = -1;
    int color = -1;

    friend bool operator==(const Match3Combo&, const Match3Combo&) = default;
};

struct Match3Fall final {
    int from = -1;
    int to = -1;
    int tile = -1;

    friend bool operator==(const Match3Fall&, const Match3Fall&) = default;
};

struct Match3Spawn final {
    int cell = -1;
    // Where the gem starts its fall (may be negative) and where new gems enter its column segment.
    int fromRow = 0;
    int entryRow = 0;
    int tile = -1;

    friend bool operator==(const Match3Spawn&, const Match3Spawn&) = default;
};

struct Match3Wave final {
    int index = 0;
    std::vector<int> before;
    std::optional<Match3Combo> combo;
    std::map<int, int> transformed;
    std::vector<Match3Group> groups;
    std::vector<Match3Activation> activations;
    std::vector<int> hits;
    std::vector<int> hitTiles;
    std::vector<int> iceHits;
    std::vector<int> jellyHits;
    std::int64_t score = 0;
    std::vector<int> cleared;
    std::vector<int> jellyAfter;
    std::vector<int> iceAfter;
    std::vector<Match3Fall> falls;
    std::vector<Match3Spawn> spawns;
    std::vector<int> after;

    [[nodiscard]] int multiplier() const { return index + 1 < 5 ? index + 1 : 5; }

    friend bool operator==(const Match3Wave&, const Match3Wave&) = default;
};

struct Match3Step final {
    int from = -1;
    int to = -1;
    Match3SwapKind kind = Match3SwapKind::match;
    std::vector<Match3Wave> waves;
    int movesLeft = 0;
    // The tiles around a reshuffle that followed the move; none without one.
    std::optional<std::vector<int>> shuffleBefore;
    std::optional<std::vector<int>> shuffleAfter;

    friend bool operator==(const Match3Step&, const Match3Step&) = default;
};

} // namespace kavo::match3
