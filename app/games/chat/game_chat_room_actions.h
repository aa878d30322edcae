// The room actions of a launch: inviting the peer (one retry with the room's fresh revision after a
// conflict that is not a full room), and abandoning a half-made room (forgotten, then left).
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo {

class AppState;
class SocialController;

// The room's revision after the invite.
QCoro::Task<Json> gameChatInvite(SocialController& client, QString roomId, Json revision, QString userId);
// Never fails.
QCoro::Task<void> gameChatAbandon(AppState& state, QString roomId, Json revision);

// The room of a creation answer, or a FormatError when it is none.
[[nodiscard]] Json gameChatCreatedRoom(const Json& answer);

} // namespace kavo
