// How the tacit quiz makes itself known to the hall and the room page: its pieces in the games' registries
// under the game's id, "tacit_quiz".
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace kavo {
class GameFeedback;
class GameServices;
}

namespace kavo::tacit {

void registerTacitQuizGame(GameServices& games);

// What a launch from a conversation asks: the setup sheet for the chat target and group size, and the
// quiz's texts by language code.
[[nodiscard]] QCoro::Task<std::optional<Json>> tacitChatSetup(QWidget* context, GameFeedback* feedback, Json chat, std::optional<int> groupSize);
[[nodiscard]] QString tacitChatText(const QString& language, const QString& key);

} // namespace kavo::tacit
