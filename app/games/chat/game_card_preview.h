// The conversation-list line of a game card, and the place of games in chats among the conversation's
// neighbours and the room page's observers.
#pragma once

#include "texts/app_language.h"

#include <QString>

#include <optional>

namespace kavo {

class AppState;

// "[Game] Chess invite" and the like in the app language; none when the text is no card. The game is named
// from the name table alone ("Game" for an id it lacks).
[[nodiscard]] std::optional<QString> gameCardPreview(const AppState& state, const QString& text);
[[nodiscard]] std::optional<QString> gameCardPreviewFor(AppLanguage language, const QString& text);

// Registers the card reader and preview with the conversation.
void registerGameChatNeighbours(AppState& state);

} // namespace kavo
