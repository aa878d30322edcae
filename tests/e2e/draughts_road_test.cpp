// The road of a short game of online russian draughts against the development server: ana and ben sign
// in by pairing, ana makes the room and invites ben, he joins and gets ready, ana starts; the seats then
// play the first landing the server offers, hop by hop, the capturing seat keeping the turn while its
// capture goes on, until one of them resigns. The client's reader sees every room state the server keeps.
#include "games/draughts/draughts_server_view.h"
#include "tests/devserver/primary_dev_server.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

class DraughtsRoad : public PrimaryDevServer {
protected:
    [[nodiscard]] QString tokenOf(const Json& current, int seat) const
    {
        const std::string id = current["seats"][std::size_t(seat)];
        return id == anaId.toStdString() ? ana : ben;
    }

    QString ana;
    QString anaId;
    QString ben;
    QString benId;
};

TEST_F(DraughtsRoad, TwoPeoplePlayHopByHopAndOneResigns)
{
    const SignedIn anaIn = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn benIn = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    ana = anaIn.token;
    anaId = anaIn.id;
    ben = benIn.token;
    benId = benIn.id;
    const Answer made =
        call("POST", QStringLiteral("/social/games"), ana, Json{{"operation_id", "draughts-1"}, {"game_id", "draughts_russian"}});
    ASSERT_EQ(made.status, 200);
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(act(ana, id, Json{{"type", "invite"}, {"user_id", benId}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana, id, Json{{"type", "start"}}).status, 200);
    Json current = room(ana, id);
    ASSERT_EQ(current["phase"], "playing");
    for (int hop = 0; hop < 40; ++hop) {
        const Json position = current["position"];
        const draughts::DraughtsServerView view = draughts::DraughtsServerView::parse(position, draughts::DraughtsVariant::russian);
        ASSERT_TRUE(view.moveTargets().has_value());
        ASSERT_FALSE(view.moveTargets()->empty());
        const int seat = position["turn"].get<int>();
        EXPECT_EQ(view.turnColor(), view.colorOfSeat(seat));
        const auto& [from, landings] = view.moveTargets()->front();
        const int to = landings.front();
        const QString mover = tokenOf(current, seat);
        const QString other = mover == ana ? ben : ana;
        EXPECT_NE(act(other, id, Json{{"type", "move"}, {"from_row", from / 8}, {"from_col", from % 8}, {"row", to / 8}, {"col", to % 8}}).status,
                  200)
            << "not the other seat's turn";
        const Answer answer =
            act(mover, id, Json{{"type", "move"}, {"from_row", from / 8}, {"from_col", from % 8}, {"row", to / 8}, {"col", to % 8}});
        ASSERT_EQ(answer.status, 200) << dumpJsonText(answer.body).toStdString();
        current = room(other, id);
        if (current["position"]["status"] != "playing") break;
        const draughts::DraughtsServerView after = draughts::DraughtsServerView::parse(current["position"], draughts::DraughtsVariant::russian);
        if (after.chainAt() >= 0) {
            EXPECT_EQ(current["position"]["turn"], seat) << "the capture goes on with the same seat";
        }
    }
    if (current["position"]["status"] == "playing") {
        const int seat = current["position"]["turn"].get<int>();
        ASSERT_EQ(act(tokenOf(current, seat), id, Json{{"type", "resign"}}).status, 200);
        current = room(ana, id);
        EXPECT_EQ(current["position"]["reason"], "resign");
        EXPECT_EQ(current["position"]["winner"], 1 - seat);
    }
    EXPECT_NE(current["position"]["status"], "playing");
}

} // namespace
} // namespace kavo::test
