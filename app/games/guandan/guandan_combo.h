// Guandan combinations: the reading value GdCombo, the runs of consecutive ranks, strength, bomb order and
// the beat test.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"

namespace kavo::guandan {

// One way of playing a set of cards. `rank` is a natural rank (never 15); `suit` only for a straight flush.
struct GdCombo {
    std::string type;
    int rank = 0;
    int len = 0;
    std::optional<int> suit;

    [[nodiscard]] bool isBomb() const { return type == "bomb" || type == "straight_flush" || type == "joker_bomb"; }
    // "bomb:7:5:" and "straight_flush:9:5:2".
    [[nodiscard]] std::string key() const;
    // {"type", "rank"}: the combo a play names.
    [[nodiscard]] Json named() const;
    [[nodiscard]] Json toJson() const;
    // None unless a map whose "type" is one of the ten kinds and whose "rank" is a number.
    [[nodiscard]] static std::optional<GdCombo> fromJson(const Json& value);

    friend bool operator==(const GdCombo&, const GdCombo&) = default;
};

struct GdComboHash {
    [[nodiscard]] std::size_t operator()(const GdCombo& combo) const;
};

// One play of a hand: the cards and how they are read.
struct GdPlay {
    std::vector<int> cards;
    GdCombo combo;

    friend bool operator==(const GdPlay&, const GdPlay&) = default;
};

// A run of consecutive ranks; the ace-low run lists the ace (14) first.
struct GdWindow {
    int top = 0;
    std::vector<int> ranks;
};

// Runs of 5, 3 and 2 ranks, ace-low first and ending with the ace; built once on first use.
[[nodiscard]] const std::map<int, std::vector<GdWindow>>& gdWindows();
[[nodiscard]] const std::vector<GdWindow>& gdWindowsOf(int length);

// single 0, pair 1, triple 2, full_house 3, straight 4, tube 5, plate 6; none for another type.
[[nodiscard]] std::optional<int> gdKindOrder(const std::string& type);
// The rank, lifted to 15 for the level rank except in straights, tubes and plates.
[[nodiscard]] int gdStrength(const GdCombo& combo, int level);
[[nodiscard]] int gdBombScore(const GdCombo& combo, int level);
[[nodiscard]] bool gdBeats(const GdCombo& table, const GdCombo& candidate, int level);
// The size readings are ordered by: bombs above a million, others kind order x 100 + strength.
[[nodiscard]] int gdReadingSize(const GdCombo& combo, int level);

} // namespace kavo::guandan
