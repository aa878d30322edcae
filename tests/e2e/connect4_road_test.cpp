// The road of a short game of online connect four against the development server: ana and ben sign in by
// pairing, ana makes a connect four room and invites ben, he joins and gets ready, ana starts; a disc that
// would float is refused, then the first seat builds four across the bottom row while the second answers in
// the row above. The client's reader sees the board, the seats' discs and the winning line in the room the
// server keeps.
#include "games/connect4/connect4_server_view.h"
#include "tests/devserver/primary_dev_server.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

class Connect4Road : public PrimaryDevServer {
protected:
    // The token of the seat to move.
    [[nodiscard]] QString mover(const Json& current) const
    {
        const std::string seat = current["seats"][current["position"].value("turn", 0)];
        return seat == anaId.toStdString() ? ana : ben;
    }
    void drop(const QString& id, int row, int col)
    {
        const Answer answer = act(mover(room(ana, id)), id, Json{{"type", "place"}, {"row", row}, {"col", col}});
        ASSERT_EQ(answer.status, 200) << dumpJsonText(answer.body).toStdString();
    }

    QString ana;
    QString anaId;
    QString ben;
    QString benId;
};

TEST_F(Connect4Road, TwoPeoplePlayAShortGameOfConnectFour)
{
    const SignedIn anaIn = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn benIn = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    ana = anaIn.token;
    anaId = anaIn.id;
    ben = benIn.token;
    benId = benIn.id;
    const Answer made = call("POST", QStringLiteral("/social/games"), ana, Json{{"operation_id", "c4-1"}, {"game_id", "connect_four"}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(act(ana, id, Json{{"type", "invite"}, {"user_id", benId}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana, id, Json{{"type", "start"}}).status, 200);
    Json current = room(ana, id);
    ASSERT_EQ(current["phase"], "playing");
    const QString first = mover(current);
    const int firstSeat = current["seats"][0] == (first == ana ? anaId : benId).toStdString() ? 0 : 1;
    EXPECT_NE(act(first, id, Json{{"type", "place"}, {"row", 4}, {"col", 3}}).status, 200) << "a disc does not float";

    for (int col = 0; col < 4; ++col) {
        ASSERT_NO_FATAL_FAILURE(drop(id, 5, col));
        if (room(ana, id)["position"]["status"] != "playing") break;
        ASSERT_NO_FATAL_FAILURE(drop(id, 4, col));
    }
    for (const QString& token : {ana, ben}) {
        const Json position = room(token, id)["position"];
        EXPECT_NE(position["status"], "playing");
        EXPECT_EQ(position["reason"], "line");
        EXPECT_EQ(position["winner"], firstSeat);
        const connect4::Connect4ServerView view = connect4::Connect4ServerView::parse(position);
        EXPECT_EQ(view.rows(), 6);
        EXPECT_EQ(view.discOfSeat(firstSeat), connect4::kConnect4Red);
        EXPECT_EQ(view.winningLineOrComputed(), (std::vector<int>{35, 36, 37, 38}));
        EXPECT_EQ(view.cells()[28], connect4::kConnect4Yellow);
        EXPECT_EQ(view.discCount(), 7);
    }
}

} // namespace
} // namespace kavo::test
