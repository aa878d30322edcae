// Which revision an action must name: the current one, except for the answers several seats give at once
// in one phase (any revision of that phase) and a take-over from auto-play (any revision at all).
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

class RoomRevisions : public ::testing::Test, protected RoomsModelDriver {
protected:
    gameserver::GameRoomsReply actAt(const QString& id, const QString& user, std::int64_t at, const Json& action)
    {
        return call("POST", QStringLiteral("/social/games/") + id + QStringLiteral("/action"), user,
                    Json{{"revision", at}, {"operation_id", QStringLiteral("op-%1").arg(++operations)}, {"action", action}});
    }
    Json position(const QString& id) const { return room(id)["position"]; }
    int operations = 0;
};

TEST_F(RoomRevisions, AnswersGivenAtOnceAreEachTakenWithinTheirPhase)
{
    const QString id = create("tacit_quiz", Json{{"players", 2}});
    start(id, {QStringLiteral("ben")});
    for (int step = 0; step < 20 && position(id)["phase"] != "answering"; ++step) clock.advance(1s);
    ASSERT_EQ(position(id)["phase"], "answering");
    const std::int64_t seen = revision(id);
    const Json question = position(id)["q_index"];
    const Json answer{{"type", "answer"}, {"q", question}, {"choice", 0}};
    EXPECT_EQ(actAt(id, QStringLiteral("ana"), seen, answer).status, 200);
    // Ben answered the same question on the revision he saw.
    const gameserver::GameRoomsReply second = actAt(id, QStringLiteral("ben"), seen, answer);
    EXPECT_EQ(second.status, 200) << dumpJson(second.body).toStdString();
    EXPECT_EQ(model.applications(QStringLiteral("ben"), QStringLiteral("op-2")), 1);

    // Once the next question is open, an action on a revision of the last one is stale.
    for (int step = 0; step < 120 && position(id)["q_index"] == question; ++step) clock.advance(1s);
    ASSERT_NE(position(id)["q_index"], question);
    EXPECT_EQ(actAt(id, QStringLiteral("ana"), seen, Json{{"type", "answer"}, {"q", position(id)["q_index"]}, {"choice", 0}}).status, 409);
}

TEST_F(RoomRevisions, TwoAcceptsOfOneGoCountPressedTogetherAreBothCounted)
{
    const QString id = create("go_9", Json{{"scoring", "agree"}});
    start(id, {QStringLiteral("ben")});
    for (int pass = 0; pass < 2; ++pass) {
        const int turn = position(id)["turn"].get<int>();
        ASSERT_EQ(act(id, turn == 0 ? QStringLiteral("ana") : QStringLiteral("ben"), Json{{"type", "pass"}}).status, 200);
    }
    ASSERT_TRUE(position(id)["scoring"].is_object());
    const std::int64_t seen = revision(id);
    EXPECT_EQ(actAt(id, QStringLiteral("ana"), seen, Json{{"type", "accept_score"}}).status, 200);
    EXPECT_EQ(actAt(id, QStringLiteral("ben"), seen, Json{{"type", "accept_score"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "finished");
}

TEST_F(RoomRevisions, ATakeOverFromAutoPlayIsTakenWhateverTheRevision)
{
    const QString id = create("mahjong_riichi", Json{{"bots", 2}});
    start(id, {QStringLiteral("ben")});
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    const std::int64_t seen = revision(id);
    for (int step = 0; step < 20 && revision(id) == seen; ++step) clock.advance(1s);
    ASSERT_GT(revision(id), seen);
    const gameserver::GameRoomsReply taken = actAt(id, QStringLiteral("ana"), seen, Json{{"type", "untrust"}});
    EXPECT_EQ(taken.status, 200) << dumpJson(taken.body).toStdString();
    EXPECT_EQ(position(id)["trusted"][0], false);
    // Anything else still needs the current revision.
    EXPECT_EQ(actAt(id, QStringLiteral("ana"), seen, Json{{"type", "discard"}, {"tile", "1m"}}).status, 409);
}

} // namespace
} // namespace kavo::test
