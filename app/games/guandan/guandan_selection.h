// Guandan selection check before a play is sent, and the smart swipe that picks a play inside a swipe.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "games/guandan/guandan_combo.h"

namespace kavo::guandan {

enum class GdSelectionStatus { empty, ok, notAType, wrongType, tooSmall };

// "GdSelectionStatus.ok".
[[nodiscard]] std::string toString(GdSelectionStatus status);

struct GdSelectionCheck {
    GdSelectionStatus status = GdSelectionStatus::empty;
    // The playable readings, the default first and then the stronger alternatives; only with ok.
    std::vector<GdCombo> readings;
    std::optional<GdCombo> defaultReading;

    [[nodiscard]] bool ambiguous() const { return readings.size() > 1; }
};

[[nodiscard]] GdSelectionCheck gdCheckSelection(const std::vector<int>& selected, int level,
                                                const std::optional<GdCombo>& toBeat);
// The play to select instead of a swipe over several cards that is not playable as it stands: the weakest
// beating play inside when following, the longest run inside when leading. None keeps the swipe.
[[nodiscard]] std::optional<GdPlay> gdSmartSwipe(const std::vector<int>& swiped, int level,
                                                 const std::optional<GdCombo>& toBeat);

} // namespace kavo::guandan
