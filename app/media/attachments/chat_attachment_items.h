// The attachment panel's tiles of a conversation, in their order; the tiles of the primary computer only
// (camera, tasks, games, calls) are left out on a linked computer, and a neighbour's tile until its feature
// is there.
#pragma once

#include "conversation/chat_attachment_offer.h"
#include "media/attachments/verad_attachment_panel.h"

#include <vector>

namespace kavo {

class AppState;

struct ChatAttachmentLabels {
    QString tasks; // the task text "tasks"
    QString games; // the game chat text "games" ("Games")
};

// The panel's title: "Attach media".
[[nodiscard]] QString chatAttachmentTitle(const AppState& state);
[[nodiscard]] std::vector<VeradAttachmentItem> chatAttachmentItems(const AppState& state, const ChatAttachmentLabels& labels,
                                                                   const ChatAttachmentOffer& offer);

} // namespace kavo
