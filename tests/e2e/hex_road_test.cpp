// The road of a short game of online hex against the development server: ana and ben sign in by pairing,
// ana makes a hex room and invites ben, he joins and gets ready, ana starts; the first seat opens in the
// centre, the second takes the swap and so plays red, and the first seat, now blue, joins its two edges
// along the top row while red answers down the last column. The client's reader sees the swap and the
// winning chain in the room the server keeps.
#include "games/hex/hex_position.h"
#include "games/hex/hex_server_view.h"
#include "tests/devserver/primary_dev_server.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

class HexRoad : public PrimaryDevServer {
protected:
    // The token of the seat to move.
    [[nodiscard]] QString mover(const Json& current) const
    {
        const std::string seat = current["seats"][current["position"].value("turn", 0)];
        return seat == anaId.toStdString() ? ana : ben;
    }
    void play(const QString& id, const Json& action)
    {
        const Answer answer = act(mover(room(ana, id)), id, action);
        ASSERT_EQ(answer.status, 200) << dumpJsonText(answer.body).toStdString();
    }

    QString ana;
    QString anaId;
    QString ben;
    QString benId;
};

Json placeOn(int row, int col) { return Json{{"type", "place"}, {"row", row}, {"col", col}}; }

TEST_F(HexRoad, TwoPeoplePlayAShortGameOfHexWithTheSwap)
{
    const SignedIn anaIn = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn benIn = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    ana = anaIn.token;
    anaId = anaIn.id;
    ben = benIn.token;
    benId = benIn.id;
    const Answer made = call("POST", QStringLiteral("/social/games"), ana, Json{{"operation_id", "hex-1"}, {"game_id", "hex"}});
    ASSERT_EQ(made.status, 200);
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(act(ana, id, Json{{"type", "invite"}, {"user_id", benId}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana, id, Json{{"type", "start"}}).status, 200);
    Json current = room(ana, id);
    ASSERT_EQ(current["phase"], "playing");
    const QString first = mover(current);
    const QString second = first == ana ? ben : ana;

    ASSERT_NO_FATAL_FAILURE(play(id, placeOn(5, 5)));
    current = room(second, id);
    EXPECT_EQ(current["position"]["can_swap"], true);
    EXPECT_EQ(act(first, id, Json{{"type", "swap"}}).status == 200, false) << "not the first seat's turn";
    ASSERT_NO_FATAL_FAILURE(play(id, Json{{"type", "swap"}}));
    current = room(first, id);
    {
        const hex::HexServerView view = hex::HexServerView::parse(current["position"]);
        const int secondSeat = current["seats"][0] == (second == ana ? anaId : benId).toStdString() ? 0 : 1;
        EXPECT_TRUE(view.swapped());
        EXPECT_EQ(view.colourOfSeat(secondSeat), hex::kHexRed) << "the swapper plays red";
        EXPECT_EQ(mover(current), first) << "the first seat moves on with blue";
    }
    for (int col = 0; col < 11; ++col) {
        ASSERT_NO_FATAL_FAILURE(play(id, placeOn(0, col)));
        if (room(ana, id)["position"]["status"] != "playing") break;
        ASSERT_NO_FATAL_FAILURE(play(id, placeOn(col + 1, 10)));
    }
    for (const QString& token : {ana, ben}) {
        const Json position = room(token, id)["position"];
        EXPECT_NE(position["status"], "playing");
        EXPECT_EQ(position["reason"], "connection");
        const hex::HexServerView view = hex::HexServerView::parse(position);
        EXPECT_EQ(view.winningPath().size(), 11u);
        EXPECT_EQ(view.cells()[10], hex::kHexBlue);
    }
}

} // namespace
} // namespace kavo::test
