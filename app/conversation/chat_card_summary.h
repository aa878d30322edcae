// The one-line summary of a card message (game, task or contact card) that the pinned bar, the reply
// preview, the history search and the conversation list share.
#pragma once

#include <QString>

#include <optional>

namespace kavo {

class AppState;
class ChatMessage;

// For a text message only: the game card preview; "Task" and its trimmed title for a task card id; "Contact
// card" and its note with white space collapsed for a contact card. None otherwise: the caller shows the body.
[[nodiscard]] std::optional<QString> chatCardSummary(const AppState& state, const ChatMessage& message, const QString& body);

} // namespace kavo
