// The road of a short hand of online doudizhu against the development server: ana makes a table of three
// with one computer seat and invites ben, he joins and the table starts by itself; the two of them bid, double
// and play the server's longest hint at once on their turns while the computer answers a second after its
// turn began, until the hand is out. At every step the client's reader sees only its own hand (and a
// spectator none) until the finished hand reveals them all.
#include "games/doudizhu/doudizhu_model.h"
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

namespace kavo::test {
namespace {

using doudizhu::DdzIds;
using doudizhu::DdzView;

// The server's suggestion with the most cards, or none to pass.
std::optional<DdzIds> longestHint(const DdzView& view)
{
    if (!view.hints || view.hints->empty()) return std::nullopt;
    return *std::max_element(view.hints->begin(), view.hints->end(), [](const DdzIds& a, const DdzIds& b) { return a.size() < b.size(); });
}

class DdzRoad : public PrimaryDevServer {
protected:
    // The hand as a seat (or a spectator, seat -1) reads it, with what it must not see checked.
    DdzView seen(const QString& token, const QString& id, int seat)
    {
        const Json position = room(token, id)["position"];
        const DdzView view = DdzView::parse(position);
        EXPECT_FALSE(position.contains("hands")) << "the whole hand stays on the server";
        if (!view.finished()) {
            EXPECT_TRUE(position["revealed"].is_null());
            if (!view.landlord) {
                EXPECT_TRUE(view.bottom.empty());
            }
        }
        if (seat < 0) {
            EXPECT_TRUE(view.hand.empty());
        } else {
            EXPECT_EQ(int(view.hand.size()), view.handCounts[std::size_t(seat)]);
        }
        return view;
    }
};

TEST_F(DdzRoad, TwoPlayAHandWithAComputerSeat)
{
    codes << QStringLiteral("333333");
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    const SignedIn cy = signIn(QStringLiteral("cy"), QStringLiteral("key-cy"));
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "ddz-1"}, {"game_id", "doudizhu"}, {"options", {{"bots", 1}}}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(made.body["room"]["seats"].size(), 3u);
    EXPECT_EQ(made.body["room"]["seats"][2], "bot:1");
    ASSERT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    // Ben takes the last seat: the table starts by itself.
    ASSERT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(room(ana.token, id)["phase"], "playing");
    const Json seats = room(ana.token, id)["seats"];
    ASSERT_EQ(seats[0], ana.id.toStdString());
    ASSERT_EQ(seats[1], ben.id.toStdString());
    const SignedIn* people[2] = {&ana, &ben};

    {
        const DdzView first = seen(ana.token, id, 0);
        EXPECT_TRUE(first.bidding());
        EXPECT_EQ(first.hand.size(), 17u);
        EXPECT_EQ(first.bots, (std::array<bool, 3>{false, false, true}));
        DdzIds both = first.hand;
        const DdzView other = seen(ben.token, id, 1);
        both.insert(both.end(), other.hand.begin(), other.hand.end());
        std::sort(both.begin(), both.end());
        EXPECT_EQ(std::adjacent_find(both.begin(), both.end()), both.end()) << "each seat holds its own cards";
    }

    bool refusedOutOfTurn = false;
    int computerSteps = 0;
    for (int step = 0; step < 300; ++step) {
        const Json current = room(ana.token, id);
        const DdzView table = seen(ana.token, id, 0);
        seen(ben.token, id, 1);
        seen(cy.token, id, -1);
        EXPECT_NE(act(cy.token, id, Json{{"type", "pass"}}).status, 200) << "a spectator has no seat";
        if (table.finished()) break;
        if (table.doubling()) {
            for (int seat = 0; seat < 2; ++seat) {
                if (!table.doubles[std::size_t(seat)]) {
                    ASSERT_EQ(act(people[seat]->token, id, Json{{"type", "double"}, {"double", false}}).status, 200);
                }
            }
            continue;
        }
        ASSERT_TRUE(table.turn.has_value());
        if (*table.turn == 2) {
            // The computer's step comes on the server's clock.
            const Json revision = current["revision"];
            ASSERT_TRUE(pumpUntil([&] { return room(ana.token, id)["revision"] != revision; }));
            ++computerSteps;
            continue;
        }
        const int seat = *table.turn;
        const SignedIn& mover = *people[seat];
        const DdzView mine = DdzView::parse(room(mover.token, id)["position"]);
        Json action;
        if (mine.bidding()) action = Json{{"type", "bid"}, {"bid", true}};
        else if (const std::optional<DdzIds> hint = longestHint(mine)) action = Json{{"type", "play"}, {"cards", *hint}};
        else action = Json{{"type", "pass"}};
        if (!refusedOutOfTurn) {
            EXPECT_NE(act(people[1 - seat]->token, id, action).status, 200) << "not that seat's turn";
            refusedOutOfTurn = true;
        }
        const Answer answer = act(mover.token, id, action);
        ASSERT_EQ(answer.status, 200) << dumpJsonText(answer.body).toStdString();
    }

    EXPECT_TRUE(refusedOutOfTurn);
    EXPECT_GT(computerSteps, 0);
    EXPECT_EQ(room(ana.token, id)["phase"], "finished");
    for (int seat = -1; seat < 2; ++seat) {
        const DdzView view = seen(seat < 0 ? cy.token : people[seat]->token, id, seat);
        ASSERT_TRUE(view.finished());
        EXPECT_EQ(view.reason, "out");
        ASSERT_TRUE(view.landlord.has_value());
        ASSERT_FALSE(view.winners.empty());
        ASSERT_TRUE(view.revealed.has_value());
        EXPECT_TRUE(std::any_of(view.winners.begin(), view.winners.end(), [&](int winner) { return (*view.revealed)[std::size_t(winner)].empty(); }))
            << "the winning side played out";
        std::size_t cards = 0;
        for (std::size_t each = 0; each < 3; ++each) cards += view.played[each].size() + (*view.revealed)[each].size();
        EXPECT_EQ(cards, 54u);
        ASSERT_TRUE(view.scores.has_value());
        EXPECT_EQ(std::accumulate(view.scores->begin(), view.scores->end(), 0), 0);
        ASSERT_TRUE(view.totals.has_value());
        EXPECT_EQ(std::vector<int>(view.totals->begin(), view.totals->end()), *view.scores);
    }
}

} // namespace
} // namespace kavo::test
