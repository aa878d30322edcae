// Slot grids: the left edge and width of every column slot of an area, 12 apart, split on both sides of
// a vertical hinge so that no card straddles it; and the placement of spanning items into their rows.
#pragma once

#include "verad/verad_adaptive_layout.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace kavo {

inline constexpr double kVeradSlotGap = 12;

struct VeradGridSlots {
    std::vector<double> starts; // from the area's left edge
    std::vector<double> widths;
    std::optional<int> split;   // slots below it lie left of the hinge

    // Every slot cell wide unless widths are given.
    VeradGridSlots(std::vector<double> starts, double cell, std::optional<int> split = std::nullopt,
                   std::optional<std::vector<double>> widths = std::nullopt);

    [[nodiscard]] int count() const { return int(starts.size()); }
    [[nodiscard]] double cellWidth() const;
    // starts[index] + widths[index]; throws ArgumentError outside the slots.
    [[nodiscard]] double endOf(int index) const;
    // Whether slots start .. start + span − 1 exist and do not straddle the split.
    [[nodiscard]] bool fits(int start, int span) const;
    // "VeradGridSlots([0, 253], [241, 241], split: null)".
    [[nodiscard]] QString toString() const;

    friend bool operator==(const VeradGridSlots&, const VeradGridSlots&) = default;
};

[[nodiscard]] std::size_t qHash(const VeradGridSlots& slotGrid, std::size_t seed = 0) noexcept;

// count slots for an area of the width whose left edge lies at left in view coordinates; never fewer
// than one slot.
[[nodiscard]] VeradGridSlots veradGridSlots(int count, const std::optional<VeradHinge>& hinge, double left,
                                            double minCellWidth, double width);

struct VeradSlotPlacement {
    int row = 0;
    int column = 0;
    int span = 1;
    friend bool operator==(const VeradSlotPlacement&, const VeradSlotPlacement&) = default;
};

// One placement per span, in order; runs never straddle the split and skipped slots stay empty.
[[nodiscard]] std::vector<VeradSlotPlacement> veradPlaceInSlots(const std::vector<int>& spans,
                                                                const VeradGridSlots& slotGrid);

} // namespace kavo
