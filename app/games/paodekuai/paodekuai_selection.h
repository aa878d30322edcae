// Paodekuai selection check before a play is sent, and the smart swipe that picks a legal play inside a swipe.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "games/paodekuai/paodekuai_plays.h"

namespace kavo::paodekuai {

enum class PdkSelectionStatus { empty, ok, needSpade3, shortCarry, notAType, wrongType, tooSmall, mustTop };

// "PdkSelectionStatus.ok".
[[nodiscard]] std::string toString(PdkSelectionStatus status);

struct PdkSelectionCheck {
    PdkSelectionStatus status = PdkSelectionStatus::empty;
    // The combination the cards are played as; only with ok.
    std::optional<PdkCombo> combo;
};

[[nodiscard]] PdkSelectionCheck pdkCheckSelection(const PdkTable& table, const std::vector<int>& selection);
// The cards to select instead of the swiped ones, or none to keep them: the longest chain inside when
// leading, the weakest beating play inside when following.
[[nodiscard]] std::optional<std::vector<int>> pdkSmartSwipe(const PdkTable& table, const std::vector<int>& swiped);

} // namespace kavo::paodekuai
