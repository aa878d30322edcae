// The placement rules: a drop on the table (settling into the picture, joining neighbours) and the way back
// into the tray. A move never changes the board it is given.
#pragma once

#include "base/errors.h"
#include "games/jigsaw/jigsaw_board.h"

#include <set>
#include <string>
#include <vector>

namespace kavo::jigsaw {

// A refused move; the message is one of the four below.
class JigsawRuleError final : public KavoError {
public:
    using KavoError::KavoError;
    [[nodiscard]] const char* typeName() const noexcept override { return "JigsawRuleError"; }
    // "JigsawRuleError(message)".
    [[nodiscard]] std::string text() const { return std::string(typeName()) + "(" + message() + ")"; }
};

inline constexpr const char* kJigsawInvalidAction = "Invalid piece action";
inline constexpr const char* kJigsawUnknownGroup = "Unknown piece group";
inline constexpr const char* kJigsawPieceHeld = "Piece held";
inline constexpr const char* kJigsawOutOfTable = "Out of table";

// Snapping distances in table units: into the picture, and onto a neighbouring group.
struct JigsawSnap final {
    int board = 200;
    int neighbor = 150;

    friend bool operator==(const JigsawSnap&, const JigsawSnap&) = default;
};

struct JigsawDropResult final {
    JigsawBoard board;
    // 0 when the drop placed the group, else the group the dropped pieces belong to now.
    int group = 0;
    std::vector<int> placed;
    // Ids of the joined groups in joining order.
    std::vector<int> joined;
};

// JigsawRuleError when refused.
[[nodiscard]] JigsawDropResult jigsawDrop(const JigsawBoard& board, int group, JigsawPose pose, bool rotate,
                                          const std::set<int>& heldByOthers = {}, JigsawSnap snap = {});
// Puts a single loose piece back at the tray's end; JigsawRuleError when refused.
[[nodiscard]] JigsawBoard jigsawDropToTray(const JigsawBoard& board, int group, const std::set<int>& heldByOthers = {});

} // namespace kavo::jigsaw
