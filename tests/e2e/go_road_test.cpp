// The road of a short game of online go against the development server: ana opens a 9 × 9 room that
// counts by agreement with herself on Black, ben joins; each lays a stone, both pass, the count opens
// with its deadline, ana marks ben's lone stone dead, both accept, and the count the server settles is
// the one the client's reader sees.
#include "games/go/go_position.h"
#include "games/go/go_server_view.h"
#include "tests/devserver/primary_dev_server.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

class GoRoad : public PrimaryDevServer {
protected:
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

Json stoneAt(int row, int col) { return Json{{"type", "place"}, {"row", row}, {"col", col}}; }

TEST_F(GoRoad, TwoPeoplePlayAShortGameOfGoAndAgreeOnTheCount)
{
    const SignedIn anaIn = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn benIn = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    ana = anaIn.token;
    anaId = anaIn.id;
    ben = benIn.token;
    benId = benIn.id;
    const Json options{{"colors", "host_white"}, {"scoring", "agree"}, {"time_control", "move60"}};
    const Answer made =
        call("POST", QStringLiteral("/social/games"), ana, Json{{"operation_id", "go-1"}, {"game_id", "go_9"}, {"options", options}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(act(ana, id, Json{{"type", "invite"}, {"user_id", benId}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana, id, Json{{"type", "start"}}).status, 200);
    Json current = room(ana, id);
    ASSERT_EQ(current["phase"], "playing");
    ASSERT_EQ(mover(current), ana) << "the host moves first";

    ASSERT_NO_FATAL_FAILURE(play(id, stoneAt(4, 4)));
    EXPECT_NE(act(ana, id, stoneAt(3, 3)).status, 200) << "not ana's turn";
    ASSERT_NO_FATAL_FAILURE(play(id, stoneAt(0, 0)));
    ASSERT_NO_FATAL_FAILURE(play(id, Json{{"type", "pass"}}));
    ASSERT_NO_FATAL_FAILURE(play(id, Json{{"type", "pass"}}));
    current = room(ben, id);
    {
        const go::GoServerView view = go::GoServerView::parse(current["position"], 9);
        ASSERT_TRUE(view.inScoring());
        EXPECT_EQ(view.board()[0], go::kGoWhite);
        // The countdown's deadline and the server's time it is measured against.
        ASSERT_TRUE(view.deadlineAt() && view.serverNow());
        EXPECT_GT(*view.deadlineAt() - *view.serverNow(), 0);
        EXPECT_LE(*view.deadlineAt() - *view.serverNow(), 120'000);
    }
    ASSERT_EQ(act(ana, id, Json{{"type", "toggle_dead"}, {"row", 0}, {"col", 0}}).status, 200);
    ASSERT_EQ(act(ben, id, Json{{"type", "accept_score"}}).status, 200);
    ASSERT_EQ(act(ana, id, Json{{"type", "accept_score"}}).status, 200);
    for (const QString& token : {ana, ben}) {
        const Json position = room(token, id)["position"];
        EXPECT_EQ(position["status"], "finished");
        const go::GoServerView view = go::GoServerView::parse(position, 9);
        EXPECT_TRUE(view.counted());
        EXPECT_EQ(view.dead(), std::vector<int>{0});
        EXPECT_EQ(view.winnerSeat(), std::optional<std::int64_t>(room(token, id)["seats"][0] == anaId.toStdString() ? 0 : 1));
    }
}

} // namespace
} // namespace kavo::test
