// The road of a match-3 score challenge that two production roots play through their screens against the
// development server run as a program: ana's hall card opens the level map, whose challenge banner closes it
// and has the hall create the room; she invites ben, who opens the invitation from his hall, joins and gets
// ready, and she starts. Ben plays his one try and gives up after a move, ana gives up at once; both tries
// are sent as one submit each, and both pages show the same ranking of the finished challenge.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/match3/match3_board.h"
#include "games/match3/match3_challenge.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_online_view.h"
#include "games/match3/match3_play_view.h"

namespace kavo::test {
namespace {

using match3::Match3OnlineView;

using DevServerRootsMatch3 = DevServerRootsRoad;

TEST_F(DevServerRootsMatch3, AnaAndBenPlayAScoreChallengeToTheRankingBothSee)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-match3")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("m3-challenge")));

    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["game_id"], "match3");
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-ready")));
    // A challenge may start with the host alone: she starts once her page shows ben ready, as a host
    // waiting for her guest would.
    ASSERT_TRUE(later([&] { return roomJson(host)["ready"][1] == true && !host->session().busy(); }, 20)) << printed.toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-start")));

    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<Match3OnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();
    ASSERT_TRUE(viewOf(host)->challenge().has_value());
    EXPECT_FALSE(viewOf(host)->challenge()->level.has_value()) << "the banner's challenge plays a random board";

    // Ben plays his try: one move of the engine's hint on his board, then he gives up and sends it.
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("m3-play-challenge")));
    ASSERT_TRUE(later([&] {
        match3::Match3PlayView* play = viewOf(guest)->playView();
        return play != nullptr && !play->board()->model().busy();
    }, 20));
    match3::Match3PlayView* play = viewOf(guest)->playView();
    const match3::Match3Move move = *play->game().hint();
    ASSERT_TRUE(play->board()->trySwap(move[0], move[1]));
    ASSERT_TRUE(soon([&] { return !play->board()->model().busy(); }));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("m3-give-up")));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-confirm-ok")));
    ASSERT_TRUE(later([&] { return ben.shown(QStringLiteral("m3-my-result")) != nullptr; }, 20)) << printed.toStdString();

    // Ana starts hers once her page shows ben's try taken (an action carries the room's revision, and the
    // program refuses one sent from an older one), and gives it up before a move.
    ASSERT_TRUE(later([&] {
        return !host->session().busy() && roomJson(host)["revision"] == roomJson(guest)["revision"]
            && roomJson(host)["position"]["entries"][1].value("submitted", false);
    }, 20)) << printed.toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("m3-play-challenge")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("m3-give-up")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-confirm-ok")));

    // Both have played: the challenge is complete, and both pages rank ben first.
    ASSERT_TRUE(later([&] {
        for (CommunityGameRoomPage* page : {host, guest}) {
            const std::optional<match3::Match3ChallengeView>& v = viewOf(page)->challenge();
            if (!v || !v->finished()) return false;
        }
        return true;
    }, 30)) << printed.toStdString();
    for (CommunityGameRoomPage* page : {host, guest}) {
        const match3::Match3ChallengeView& v = *viewOf(page)->challenge();
        EXPECT_EQ(v.reason, "complete");
        // The room has the game's six seats; the four nobody took come last, open.
        EXPECT_EQ(v.order(), (std::vector<int>{1, 0, 2, 3, 4, 5}));
        ASSERT_EQ(v.entries.size(), 6u);
        for (std::size_t open = 2; open < 6; ++open) EXPECT_FALSE(v.entries[open].has_value()) << open;
        EXPECT_EQ(v.entries[1]->movesUsed, 1);
        EXPECT_EQ(v.entries[0]->movesUsed, 0);
        EXPECT_TRUE(v.entries[0]->stopped);
        EXPECT_EQ(v.entries[1]->rank, 1);
        EXPECT_EQ(v.entries[0]->rank, 2);
    }
    EXPECT_NE(ana.shown(QStringLiteral("m3-my-result")), nullptr);
    EXPECT_NE(ana.shown(QStringLiteral("m3-new-challenge")), nullptr);
}

} // namespace
} // namespace kavo::test
