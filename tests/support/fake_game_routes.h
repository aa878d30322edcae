// The game rooms model mounted on the fake server: the social and game paths, the events sockets of halls
// and rooms, and the faults a test scripts per route (a refusal before applying; applying and then a 503,
// a cut-off reply or a reply held past the client's time-out; a delay on the virtual clock) and per socket
// (no "ready", silence, a drop).
#pragma once

#include "server/game_rooms_model.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::test {

class FakeServer;
class FakeSocket;

struct GameRouteFault {
    enum class Kind { refuse, applyThen503, applyThenCut, applyThenHold, delay };
    Kind kind = Kind::refuse;
    int status = 500;       // refuse
    QString detail;         // refuse
    std::chrono::milliseconds delay{0}; // delay: the request waits this long, then is applied and answered
    std::optional<QString> onlyFor;      // the user whose request meets it; none: whoever asks first

    static GameRouteFault refuse(int status, QString detail) { return {Kind::refuse, status, std::move(detail), {}, {}}; }
    static GameRouteFault after(Kind kind) { return {kind, 0, {}, {}, {}}; }
    static GameRouteFault wait(std::chrono::milliseconds delay) { return {Kind::delay, 0, {}, delay, {}}; }
    [[nodiscard]] GameRouteFault of(QString userId) const
    {
        GameRouteFault fault = *this;
        fault.onlyFor = std::move(userId);
        return fault;
    }
};

enum class GameSocketFault { none, noReady, silence };

class FakeGameRoutes final {
public:
    FakeGameRoutes(FakeServer& server, gameserver::GameRoomsModel& model, Clock& clock);
    ~FakeGameRoutes();
    FakeGameRoutes(const FakeGameRoutes&) = delete;
    FakeGameRoutes& operator=(const FakeGameRoutes&) = delete;

    // The next request of the method to the exact encoded path meets the fault; faults queue up.
    void fault(const QByteArray& method, const QString& path, GameRouteFault fault);
    [[nodiscard]] int pendingFaults() const;
    void clearFaults() { faults_.clear(); }
    // Sockets opened from now on.
    void setSocketFault(GameSocketFault fault) { socketFault_ = fault; }
    // Aborts the open sockets of a room (of a hall, for an empty id), of one user when given: the client
    // sees them drop.
    void drop(const QString& roomId, const std::optional<QString>& userId = std::nullopt);
    // Open sockets of a room (of a hall, for an empty id).
    [[nodiscard]] int openSockets(const QString& roomId) const;

private:
    struct Watcher {
        FakeSocket* socket;
        gameserver::GameRoomsChange target;
        QString userId;
        bool silent;
    };
    void opened(FakeSocket& socket);
    void changed(const gameserver::GameRoomsChange& change);

    FakeServer& server_;
    gameserver::GameRoomsModel& model_;
    Clock& clock_;
    std::map<std::pair<QByteArray, QString>, std::deque<GameRouteFault>> faults_;
    std::vector<Watcher> watchers_;
    GameSocketFault socketFault_ = GameSocketFault::none;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

} // namespace kavo::test
