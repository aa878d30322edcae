// The room fixtures the online screens and the development server's "position" command show read as the
// moments they stand for: the start, White's chain of three before, during and after its first hops, and
// a finished game with and without the opponent's rematch request.
#include "base/json.h"
#include "draughts_test_support.h"
#include "games/draughts/draughts_move_match.h"
#include "games/draughts/draughts_movegen.h"
#include "games/draughts/draughts_server_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QFile>

#include <algorithm>

namespace kavo::draughts {
namespace {

using namespace testing;

Json roomFixture(const char* name)
{
    QFile file(QStringLiteral(KAVO_DRAUGHTS_ROOMS "/") + QLatin1String(name) + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return parseJson(file.readAll());
}

const DraughtsMove kFixtureChain{sq8(7, 0), {sq8(5, 2), sq8(3, 4), sq8(1, 2)}, {sq8(6, 1), sq8(4, 3), sq8(2, 3)}, false};

TEST(DraughtsRoomFixtures, ReadAsTheMomentsTheyStandFor)
{
    const Json chainState = roomFixture("chain");
    const DraughtsServerView chain = DraughtsServerView::parse(chainState, DraughtsVariant::russian);
    ASSERT_TRUE(chain.playing());
    EXPECT_EQ(chain.turnSeat(), 0);
    EXPECT_EQ(chain.turnColor(), kWhite);
    DraughtsBoard board = chain.board();
    const std::vector<DraughtsMove> moves = DraughtsMoveGen::of(DraughtsVariant::russian).generate(board, kWhite);
    EXPECT_NE(std::find(moves.begin(), moves.end(), kFixtureChain), moves.end());

    const Json playerState = roomFixture("player");
    const DraughtsServerView player = DraughtsServerView::parse(playerState, DraughtsVariant::russian);
    EXPECT_EQ(player.board(), draughtsStartBoard(DraughtsVariant::russian));
    EXPECT_FALSE(player.last().has_value());

    struct Under {
        const char* name;
        int hops;   // of the chain the board shows
        int chain;  // the square the capture goes on from
    };
    for (const Under& u : {Under{"opp_capturing", 1, sq8(5, 2)}, Under{"watching", 2, sq8(3, 4)}}) {
        SCOPED_TRACE(u.name);
        const Json state = roomFixture(u.name);
        const DraughtsServerView view = DraughtsServerView::parse(state, DraughtsVariant::russian);
        EXPECT_EQ(view.chainAt(), u.chain);
        const std::optional<DraughtsMatch> match = draughtsMatchMove(DraughtsVariant::russian, chain.board(), kWhite, view.board(), 1);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->move, kFixtureChain);
        EXPECT_EQ(match->hops, u.hops);
    }

    for (const char* name : {"result", "rematch"}) {
        SCOPED_TRACE(name);
        const Json state = roomFixture(name);
        const DraughtsServerView view = DraughtsServerView::parse(state, DraughtsVariant::russian);
        EXPECT_FALSE(view.playing());
        EXPECT_EQ(view.winnerSeat(), 0);
        EXPECT_EQ(view.reason(), "resign");
    }
    EXPECT_EQ(roomFixture("rematch")["rematch"], Json::array({false, true}));
}

} // namespace
} // namespace kavo::draughts
