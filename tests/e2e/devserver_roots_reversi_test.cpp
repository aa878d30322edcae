// The road of a game of online reversi that two production roots play through their screens against the
// development server run as a program: ana creates the room from her hall's reversi card and invites ben,
// who opens it from his hall's invitations, joins and gets ready; ana starts. The shortest game there is,
// nine discs that leave White none, is tapped on the mover's board and reaches the other's; the game ends on
// both boards and counts for both.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/reversi/reversi_board.h"
#include "games/reversi/reversi_online_view.h"

#include <QTest>

namespace kavo::test {
namespace {

using DevServerRootsReversi = DevServerRootsRoad;

TEST_F(DevServerRootsReversi, TheyPlayTheNineDiscsThatLeaveWhiteNone)
{
    CommunityGameRoomPage* host = nullptr;
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(startForTwo(QStringLiteral("reversi"), host, guest));
    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<reversi::ReversiOnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();

    // e6 f4 e3 f6 g5 d6 e7 f5 c5, as row * 8 + column.
    const int points[] = {44, 29, 20, 45, 38, 43, 52, 37, 34};
    for (std::size_t played = 0; played < std::size(points); ++played) {
        CommunityGameRoomPage* mover = nullptr;
        ASSERT_TRUE(later([&] {
            for (CommunityGameRoomPage* page : {host, guest})
                if (viewOf(page)->myTurn() && viewOf(page)->legal().contains(points[played])) mover = page;
            return mover != nullptr;
        }, 20)) << played << "\n" << printed.toStdString();
        reversi::ReversiBoardView* board = viewOf(mover)->board();
        // With confirm-moves the first tap previews and the second places.
        const bool confirm = viewOf(mover)->settings()->confirmMoves();
        for (int press = 0; press < (confirm ? 2 : 1); ++press)
            QTest::mouseClick(board->surface(), Qt::LeftButton, {}, board->pointCentre(points[played]).toPoint());
        ASSERT_TRUE(later([&] { return movesOn(host) == played + 1 && movesOn(guest) == played + 1; }, 20))
            << played << "\n" << printed.toStdString();
    }
    for (CommunityGameRoomPage* page : {host, guest}) {
        ASSERT_TRUE(later([&] { return roomJson(page)["position"]["status"] != "playing"; }, 20)) << printed.toStdString();
        EXPECT_EQ(viewOf(page)->reading().counts(), (std::array<int, 2>{13, 0}));
    }
    // Black won: the seat that played first counts a win, the other a loss.
    const Json room = roomJson(host);
    ASSERT_TRUE(room["position"]["winner"].is_number_integer()) << room["position"].dump();
    const Json winner = room["seats"][room["position"]["winner"].get<std::size_t>()];
    for (const Person* person : {&ana, &ben}) {
        const bool won = winner == person->id.toStdString();
        EXPECT_EQ(tallyOf(*person, "reversi"), (std::array<std::int64_t, 3>{won ? 1 : 0, won ? 0 : 1, 0})) << person->name.toStdString();
    }
}

} // namespace
} // namespace kavo::test
