// A rooms model on the virtual clock driven through its routes: users, rooms made and started by their
// actions on the current revision, and every change it reports counted per room.
#pragma once

#include "base/json.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kavo::test {

class RoomsModelDriver {
public:
    explicit RoomsModelDriver(std::uint64_t seed = 42) : model(clock, seed)
    {
        for (const char* user : {"ana", "ben", "cai", "dan"})
            model.addUser(QStringLiteral("tok-") + QLatin1String(user), QLatin1String(user), QLatin1String(user));
        gameserver::setEveryReferee(model);
        model.onChange([this](const gameserver::GameRoomsChange& change) { ++changes[change.roomId]; });
    }
    ~RoomsModelDriver() { model.onChange({}); }

    gameserver::GameRoomsReply call(const char* method, const QString& path, const QString& user, const Json& body = Json())
    {
        const gameserver::GameRoomsRequest request{method, path, {}, QByteArray("Bearer tok-") + user.toUtf8(),
                                                   body.is_null() ? QByteArray() : dumpJson(body)};
        const std::optional<gameserver::GameRoomsReply> reply = model.handle(request);
        EXPECT_TRUE(reply.has_value()) << path.toStdString();
        return reply.value_or(gameserver::GameRoomsReply{0, Json()});
    }
    // A room of the game made by ana with the options.
    QString create(const char* gameId, const Json& options = Json::object())
    {
        const Json made = call("POST", QStringLiteral("/social/games"), QStringLiteral("ana"),
                               Json{{"game_id", gameId}, {"options", options}}).body;
        return jsonString(made["room"]["id"]).value_or(QString());
    }
    // The user's action on the room's current revision.
    gameserver::GameRoomsReply act(const QString& roomId, const QString& user, const Json& action)
    {
        const Json body{{"revision", revision(roomId)}, {"action", action}};
        return call("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"), user, body);
    }
    // Seats the users after ana, each ready, and starts; a table that starts by itself once every seat is
    // taken needs neither the last one's ready nor ana's start.
    void start(const QString& roomId, const std::vector<QString>& guests = {})
    {
        for (const QString& guest : guests) {
            EXPECT_EQ(act(roomId, guest, Json{{"type", "join"}}).status, 200);
            if (waiting(roomId)) EXPECT_EQ(act(roomId, guest, Json{{"type", "ready"}}).status, 200);
        }
        if (waiting(roomId)) {
            const gameserver::GameRoomsReply started = act(roomId, QStringLiteral("ana"), Json{{"type", "start"}});
            EXPECT_EQ(started.status, 200) << dumpJson(started.body).toStdString();
        }
        EXPECT_EQ(room(roomId)["phase"], "playing");
    }
    [[nodiscard]] Json room(const QString& roomId, const std::optional<QString>& viewer = std::nullopt) const
    {
        return model.room(roomId, viewer).value_or(Json());
    }
    [[nodiscard]] bool waiting(const QString& roomId) const { return room(roomId)["phase"] == "waiting"; }
    [[nodiscard]] std::int64_t revision(const QString& roomId) const { return room(roomId).value("revision", std::int64_t(0)); }

    VirtualClock clock;
    gameserver::GameRoomsModel model;
    std::map<QString, int> changes;
};

} // namespace kavo::test
