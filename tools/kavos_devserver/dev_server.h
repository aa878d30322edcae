// The development server in-process: the linked-computer relay, or with the primary road its accounts and
// game rooms, behind a loopback HTTP server that also upgrades the game events sockets on its own port,
// for the program, the tests and the screens tool alike. It lives on the thread that made it and answers
// from its event loop.
#pragma once

#include "dev_relay.h"
#include "replay_clock.h"

#include <QString>

#include <memory>
#include <optional>

namespace kavo::gameserver {
class GameRoomsModel;
}

namespace kavo::server {
class CoturnServer;
class RouteTable;
}

namespace kavo::devserver {

class DevGames;
class DevJournal;
class DevPrimary;

enum class DevRoad { linked, primary };

class DevServer final {
public:
    // With a journal (the primary road only) the server first rebuilds the state it recorded, then records
    // every change; without one its state lives in memory only. everyoneContacts: the primary road's
    // accounts are everyone's contacts instead of asking each other.
    DevServer(DevRelay::Log log, std::function<std::int64_t()> nowSeconds, QString password, DevRoad road = DevRoad::linked,
              DevJournal* journal = nullptr, bool everyoneContacts = true);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free one); the bound port, or 0 when the port is taken.
    [[nodiscard]] quint16 listen(quint16 port = 0);
    // "http://127.0.0.1:<port>" once listening.
    [[nodiscard]] QString origin() const;
    // Starts a coturn on loopback whose leases the primary road's call routes hand out from now on; its
    // url, or none when it did not come up (the log says why).
    [[nodiscard]] std::optional<QString> startTurn();
    // The relay of the linked road: its operator commands, and the codes it hands out.
    [[nodiscard]] DevRelay& relay();
    // The game rooms of the primary road; none on the linked road.
    [[nodiscard]] gameserver::GameRoomsModel* rooms();
    // The messenger's routes of the primary road; none on the linked road.
    [[nodiscard]] const server::RouteTable* routes() const;
    // Where the pairing codes of either road come from.
    void setPairingCodes(const std::function<QString()>& next);
    // One line of the operator: the road's commands, and on the primary road the room commands.
    void command(const QString& line);

private:
    class Http;
    class Listener;
    void runCommand(const QStringList& words);

    DevRelay::Log log_;
    ReplayClock clock_{systemClock()};
    std::unique_ptr<DevRelay> relay_;
    std::unique_ptr<DevGames> games_;
    std::unique_ptr<DevPrimary> primary_;
    std::unique_ptr<Http> http_;
    std::unique_ptr<server::CoturnServer> turn_;
    quint16 port_ = 0;
};

} // namespace kavo::devserver
