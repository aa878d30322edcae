// Doudizhu selection check before a play is sent, and the smart swipe that turns swiped cards into a play.
#pragma once

#include <optional>
#include <vector>

#include "games/doudizhu/doudizhu_rules.h"

namespace kavo::doudizhu {

enum class DdzSelectionStatus { empty, ok, notAType, wrongType, tooSmall };

struct DdzSelectionCheck {
    DdzSelectionStatus status = DdzSelectionStatus::empty;
    // The reading that will be played; set only for ok.
    std::optional<DdzKind> kind;
};

[[nodiscard]] DdzSelectionCheck ddzCheckSelection(const std::vector<int>& selected, const DdzToBeat& toBeat);
// The play to select instead of the swiped cards, or none to keep them: the longest run when leading,
// the first beating play in hint order when following.
[[nodiscard]] std::optional<std::vector<int>> ddzSmartSwipe(const std::vector<int>& swiped, const DdzToBeat& toBeat);

} // namespace kavo::doudizhu
