// The road of the first go-arounds of an online riichi hand against the development server: ana makes an
// east-only table with two computer seats and invites ben, he joins and gets ready, ana starts; the two of
// them discard what the server hints (else the drawn tile) and let every call go, while the computers move
// a second after their turn began. At every step each reader sees only its own hand and choices, a
// spectator none, and a seat's action out of turn is refused.
#include "games/riichi/riichi_model.h"
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace kavo::test {
namespace {

using riichi::RiichiView;

class RiichiRoad : public PrimaryDevServer {
protected:
    // The position as a seat (or a spectator, seat -1) reads it, with what it must not see checked.
    RiichiView seen(const QString& token, const QString& id, int seat)
    {
        const Json position = room(token, id)["position"];
        EXPECT_FALSE(position.contains("hands")) << "the hands stay on the server";
        EXPECT_FALSE(position.contains("wall")) << "the wall stays on the server";
        RiichiView view = RiichiView::parse(std::make_shared<const Json>(position), seat);
        if (seat < 0) {
            EXPECT_TRUE(view.hand.empty());
            EXPECT_TRUE(view.choices.empty());
        } else {
            EXPECT_EQ(std::int64_t(view.hand.size()), view.handCounts[std::size_t(seat)]);
        }
        return view;
    }
};

TEST_F(RiichiRoad, TwoPlayTheFirstGoAroundsWithTwoComputerSeats)
{
    codes << QStringLiteral("333333");
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    const SignedIn cy = signIn(QStringLiteral("cy"), QStringLiteral("key-cy"));
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "mj-1"}, {"game_id", "mahjong_riichi"}, {"options", {{"length", "east"}, {"bots", 2}}}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(made.body["room"]["seats"].size(), 4u);
    ASSERT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(act(ana.token, id, Json{{"type", "start"}}).status, 200);
    ASSERT_EQ(room(ana.token, id)["phase"], "playing");
    const Json seats = room(ana.token, id)["seats"];
    ASSERT_EQ(seats[0], ana.id.toStdString());
    ASSERT_EQ(seats[1], ben.id.toStdString());
    const SignedIn* people[2] = {&ana, &ben};

    bool refusedOutOfTurn = false;
    int ownDiscards = 0;
    int computerSteps = 0;
    for (int step = 0; step < 400 && ownDiscards < 8; ++step) {
        const Json current = room(ana.token, id);
        const RiichiView table = seen(ana.token, id, 0);
        seen(ben.token, id, 1);
        seen(cy.token, id, -1);
        if (!table.playing()) break;
        // Whoever of the two has a choice answers: a discard by the hint, a call window by letting it go.
        bool moved = false;
        for (int seat = 0; seat < 2 && !moved; ++seat) {
            const RiichiView mine = seen(people[seat]->token, id, seat);
            Json action;
            if (mine.has("pass")) {
                action = Json{{"type", "pass"}};
            } else if (mine.has("tsumo")) {
                action = Json{{"type", "tsumo"}};
            } else if (mine.has("discard")) {
                const std::vector<riichi::RiichiChoice> discards = mine.of("discard");
                std::string tile = discards.back().tile();
                if (mine.tenpaiHints && !mine.tenpaiHints->empty()) tile = mine.tenpaiHints->front().discard;
                action = Json{{"type", "discard"}, {"tile", tile}};
                ++ownDiscards;
            } else {
                continue;
            }
            if (!refusedOutOfTurn && action.value("type", "") == "discard") {
                EXPECT_NE(act(people[1 - seat]->token, id, action).status, 200) << "not that seat's turn";
                EXPECT_NE(act(cy.token, id, action).status, 200) << "a spectator has no seat";
                refusedOutOfTurn = true;
            }
            const Answer answer = act(people[seat]->token, id, action);
            ASSERT_EQ(answer.status, 200) << dumpJsonText(answer.body).toStdString();
            moved = true;
        }
        if (moved) continue;
        // A computer's step comes on the server's clock.
        const Json revision = current["revision"];
        ASSERT_TRUE(pumpUntil([&] { return room(ana.token, id)["revision"] != revision; }));
        ++computerSteps;
    }

    EXPECT_TRUE(refusedOutOfTurn);
    EXPECT_GT(computerSteps, 0);
    const RiichiView after = seen(ana.token, id, 0);
    EXPECT_TRUE(after.v2);
    EXPECT_GE(ownDiscards, 1);
    std::size_t discarded = 0;
    for (const auto& river : after.rivers) discarded += river.size();
    EXPECT_GT(discarded, 4u);
}

} // namespace
} // namespace kavo::test
