// The room cache of games in chats: every card bubble of a room, the result poster and the return from a
// room page share one read, answers are kept 4 s (at most 64), and a room the server says is gone is an
// answer like any other. A result card reads the room as its own game left it ("?game=" and the number):
// the room may play on in place.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace kavo {

class AppState;

// One answer about a room: the room, or gone, or the failure of the read.
struct GameChatRoomResult {
    std::optional<Json> room;
    bool gone = false;
    std::exception_ptr error;

    // The one gone answer (no room, gone, no error).
    [[nodiscard]] static const GameChatRoomResult& goneResult();
};

class GameChatRooms final {
public:
    static constexpr std::chrono::microseconds freshFor{4'000'000};
    static constexpr int maxAnswers = 64;

    explicit GameChatRooms(AppState& state);
    ~GameChatRooms();
    GameChatRooms(const GameChatRooms&) = delete;
    GameChatRooms& operator=(const GameChatRooms&) = delete;

    [[nodiscard]] static GameChatRooms& of(AppState& state);

    // Never fails: failures come back as the result's error. A forced fetch still joins a read in flight.
    // With a game number, the room as that game of it ended (or plays it); without, the room as it is now.
    QCoro::Task<GameChatRoomResult> fetch(QString roomId, bool force = false, std::optional<QString> spaceId = std::nullopt,
                                          std::optional<int> gameNumber = std::nullopt);
    // Keeps a room that arrived another way (a join's answer) as a fresh answer; a room without a text
    // "id" is ignored.
    void put(const Json& room, const std::optional<QString>& spaceId = std::nullopt);

    // The room's path on the server: the space's hall path, "/" and the room id.
    [[nodiscard]] static QString path(const QString& roomId, const std::optional<QString>& spaceId);
    // The space id (empty for the global hall), "/" and the room id.
    [[nodiscard]] static QString key(const QString& roomId, const std::optional<QString>& spaceId);

    [[nodiscard]] int answers() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo
