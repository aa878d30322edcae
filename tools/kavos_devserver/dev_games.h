// The game side of the development server: the game rooms model with the classic puzzle's referee, the
// events sockets of halls and rooms ("ready", a notice after every change, "pong" to "ping"), and the
// operator's room commands.
#pragma once

#include "dev_relay.h"
#include "server/game_rooms_model.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // The Authorization the rooms know a handshake's by (none: refused); unset, the handshake's own.
    void authorizeWith(std::function<QByteArray(const QByteArray&)> authorize) { authorize_ = std::move(authorize); }
    // 0 when the handshake to the path may be accepted, else the status it is refused with: a room's
    // socket is for the room's people only.
    [[nodiscard]] int admit(const QString& path, const QByteArray& authorization) const;
    // Takes an accepted socket of the path, its frames bounded as the client bounds its own.
    void accept(std::unique_ptr<QWebSocket> socket, const QString& path);
    // The largest frame a room socket takes: a client sends nothing but "ping".
    static constexpr qint64 largestFrame = 3 * 1024;
    // "rooms", "room ID", "position ID FILE", "drop ID"; false for a command it does not know.
    bool command(const QStringList& words);

private:
    struct Watcher {
        std::unique_ptr<QWebSocket> socket;
        gameserver::GameRoomsChange target;
        QString userId;
    };
    void changed(const gameserver::GameRoomsChange& change);
    [[nodiscard]] std::optional<QString> userOf(const QByteArray& authorization) const;

    DevRelay::Log log_;
    std::function<QByteArray(const QByteArray&)> authorize_;
    gameserver::GameRoomsModel rooms_;
    std::vector<Watcher> watchers_;
};

} // namespace kavo::devserver
