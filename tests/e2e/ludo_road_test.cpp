// The road of a short ludo match against the development server: ana makes a room of three with one computer
// seat and invites ben, he joins and gets ready, ana starts; the two of them roll and move the first piece
// offered on their turns while the computer plays a second after its turn began, and cy watches. Each reader
// sees the choices and the roll only on its own turn. Then ana and ben resign, which leaves the computer first
// and the room finished, with no rematch in it; the server's "rooms" command shows the seats and the round.
#include "games/ludo/ludo_model.h"
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>

namespace kavo::test {
namespace {

using ludo::LudoView;

class LudoRoad : public PrimaryDevServer {
protected:
    // The match as a seat (or a spectator, seat -1) reads it: the choices and the roll are only its own.
    LudoView seen(const QString& token, const QString& id, int seat)
    {
        const LudoView view = LudoView::parse(room(token, id)["position"]);
        const bool own = seat >= 0 && view.turn == seat && !view.isFinished();
        if (!own) {
            EXPECT_TRUE(view.choices.empty()) << "seat " << seat;
            EXPECT_FALSE(view.canRoll) << "seat " << seat;
        }
        return view;
    }
    // The line the server's "rooms" command prints for the room.
    QString roomsLine(const QString& id)
    {
        log.clear();
        running().command(QStringLiteral("rooms"));
        for (const QString& line : log)
            if (line.contains(id)) return line;
        return {};
    }
};

TEST_F(LudoRoad, TwoPlayAShortMatchWithAComputerSeat)
{
    codes << QStringLiteral("333333");
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    const SignedIn cy = signIn(QStringLiteral("cy"), QStringLiteral("key-cy"));
    const Json options{{"rule", "flight"}, {"players", 3}, {"bots", 1}};
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "ludo-1"}, {"game_id", "ludo"}, {"options", options}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    EXPECT_EQ(made.body["room"]["options"], options);
    ASSERT_EQ(made.body["room"]["seats"].size(), 3u);
    EXPECT_TRUE(jsonString(made.body["room"]["seats"][2]).value_or(QString()).startsWith(u"bot:"));
    ASSERT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana.token, id, Json{{"type", "start"}}).status, 200);
    ASSERT_EQ(room(ana.token, id)["phase"], "playing");
    const Json seats = room(ana.token, id)["seats"];
    ASSERT_EQ(seats[0], ana.id.toStdString());
    ASSERT_EQ(seats[1], ben.id.toStdString());
    const std::array<const SignedIn*, 2> people{&ana, &ben};
    {
        const LudoView first = seen(ana.token, id, 0);
        EXPECT_EQ(first.rule, "flight");
        EXPECT_EQ(first.players, 3);
        EXPECT_EQ(first.bots, (std::vector<bool>{false, false, true}));
        EXPECT_EQ(first.round, 1);
    }
    EXPECT_TRUE(roomsLine(id).contains(QStringLiteral("round 1"))) << roomsLine(id).toStdString();

    std::array<int, 2> moves{0, 0};
    int computerSteps = 0;
    bool refusedOutOfTurn = false;
    for (int step = 0; step < 200 && (moves[0] < 4 || moves[1] < 4 || computerSteps < 2); ++step) {
        const Json current = room(ana.token, id);
        const LudoView table = seen(ana.token, id, 0);
        seen(ben.token, id, 1);
        seen(cy.token, id, -1);
        ASSERT_FALSE(table.isFinished());
        ASSERT_TRUE(table.turn.has_value());
        if (*table.turn == 2) {
            // The computer's step comes on the server's clock.
            const Json revision = current["revision"];
            ASSERT_TRUE(pumpUntil([&] { return room(ana.token, id)["revision"] != revision; }));
            ++computerSteps;
            continue;
        }
        const int seat = *table.turn;
        const LudoView mine = seen(people[std::size_t(seat)]->token, id, seat);
        Json action;
        if (mine.canRoll) action = Json{{"type", "ludo_roll"}};
        else if (!mine.choices.empty()) action = Json{{"type", "ludo_move"}, {"piece", mine.choices.front().piece}};
        else FAIL() << "the seat on turn can neither roll nor move: " << dumpJsonText(current["position"]).toStdString();
        if (!refusedOutOfTurn) {
            EXPECT_NE(act(people[std::size_t(1 - seat)]->token, id, action).status, 200) << "not that seat's turn";
            EXPECT_NE(act(cy.token, id, action).status, 200) << "a spectator has no seat";
            refusedOutOfTurn = true;
        }
        const Answer answer = act(people[std::size_t(seat)]->token, id, action);
        ASSERT_EQ(answer.status, 200) << dumpJsonText(answer.body).toStdString();
        ++moves[std::size_t(seat)];
    }
    EXPECT_TRUE(refusedOutOfTurn);
    EXPECT_GE(computerSteps, 2);

    // Both people resign: the computer is left first and the room is finished.
    ASSERT_EQ(act(ana.token, id, Json{{"type", "resign"}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "resign"}}).status, 200);
    EXPECT_EQ(room(ana.token, id)["phase"], "finished");
    for (int seat = -1; seat < 2; ++seat) {
        const LudoView view = seen(seat < 0 ? cy.token : people[std::size_t(seat)]->token, id, seat);
        ASSERT_TRUE(view.isFinished());
        ASSERT_TRUE(view.ranking.has_value());
        ASSERT_EQ(view.ranking->size(), 3u);
        EXPECT_EQ(view.ranking->front().seat, 2);
        EXPECT_EQ(view.retired, (std::vector<int>{0, 1}));
    }

    // A match that ended by resignations has no rematch in its room; nobody's asking changes it.
    EXPECT_EQ(act(cy.token, id, Json{{"type", "rematch"}}).status, 403) << "a spectator has no seat";
    for (const QString* token : {&ana.token, &ben.token}) {
        const Answer refused = act(*token, id, Json{{"type", "rematch"}});
        EXPECT_EQ(refused.status, 400);
        EXPECT_FALSE(jsonString(refused.body["detail"]).value_or(QString()).isEmpty()) << dumpJsonText(refused.body).toStdString();
    }
    EXPECT_EQ(room(ana.token, id)["phase"], "finished");
    EXPECT_EQ(seen(ana.token, id, 0).round, 1);
    const QString line = roomsLine(id);
    EXPECT_TRUE(line.contains(QStringLiteral("round 1"))) << line.toStdString();
    EXPECT_TRUE(line.contains(u"bot:")) << line.toStdString();
}

} // namespace
} // namespace kavo::test
