// The game side of the development server: the game rooms model with the classic puzzle's referee, the
// events sockets of halls and rooms ("ready", a notice after every change, "pong" to "ping"), and the
// operator's room commands.
#pragma once

#include "dev_relay.h"
#include "server/game_rooms_model.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QWebSocket;

namespace kavo {
class Clock;
}

namespace kavo::devserver {

class DevGames final {
public:
    DevGames(DevRelay::Log log, Clock& clock, std::uint64_t seed);
    ~DevGames();
    DevGames(const DevGames&) = delete;
    DevGames& operator=(const DevGames&) = delete;

    [[nodiscard]] gameserver::GameRoomsModel& rooms() { return rooms_; }
    // 0 when the handshake to the path may be accepted, else the status it is refused with.
    [[nodiscard]] int admit(const QString& path, const QByteArray& authorization) const;
    // Takes an accepted socket of the path.
    void accept(std::unique_ptr<QWebSocket> socket, const QString& path);
    // "rooms", "room ID", "position ID FILE", "drop ID"; false for a command it does not know.
    bool command(const QStringList& words);

private:
    struct Watcher {
        std::unique_ptr<QWebSocket> socket;
        gameserver::GameRoomsChange target;
    };
    void changed(const gameserver::GameRoomsChange& change);

    DevRelay::Log log_;
    gameserver::GameRoomsModel rooms_;
    std::vector<Watcher> watchers_;
};

} // namespace kavo::devserver
