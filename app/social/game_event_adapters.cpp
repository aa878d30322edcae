// The adapters this build holds, Qt WebSockets first; without any, every opening fails at once, so the
// watch reports online games as not connected and nothing waits on a socket.
#include "social/game_event_adapters.h"

#include "base/errors.h"

namespace kavo {

std::vector<GameEventAdapter> gameEventAdapters()
{
    std::vector<GameEventAdapter> adapters;
#if defined(KAVO_GAME_EVENTS_QT)
    adapters.push_back({QStringLiteral("qt"), &connectQtGameEvents});
#endif
#if defined(KAVO_GAME_EVENTS_LWS)
    adapters.push_back({QStringLiteral("libwebsockets"), &connectLwsGameEvents});
#endif
    return adapters;
}

QCoro::Task<std::unique_ptr<GameEventSocket>> connectGameEvents(QUrl url, QString token, Clock& clock)
{
    const std::vector<GameEventAdapter> adapters = gameEventAdapters();
    if (adapters.empty())
        return failedGameEventConnection(std::make_exception_ptr(SocketError(kOnlineGamesUnavailable)));
    return adapters.front().connect(std::move(url), std::move(token), clock);
}

} // namespace kavo
