// The road of a game of online xiangqi that two production roots play through their screens against the
// development server run as a program: ana creates the room from her hall's xiangqi card and invites ben,
// who opens it from his hall's invitations, joins and gets ready; ana starts. Three moves are tapped on the
// mover's board, the piece and then its point, each reaching the other's board; then the seat to move
// resigns from its action bar, which ends the game on both boards and counts for both.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_online_view.h"

#include <QTest>

namespace kavo::test {
namespace {

using DevServerRootsXiangqi = DevServerRootsRoad;

TEST_F(DevServerRootsXiangqi, TheyPlayThreeMovesOfXiangqiAndOneResigns)
{
    CommunityGameRoomPage* host = nullptr;
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(startForTwo(QStringLiteral("xiangqi"), host, guest));
    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<xiangqi::XiangqiOnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();
    // The page whose seat is to move, once its view lets it.
    const auto moverOf = [&](CommunityGameRoomPage*& mover) {
        return later([&] {
            mover = nullptr;
            for (CommunityGameRoomPage* page : {host, guest}) {
                const Json room = roomJson(page);
                if (viewOf(page)->mayMove() && room["position"].value("turn", -1) == room.value("my_seat", -2)) mover = page;
            }
            return mover != nullptr;
        }, 20);
    };

    // Red's cannon to the centre, Black's horse out, Red's horse out.
    const std::pair<const char*, const char*> moves[] = {{"h2", "e2"}, {"h9", "g7"}, {"h0", "g2"}};
    for (std::size_t played = 0; played < std::size(moves); ++played) {
        CommunityGameRoomPage* mover = nullptr;
        ASSERT_TRUE(moverOf(mover)) << played << "\n" << printed.toStdString();
        xiangqi::XiangqiBoardView* board = viewOf(mover)->board();
        for (const char* square : {moves[played].first, moves[played].second})
            QTest::mouseClick(board, Qt::LeftButton, {}, board->pointOf(xiangqi::parseSquare(square)).toPoint());
        ASSERT_TRUE(later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 20))
            << played << "\n" << printed.toStdString();
    }
    for (CommunityGameRoomPage* page : {host, guest}) {
        EXPECT_EQ(roomJson(page)["position"]["moves"], (Json{"h2e2", "h9g7", "h0g2"}));
        const xiangqi::XiangqiPosition& shown = viewOf(page)->shownPosition();
        EXPECT_EQ(shown.at(xiangqi::parseSquare("g2")), xiangqi::makePiece(xiangqi::kRed, xiangqi::kHorse));
        EXPECT_EQ(shown.at(xiangqi::parseSquare("e2")), xiangqi::makePiece(xiangqi::kRed, xiangqi::kCannon));
        EXPECT_EQ(shown.sideToMove(), xiangqi::kBlack);
    }

    // Black is to move and resigns from the action bar, confirming it.
    CommunityGameRoomPage* resigning = nullptr;
    ASSERT_TRUE(moverOf(resigning)) << printed.toStdString();
    const Person& loser = resigning == host ? ana : ben;
    ASSERT_NO_FATAL_FAILURE(tap(loser, QStringLiteral("xiangqi-resign")));
    ASSERT_NO_FATAL_FAILURE(tap(loser, QStringLiteral("game-confirm-ok")));
    for (CommunityGameRoomPage* page : {host, guest}) {
        ASSERT_TRUE(later([&] { return roomJson(page)["position"]["status"] != "playing"; }, 20)) << printed.toStdString();
        EXPECT_EQ(roomJson(page)["position"]["reason"], "resign");
    }
    for (const Person* person : {&ana, &ben}) {
        const bool lost = person == &loser;
        EXPECT_EQ(tallyOf(*person, "xiangqi"), (std::array<std::int64_t, 3>{lost ? 0 : 1, lost ? 1 : 0, 0})) << person->name.toStdString();
    }
}

} // namespace
} // namespace kavo::test
