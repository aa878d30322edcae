// The road of a short game of online Chinese checkers against the development server: ana makes a table
// of three with one computer seat and invites ben, he joins and gets ready, ana starts; ana and ben each
// play a whole move and the computer answers when its second is up, then ana leaves the race (her marbles come off, the
// others play on) and ben leaves too, which ends the table with the computer first. The client's reader
// sees every step in the room the server keeps.
#include "games/chinese_checkers/chinese_checkers_server_view.h"
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

using chinese_checkers::CcServerView;

// The first move the server offers the seat to move.
Json offeredMove(const Json& position)
{
    const CcServerView view = CcServerView::parse(position, position.value("turn", 0));
    if (!view.moveTargets || view.moveTargets->empty()) return Json::object();
    const auto& [from, targets] = *view.moveTargets->begin();
    const int to = targets.begin()->first;
    return Json{{"type", "move"}, {"from_row", from / 17}, {"from_col", from % 17}, {"row", to / 17}, {"col", to % 17}};
}

class CcRoad : public PrimaryDevServer {};

TEST_F(CcRoad, ThreePlayAShortTableWithAComputerSeat)
{
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "cc-1"}, {"game_id", "chinese_checkers"}, {"options", {{"players", 3}, {"bots", 1}}}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(made.body["room"]["seats"].size(), 3u);
    EXPECT_EQ(made.body["room"]["seats"][2], "bot:1");
    ASSERT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana.token, id, Json{{"type", "start"}}).status, 200);
    Json current = room(ana.token, id);
    ASSERT_EQ(current["phase"], "playing");
    const int anaSeat = current["seats"][0] == ana.id.toStdString() ? 0 : 1;
    const int benSeat = 1 - anaSeat;
    EXPECT_EQ(CcServerView::parse(current["position"], anaSeat).players, 3);
    ASSERT_EQ(current["position"]["turn"], 0);

    const std::vector<int> order = {0, 1};
    for (const int seat : order) {
        const QString& token = seat == anaSeat ? ana.token : ben.token;
        const Json move = offeredMove(room(token, id)["position"]);
        EXPECT_NE(act(seat == anaSeat ? ben.token : ana.token, id, move).status, 200) << "not that seat's turn";
        const Answer played = act(token, id, move);
        ASSERT_EQ(played.status, 200) << dumpJsonText(played.body).toStdString();
    }
    // The computer answers on the server's clock, a second after its turn began.
    ASSERT_TRUE(pumpUntil([&] { return CcServerView::parse(room(ben.token, id)["position"], benSeat).moves == 3; }));
    current = room(ben.token, id);
    {
        const CcServerView view = CcServerView::parse(current["position"], benSeat);
        EXPECT_EQ(view.moves, 3);
        EXPECT_EQ(view.turn, 0);
        ASSERT_TRUE(view.last.has_value());
        EXPECT_EQ(view.last->seat, 2);
    }

    ASSERT_EQ(act(anaSeat == 0 ? ana.token : ben.token, id, Json{{"type", "resign"}}).status, 200);
    current = room(ana.token, id);
    {
        const CcServerView view = CcServerView::parse(current["position"], anaSeat);
        EXPECT_EQ(view.status, "playing");
        EXPECT_EQ(view.retired, (std::vector<int>{0}));
        EXPECT_EQ(std::count(view.board.begin(), view.board.end(), view.seatColors[0]), 0);
    }
    const QString last = anaSeat == 1 ? ana.token : ben.token;
    ASSERT_EQ(act(last, id, Json{{"type", "resign"}}).status, 200);
    for (const QString& token : {ana.token, ben.token}) {
        const CcServerView view = CcServerView::parse(room(token, id)["position"], 0);
        EXPECT_EQ(view.status, "won");
        EXPECT_EQ(view.winner, 2);
        ASSERT_TRUE(view.ranking.has_value());
        EXPECT_EQ(view.ranking->front().seat, 2);
    }
}

} // namespace
} // namespace kavo::test
