// The road of a Chinese checkers table for three that two production roots play through their screens
// against the development server run as a program: ana picks three seats on her hall's invitation sheet and
// invites ben from the waiting room; ben opens the invitation from his hall, joins and gets ready; ana seats
// a computer from the seat fill and starts. Each taps two moves on the board, a marble and then the hole it
// steps to, the computer answering on the server after each round, and both pages read the same moves and
// the same board.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/chinese_checkers/chinese_checkers_board.h"
#include "games/chinese_checkers/chinese_checkers_online_view.h"
#include "games/shell/zoomable_board.h"
#include "tests/support/pump_until.h"
#include "verad/verad_frames.h"

#include <QTest>

namespace kavo::test {
namespace {

using chinese_checkers::CcOnlineView;

using DevServerRootsChineseCheckers = DevServerRootsRoad;

// A move of the marbles the board offers whose route is a single step, so that a tap on the target plays it
// (a chain would preview first).
std::optional<std::pair<int, int>> ccSingleStep(const CcOnlineView& view)
{
    for (const auto& [from, targets] : view.legal())
        for (const auto& [to, path] : targets)
            if (path.size() == 1) return std::pair{from, to};
    return std::nullopt;
}

TEST_F(DevServerRootsChineseCheckers, AnaAndBenTapTwoRoundsWithAComputerSeatAtATableOfThree)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    // Ana's Chinese checkers card, "Invite a friend", three seats on the invitation sheet, "Create table".
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-chinese_checkers")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mode-friends")));
    ASSERT_NE(ana.shown(QStringLiteral("cc-invite-players")), nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("cc-players-3")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("cc-create-room")));
    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    EXPECT_EQ(roomJson(host)["options"], (Json{{"players", 3}}));
    ASSERT_EQ(roomJson(host)["seats"].size(), 3u);
    CommunityGameRoomPage* guest = nullptr;
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-ready")));

    // The seat fill of ana's waiting room seats the computer at the last open seat; the table is full.
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][1] == ben.id.toStdString(); }, 20)) << printed.toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("cc-add-bot")));
    ASSERT_TRUE(later([&] { return roomJson(host)["seats"][2] == "bot:1"; }, 20)) << printed.toStdString();
    EXPECT_TRUE(later([&] { return ana.shown(QStringLiteral("cc-start-now")) == nullptr; }, 20)) << "no seat is open";
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-start")));

    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<CcOnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();
    EXPECT_EQ(roomJson(host).value("my_seat", -1), 0);
    EXPECT_EQ(roomJson(guest).value("my_seat", -1), 1);
    EXPECT_EQ(viewOf(host)->reading().players, 3);
    // Both pages read at least that many moves, none of their own still pending.
    const auto bothRead = [&](int moves) {
        for (CommunityGameRoomPage* page : {host, guest})
            if (viewOf(page)->reading().moves < moves || viewOf(page)->pending()) return false;
        return true;
    };

    int moves = 0;
    for (int round = 0; round < 2; ++round) {
        for (CommunityGameRoomPage* mover : {host, guest}) {
            CcOnlineView* view = viewOf(mover);
            ASSERT_TRUE(soon([&] { return view->myTurn() && !view->board()->animating() && ccSingleStep(*view); }))
                << round << "\n" << printed.toStdString();
            const auto [from, to] = *ccSingleStep(*view);
            const int colour = view->reading().seatColors[std::size_t(roomJson(mover).value("my_seat", 0))];
            chinese_checkers::CcBoardView* board = view->board();
            QTest::mouseClick(board->frame(), Qt::LeftButton, {}, board->frame()->mapFrom(board, board->holeCentre(from).toPoint()));
            ASSERT_EQ(view->controller()->selected(), from);
            QTest::mouseClick(board->frame(), Qt::LeftButton, {}, board->frame()->mapFrom(board, board->holeCentre(to).toPoint()));
            EXPECT_EQ(view->shown()[std::size_t(to)], colour) << "the own move shows at once";
            // Both boards hold the marble where it stepped (the computer may have answered already).
            ++moves;
            ASSERT_TRUE(soon([&] { return bothRead(moves); })) << round << "\n" << printed.toStdString();
            for (CommunityGameRoomPage* page : {host, guest}) {
                EXPECT_EQ(viewOf(page)->reading().board[std::size_t(to)], colour) << round;
                EXPECT_EQ(viewOf(page)->reading().board[std::size_t(from)], -1) << round;
            }
        }
        // The computer's move, a second after its turn began on the program's clock.
        ++moves;
        ASSERT_TRUE(soon([&] { return bothRead(moves); })) << round << "\n" << printed.toStdString();
        for (CommunityGameRoomPage* page : {host, guest}) {
            EXPECT_EQ(viewOf(page)->reading().moves, moves);
            ASSERT_TRUE(viewOf(page)->reading().last.has_value());
            EXPECT_EQ(viewOf(page)->reading().last->seat, 2);
        }
    }
    const chinese_checkers::CcServerView& anas = viewOf(host)->reading();
    const chinese_checkers::CcServerView& bens = viewOf(guest)->reading();
    EXPECT_EQ(anas.status, "playing");
    EXPECT_EQ(anas.turn, 0);
    EXPECT_EQ(anas.board, bens.board);
    EXPECT_EQ(viewOf(host)->shown(), anas.board);
    EXPECT_EQ(viewOf(guest)->shown(), bens.board);
}

} // namespace
} // namespace kavo::test
