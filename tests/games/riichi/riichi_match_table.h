// A whole riichi match for tests: a riichi room of the rooms model with every referee, and online riichi
// screens that play it as the room page would show it (every change is handed to every open screen),
// each own decision taken by the keyboard player.
#pragma once

#include "tests/games/riichi/riichi_key_player.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace kavo::test {

// Create with start(bots), open(page, seat) the screens of the people at the table, then pump answer() on
// each until the match is finished; the counts say what was played.
class RiichiMatchTable : public RiichiKeyPlayer {
public:
    explicit RiichiMatchTable(OnlineContractFixture& fixture) : f(fixture), model(f.driver.clock, 7)
    {
        for (const char* user : {"ana", "ben", "cai", "dan"})
            model.addUser(QStringLiteral("tok-") + QLatin1String(user), QLatin1String(user), QLatin1String(user));
        gameserver::setEveryReferee(model);
    }
    ~RiichiMatchTable()
    {
        model.onChange({});
        for (riichi::RiichiOnlineView* page : pages) delete page;
    }

    gameserver::GameRoomsReply call(const char* method, const QString& path, const Json& body = Json(), const QString& user = QStringLiteral("ana"))
    {
        const gameserver::GameRoomsRequest request{method, path, {}, QByteArray("Bearer tok-") + user.toUtf8(),
                                                   body.is_null() ? QByteArray() : dumpJson(body)};
        return model.handle(request).value_or(gameserver::GameRoomsReply{0, Json()});
    }
    Json room(const QString& user = QStringLiteral("ana")) const { return model.room(roomId, user).value_or(Json()); }
    gameserver::GameRoomsReply act(const Json& action, const QString& user = QStringLiteral("ana"))
    {
        return call("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"),
                    Json{{"revision", room(user)["revision"]}, {"action", action}}, user);
    }
    void showAll()
    {
        for (std::size_t page = 0; page < pages.size(); ++page) {
            if (!pages[page]) continue;
            GameOnlineContract next = pages[page]->state().contract();
            const Json now = room(users[page]);
            next.position = now["position"];
            next.revision = now["revision"];
            pages[page]->setContract(next);
        }
    }
    static QCoro::Task<bool> sendAs(RiichiMatchTable* test, QString user, Json action)
    {
        const bool accepted = test->act(action, user).status == 200;
        if (accepted) test->showAll();
        co_return accepted;
    }
    riichi::RiichiOnlineView* open(std::size_t page, int seat)
    {
        const Json now = room(users[page]);
        GameOnlineContract contract = f.contract(now["position"], now["revision"], seat);
        contract.gameId = QStringLiteral("mahjong_riichi");
        const QString user = users[page];
        contract.onAction = [this, user](Json action) { return sendAs(this, user, std::move(action)); };
        pages[page] = new riichi::RiichiOnlineView(contract, {&f.driver.feedback, &f.driver.clock}, &f.driver.window());
        pages[page]->resize(420, 760);
        return pages[page];
    }
    void start(int bots)
    {
        const Json made = call("POST", QStringLiteral("/social/games"),
                               Json{{"game_id", "mahjong_riichi"}, {"options", {{"length", "east"}, {"bots", bots}}}}).body;
        roomId = jsonString(made["room"]["id"]).value_or(QString());
        ASSERT_FALSE(roomId.isEmpty());
        for (int guest = 1; guest < 4 - bots; ++guest) {
            ASSERT_EQ(act(Json{{"type", "join"}}, users[std::size_t(guest)]).status, 200);
            ASSERT_EQ(act(Json{{"type", "ready"}}, users[std::size_t(guest)]).status, 200);
        }
        ASSERT_EQ(act(Json{{"type", "start"}}).status, 200);
    }

    OnlineContractFixture& f;
    gameserver::GameRoomsModel model;
    QString roomId;
    const std::array<QString, 4> users{QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")};
    std::array<riichi::RiichiOnlineView*, 4> pages{};
};

} // namespace kavo::test
