// The attachment panel's tiles of a conversation, in their order; the tiles of the primary computer only
// (camera, tasks, games, calls) are left out on a linked computer.
#pragma once

#include "media/attachments/verad_attachment_panel.h"

#include <vector>

namespace kavo {

class AppState;

struct ChatAttachmentLabels {
    QString tasks; // the task text "tasks"
    QString games; // the game text "games"
};

// The panel's title: "Attach media".
[[nodiscard]] QString chatAttachmentTitle(const AppState& state);
[[nodiscard]] std::vector<VeradAttachmentItem> chatAttachmentItems(const AppState& state, const ChatAttachmentLabels& labels,
                                                                   bool primary, bool emojiOpen);

} // namespace kavo
