// The road of a short hand of online paodekuai against the development server: ana makes a table of three
// with one computer seat and invites ben, he joins and the table starts by itself; the two people play the
// longest play their reader hints (passing when nothing beats) and the computer answers when its second is
// up, until a seat plays out. Every step each player's reader holds their own hand only, a watcher holds
// none, and once the hand is over every hand is revealed and the scores are settled.
#include "games/paodekuai/paodekuai_model.h"
#include "games/paodekuai/paodekuai_rules.h"
#include "games/paodekuai/paodekuai_settle.h"
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>
#include <set>

namespace kavo::test {
namespace {

using paodekuai::PdkIds;
using paodekuai::PdkView;

class PdkRoad : public PrimaryDevServer {
protected:
    struct Viewer {
        QString token;
        int seat = -1;
    };

    // Every reader sees the same table, its own hand only, and never the stored deal.
    void expectHandsHidden(const QString& id, const std::vector<Viewer>& viewers)
    {
        std::set<int> seen;
        std::size_t dealt = 0;
        for (const Viewer& viewer : viewers) {
            const Json position = room(viewer.token, id)["position"];
            EXPECT_FALSE(position.contains("hands")) << "the stored deal reaches a reader";
            const PdkView view = PdkView::parse(position);
            if (viewer.seat < 0) {
                EXPECT_TRUE(view.hand.empty()) << "a watcher holds a hand";
                continue;
            }
            EXPECT_EQ(int(view.hand.size()), view.handCounts[std::size_t(viewer.seat)]);
            dealt += view.hand.size();
            seen.insert(view.hand.begin(), view.hand.end());
        }
        EXPECT_EQ(seen.size(), dealt) << "two readers hold the same card";
    }
};

// The longest play the reader hints, to keep the hand short.
PdkIds longestHint(const std::vector<PdkIds>& hints)
{
    return *std::ranges::max_element(hints, {}, &PdkIds::size);
}

TEST_F(PdkRoad, TwoPeoplePlayAHandAgainstAComputerSeat)
{
    codes << QStringLiteral("333333");
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    const SignedIn cyd = signIn(QStringLiteral("cyd"), QStringLiteral("key-cyd"));
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "pdk-1"}, {"game_id", "paodekuai"}, {"options", {{"bots", 1}}}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(made.body["room"]["seats"].size(), 3u);
    EXPECT_EQ(made.body["room"]["seats"][2], "bot:1");
    ASSERT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    // Ben takes the last seat: the table starts by itself.
    ASSERT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
    Json current = room(ana.token, id);
    ASSERT_EQ(current["phase"], "playing");
    const int anaSeat = current["seats"][0] == ana.id.toStdString() ? 0 : 1;
    const std::vector<Viewer> people = {{ana.token, anaSeat}, {ben.token, 1 - anaSeat}};
    const std::vector<Viewer> viewers = {people[0], people[1], {cyd.token, -1}};
    {
        const PdkView view = PdkView::parse(current["position"]);
        EXPECT_TRUE(view.firstPlay);
        EXPECT_EQ(view.handCounts, (std::array<int, 3>{16, 16, 16}));
        EXPECT_TRUE(view.bots[2]);
        ASSERT_TRUE(view.spade3Seat.has_value());
        EXPECT_EQ(view.turn, view.spade3Seat) << "the spade three opens";
    }

    bool openedWithoutTheThree = false;
    bool passRefused = false;
    for (int step = 0; step < 200; ++step) {
        ASSERT_NO_FATAL_FAILURE(expectHandsHidden(id, viewers));
        current = room(ana.token, id);
        const PdkView table = PdkView::parse(current["position"]);
        if (table.finished()) break;
        ASSERT_TRUE(table.turn.has_value());
        const int turn = *table.turn;
        const auto mover = std::ranges::find(people, turn, &Viewer::seat);
        if (mover == people.end()) {
            // The computer plays on the server's clock, a second after its turn began: the room is asked
            // again once its deadline has passed.
            ASSERT_TRUE(table.deadlineAt.has_value() && table.serverNow.has_value());
            const std::int64_t due = *table.deadlineAt - *table.serverNow;
            QElapsedTimer waited;
            waited.start();
            const std::size_t entries = table.trick.size();
            const int counts = std::accumulate(table.handCounts.begin(), table.handCounts.end(), 0);
            ASSERT_TRUE(pumpUntil([&] {
                if (waited.elapsed() < due) return false;
                const PdkView next = PdkView::parse(room(ana.token, id)["position"]);
                return next.turn != turn || next.trick.size() != entries
                    || std::accumulate(next.handCounts.begin(), next.handCounts.end(), 0) != counts;
            }));
            continue;
        }
        const Viewer& other = mover == people.begin() ? people[1] : people[0];
        const PdkView view = PdkView::parse(room(mover->token, id)["position"]);
        const std::vector<PdkIds> hints = view.hintsFor(turn);
        EXPECT_NE(act(other.token, id, Json{{"type", "pass"}}).status, 200) << "not that seat's turn";
        if (hints.empty()) {
            EXPECT_TRUE(view.canPassFlag);
            const Answer passed = act(mover->token, id, Json{{"type", "pass"}});
            ASSERT_EQ(passed.status, 200) << dumpJsonText(passed.body).toStdString();
            continue;
        }
        if (view.firstPlay && !openedWithoutTheThree) {
            const auto other3 = std::ranges::find_if(view.hand, [](int card) { return card != paodekuai::kPdkSpade3; });
            const Answer refused = act(mover->token, id, Json{{"type", "play"}, {"cards", {*other3}}});
            EXPECT_EQ(refused.status, 400);
            EXPECT_EQ(refused.body.value("detail", ""), "first_play");
            openedWithoutTheThree = true;
        }
        if (view.last && view.last->seat != turn && !passRefused) {
            const Answer refused = act(mover->token, id, Json{{"type", "pass"}});
            EXPECT_EQ(refused.status, 400);
            EXPECT_EQ(refused.body.value("detail", ""), "must_beat");
            passRefused = true;
        }
        const Answer played = act(mover->token, id, Json{{"type", "play"}, {"cards", longestHint(hints)}});
        ASSERT_EQ(played.status, 200) << dumpJsonText(played.body).toStdString();
    }

    for (const Viewer& viewer : viewers) {
        const PdkView view = PdkView::parse(room(viewer.token, id)["position"]);
        ASSERT_TRUE(view.finished());
        EXPECT_EQ(view.reason, "out");
        ASSERT_TRUE(view.winner.has_value());
        EXPECT_EQ(view.handCounts[std::size_t(*view.winner)], 0);
        ASSERT_TRUE(view.revealed.has_value()) << "every hand is shown once the hand is over";
        for (std::size_t seat = 0; seat < 3; ++seat) EXPECT_EQ(int((*view.revealed)[seat].size()), view.handCounts[seat]);
        ASSERT_TRUE(view.scores.has_value());
        EXPECT_EQ(std::accumulate(view.scores->begin(), view.scores->end(), 0), 0);
        EXPECT_EQ(view.totals, *view.scores) << "the first hand's totals are its scores";
        const paodekuai::PdkSettlement settled = paodekuai::pdkSettle(view);
        EXPECT_TRUE(settled.matches) << "the reader's settlement explains the scores";
        EXPECT_GE(settled.seats[std::size_t(*view.winner)].cardPoints, 0) << "the others pay the winner for their cards";
    }
}

} // namespace
} // namespace kavo::test
