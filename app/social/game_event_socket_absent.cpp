// The game event socket of a build without Qt WebSockets: every opening fails at once, so the watch
// reports online games as not connected and nothing waits on a socket.
#include "social/game_event_socket.h"

#include "base/errors.h"

namespace kavo {

QCoro::Task<std::unique_ptr<GameEventSocket>> connectGameEvents(QUrl, QString, Clock&)
{
    return failedGameEventConnection(std::make_exception_ptr(SocketError(kOnlineGamesUnavailable)));
}

} // namespace kavo
