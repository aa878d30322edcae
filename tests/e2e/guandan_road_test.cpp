// The road of a short game of online guandan against the development server: ana makes a table of four, adds a
// computer seat, ben joins the seat across from her as her partner and gets ready, a second computer fills the
// last seat and the match starts by itself; the two people play their reader's first hint (passing when nothing
// beats) and the computers answer when their second is up, for a few rounds; then ben leaves and his team
// forfeits the match. Every step each player's reader holds their own hand only.
#include "games/guandan/guandan_model.h"
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"


#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>
#include <set>

namespace kavo::test {
namespace {

using guandan::GdView;

class GdRoad : public PrimaryDevServer {};

TEST_F(GdRoad, TwoPartnersPlayWithTwoComputerSeatsUntilOneLeaves)
{
    codes << QStringLiteral("333333");
    const SignedIn ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
    const SignedIn ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
    const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                             Json{{"operation_id", "gd-1"}, {"game_id", "guandan"}, {"options", {{"bots", 0}}}});
    ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
    const QString id = jsonString(made.body["room"]["id"]).value_or(QString());
    ASSERT_EQ(made.body["room"]["seats"].size(), 4u);
    ASSERT_EQ(act(ana.token, id, Json{{"type", "add_bot"}}).status, 200);
    ASSERT_EQ(act(ana.token, id, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(act(ben.token, id, Json{{"type", "ready"}}).status, 200);
    // The last seat taken starts the match by itself.
    ASSERT_EQ(act(ana.token, id, Json{{"type", "add_bot"}}).status, 200);
    Json current = room(ana.token, id);
    ASSERT_EQ(current["phase"], "playing");
    ASSERT_EQ(current["seats"][0], ana.id.toStdString());
    ASSERT_EQ(current["seats"][2], ben.id.toStdString()) << "ben sits across from ana";
    const std::map<int, QString> people{{0, ana.token}, {2, ben.token}};
    {
        const GdView view = GdView::parse(current["position"]);
        EXPECT_EQ(view.version, 2);
        EXPECT_EQ(view.hand.size(), 27u);
        EXPECT_TRUE(view.bots[1] && view.bots[3]);
    }

    // A short game: a few rounds of plays by people and computers, then ben leaves the table.
    int moves = 0;
    for (int step = 0; step < 60 && moves < 8; ++step) {
        std::set<int> seen;
        std::size_t dealt = 0;
        for (const auto& [seat, token] : people) {
            const Json position = room(token, id)["position"];
            EXPECT_FALSE(position.contains("hands")) << "the stored deal reaches a reader";
            const GdView view = GdView::parse(position);
            EXPECT_EQ(int(view.hand.size()), view.cardCounts[std::size_t(seat)].value_or(-1));
            dealt += view.hand.size();
            seen.insert(view.hand.begin(), view.hand.end());
        }
        EXPECT_EQ(seen.size(), dealt) << "two readers hold the same card";
        const GdView table = GdView::parse(room(ana.token, id)["position"]);
        if (table.handOver()) break;
        ASSERT_TRUE(table.playing());
        ASSERT_TRUE(table.turn.has_value());
        const int turn = *table.turn;
        const auto mover = people.find(turn);
        if (mover == people.end()) {
            // A computer plays on the server's clock, well before the turn's deadline: the room is asked
            // again until it moved on.
            ASSERT_TRUE(table.deadlineAt.has_value() && table.serverNow.has_value());
            const std::int64_t due = *table.deadlineAt - *table.serverNow;
            const Json revision = room(ana.token, id)["revision"];
            ASSERT_TRUE(pumpUntil([&] { return room(ana.token, id)["revision"] != revision; },
                                  int(due) + 5000))
                << "turn " << turn << " due " << due;
            continue;
        }
        const GdView view = GdView::parse(room(mover->second, id)["position"]);
        const std::vector<guandan::GdPlay> hints = view.hintsFor(turn);
        const QString& other = mover->first == 0 ? ben.token : ana.token;
        EXPECT_NE(act(other, id, Json{{"type", "pass"}}).status, 200) << "not that seat's turn";
        if (hints.empty()) {
            const Answer passed = act(mover->second, id, Json{{"type", "pass"}});
            ASSERT_EQ(passed.status, 200) << dumpJsonText(passed.body).toStdString();
            ++moves;
            continue;
        }
        const guandan::GdPlay& play = hints.front();
        const Answer played = act(mover->second, id, Json{{"type", "play"}, {"cards", play.cards}, {"combo", play.combo.named()}});
        ASSERT_EQ(played.status, 200) << dumpJsonText(played.body).toStdString();
        ++moves;
    }
    EXPECT_EQ(moves, 8) << "both people played in turn";
    {
        const GdView view = GdView::parse(room(ana.token, id)["position"]);
        EXPECT_LT(std::accumulate(view.cardCounts.begin(), view.cardCounts.end(), 0,
                                  [](int sum, const std::optional<int>& count) { return sum + count.value_or(0); }),
                  108)
            << "cards were played";
    }
    // Ben leaving forfeits the match for his team, ana's.
    ASSERT_EQ(act(ben.token, id, Json{{"type", "leave"}}).status, 200);
    const GdView ended = GdView::parse(room(ana.token, id)["position"]);
    EXPECT_TRUE(ended.finished());
    EXPECT_EQ(ended.reason, "forfeit");
    EXPECT_EQ(ended.forfeit, 2);
    EXPECT_EQ(ended.winnerTeam, 1);

}

} // namespace
} // namespace kavo::test
