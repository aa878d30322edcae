// The game server's rooms in memory, as the client sees them: users by token, the catalogue, rooms with
// their per-viewer keys, the hall answer, creation and rematch, the waiting-room actions, game actions
// through each game's referee, operation-id replay, invitations as activity events, records and game
// preferences. No transport: the fake server of the tests and the development server both mount it.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/timestamp.h"
#include "server/game_referee.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::gameserver {

struct GameRoomsRequest {
    QByteArray method;
    QString path;  // percent-encoded, without the query
    QString query; // without the "?"
    QByteArray authorization;
    QByteArray body;
};

struct GameRoomsReply {
    int status = 200;
    Json body;
};

// A room or a hall changed: its watchers are told.
struct GameRoomsChange {
    QString hallPath; // "/social/games" or "/social/spaces/<id>/games", encoded
    QString roomId;
};

class GameRoomsModel final {
public:
    // Each room deals and rolls from its own source, seeded from the seed and the room's number; times come
    // from the clock's wall time, and one timer on it wakes the rooms whose games move on by themselves.
    GameRoomsModel(Clock& clock, std::uint64_t seed);
    ~GameRoomsModel();
    GameRoomsModel(const GameRoomsModel&) = delete;
    GameRoomsModel& operator=(const GameRoomsModel&) = delete;

    void addUser(const QString& token, const QString& userId, const QString& name);
    // The user of an "Authorization: Bearer ..." value, or none.
    [[nodiscard]] std::optional<QString> userOf(const QByteArray& authorization) const;
    [[nodiscard]] QStringList users() const;

    // Without a referee a game starts on a position whose "error" is "unavailable".
    void setReferee(const QString& gameId, std::shared_ptr<const GameReferee> referee);

    // Answers a social or game route; none for a path the model does not serve.
    [[nodiscard]] std::optional<GameRoomsReply> handle(const GameRoomsRequest& request);
    // The hall path and room id of an events socket path (hall or room path + "/events"); none otherwise.
    [[nodiscard]] std::optional<GameRoomsChange> eventsTarget(const QString& socketPath) const;

    // Told after every change, with the room's hall.
    void onChange(std::function<void(const GameRoomsChange&)> listener) { listener_ = std::move(listener); }

    [[nodiscard]] QStringList roomIds() const;
    // Whether the room is the user's concern (its host, a seat or an invitation): who its notices reach.
    [[nodiscard]] bool concerns(const QString& roomId, const QString& userId) const;
    // The room as a viewer sees it (none: as a spectator does), or none when there is no such room.
    [[nodiscard]] std::optional<Json> room(const QString& roomId, const std::optional<QString>& viewer = std::nullopt) const;
    // Replaces the room's stored position (the referee's own form) and bumps its revision; false when there is
    // no such room.
    bool setPosition(const QString& roomId, Json position);
    // How many times an operation id of the user changed a room.
    [[nodiscard]] int applications(const QString& userId, const QString& operationId) const;
    // Every operation id of the user that changed a room.
    [[nodiscard]] QStringList appliedOperations(const QString& userId) const;

    [[nodiscard]] static const Json& catalogue();
    // Whether the capabilities announce the game hall (they do unless told otherwise).
    void setGameHallOffered(bool offered) { gameHallOffered_ = offered; }

private:
    struct Room;
    struct Event;
    struct Route;
    // A position's seat to move and its number of moves played: when either changes, a move was made.
    struct ClockMark {
        std::optional<std::int64_t> turn;
        std::size_t moves = 0;
        bool operator==(const ClockMark&) const = default;
    };
    [[nodiscard]] static ClockMark clockMarkOf(const Json& position);

    [[nodiscard]] std::optional<Route> routeOf(const QString& path) const;
    GameRoomsReply hall(const QString& user, const Route& route) const;
    // The room as one of its games left it ("?game=N"): the one in play, or a finished one it keeps.
    GameRoomsReply gameOf(const Room& room, const QString& number, const QString& user) const;
    GameRoomsReply create(const QString& user, const Route& route, const Json& body);
    GameRoomsReply act(const QString& user, const Route& route, const Json& body);
    GameRoomsReply activity(const QString& user) const;
    GameRoomsReply readEvent(const QString& user, const QString& eventId);
    GameRoomsReply records(const QString& user, const QString& query) const;
    GameRoomsReply preferences(const QString& user, const std::optional<Json>& changes);
    // The refusal of the action, or none once the room was changed.
    std::optional<GameRoomsReply> applyAction(Room& room, const QString& user, const Json& action);
    std::optional<GameRoomsReply> waitingAction(Room& room, const QString& user, const QString& type, const Json& action);
    // A "join" while the game runs, where the referee takes one: a free seat, or the user's own back.
    std::optional<GameRoomsReply> joinPlaying(Room& room, const QString& user);
    // Adds a computer on the lowest open seat, or takes one off ("add_bot", "remove_bot" of the host).
    std::optional<GameRoomsReply> computerSeat(Room& room, const QString& user, const QString& type, const Json& action);
    void invite(Room& room, const QString& from, const QString& invitee);
    // The invitation is answered (joined, declined, withdrawn, left): no longer pending, and read in the
    // invitee's activity.
    void settleInvitation(Room& room, const QString& invitee);
    void markRead(Event& event);
    void startGame(Room& room);
    // Starts a table whose game starts by itself once its last seat is taken.
    void startWhenFull(Room& room);
    // Tables whose open seats computers take when the host starts.
    [[nodiscard]] bool computersTakeOpenSeats(const Room& room) const;
    void seatComputersInOpenSeats(Room& room);
    void seatComputer(Room& room, std::size_t seat);
    // The computer seats take their turns until a person is to act or the game is over.
    void playBots(Room& room);
    // A rematch wish of the seat; when every seat wishes one, the room's next game starts in it.
    std::optional<GameRoomsReply> rematch(Room& room, int seat);
    // The move clock starts afresh with every move: whenever the turn passes or a move was played (the
    // mover whose opponent must pass moves again on a whole move's time). None: the game just started.
    void restartClock(Room& room, std::optional<ClockMark> before);
    // Ends every game whose player to move ran out of time: the other seat wins.
    void settleClocks();
    // When the running move's time of a timed two-seat game ends; none for any other room.
    [[nodiscard]] static std::optional<Timestamp> clockDeadline(const Room& room);
    // Steps every game that is due by now, one change per step, and sets the timer for the next one.
    void wake();
    void scheduleWake();
    void finish(Room& room);
    // The next revision of the room, and where its phase of actions taken at once began.
    void bump(Room& room);
    // Whether an action on a revision that is no longer current is still taken: one of the answers several
    // seats give at once, sent in the phase it answers, or one taken on any revision.
    [[nodiscard]] bool takesStale(const Room& room, std::int64_t revision, const Json& action) const;
    void changed(Room& room);
    [[nodiscard]] Json roomJson(const Room& room, const std::optional<QString>& viewer) const;
    [[nodiscard]] Room* findRoom(const QString& roomId, const std::optional<QString>& spaceId);
    [[nodiscard]] const Room* findRoom(const QString& roomId) const;
    [[nodiscard]] QString now() const;

    Clock& clock_;
    bool gameHallOffered_ = true;
    std::uint64_t seed_;
    ClockTimer wakeTimer_;
    QMap<QString, QString> usersByToken_;
    QMap<QString, QString> names_;
    std::map<QString, std::shared_ptr<const GameReferee>> referees_;
    std::vector<std::unique_ptr<Room>> rooms_;
    std::vector<Event> events_;
    // Per user: the answer each applied operation id gave, and how often it changed a room.
    std::map<QString, std::map<QString, GameRoomsReply>> outcomes_;
    std::map<QString, std::map<QString, int>> applied_;
    std::map<QString, std::vector<Json>> records_;
    std::map<QString, Json> preferences_;
    std::function<void(const GameRoomsChange&)> listener_;
    int nextRoom_ = 1;
    int nextEvent_ = 1;
    std::int64_t nextRecord_ = 1;
};

} // namespace kavo::gameserver
