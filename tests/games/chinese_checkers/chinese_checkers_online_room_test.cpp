// The online table fed from a room of the server's referee on the virtual clock: the countdown the view
// reads from the server's deadline and time, the notice of a move made for the viewer out of time, the
// auto-play banner after two in a row whose "Take over" the room accepts, and computer seats named as bots.
#include "games/chinese_checkers/chinese_checkers_online_view.h"

#include "games/chinese_checkers/chinese_checkers_server_view.h"
#include "tests/games/room/rooms_model_driver.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using chinese_checkers::CcOnlineView;
using chinese_checkers::CcServerView;

class CcRefereedTable : public ::testing::Test {
protected:
    CcRefereedTable()
    {
        chinese_checkers::registerCcOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock});
        id = rooms.create("chinese_checkers", Json{{"players", 2}});
        rooms.start(id, {QStringLiteral("ben")});
    }
    [[nodiscard]] Json seen() const { return rooms.room(id, QStringLiteral("ana"))["position"]; }
    // The server's time and the view's pass together.
    void wait(std::chrono::milliseconds span)
    {
        rooms.clock.advance(span);
        f.driver.settle(span);
    }
    void handOver() { f.update(seen(), rooms.revision(id)); f.driver.flush(); }
    // Ben plays the first move the server offers him.
    void benMoves()
    {
        const CcServerView offer = CcServerView::parse(rooms.room(id, QStringLiteral("ben"))["position"], 1);
        ASSERT_TRUE(offer.moveTargets && !offer.moveTargets->empty());
        const auto& [from, targets] = *offer.moveTargets->begin();
        const int to = targets.begin()->first;
        ASSERT_EQ(rooms.act(id, QStringLiteral("ben"), Json{{"type", "move"}, {"from_row", from / 17}, {"from_col", from % 17},
                                                           {"row", to / 17}, {"col", to % 17}}).status, 200);
    }

    RoomsModelDriver rooms;
    OnlineContractFixture f;
    QString id;
};

TEST_F(CcRefereedTable, TheCountdownTimeOutsAndAutoPlayComeFromTheServersRoom)
{
    auto* view = f.open<CcOnlineView>(QStringLiteral("chinese_checkers"), f.contract(seen(), rooms.revision(id), 0));
    f.driver.flush();
    ASSERT_TRUE(view->myTurn());
    ASSERT_TRUE(view->countdown().has_value());
    EXPECT_EQ(view->countdown()->leftMs, 30'000);
    EXPECT_EQ(view->countdown()->totalMs, 30'000);

    // Ana lets her time run out: the server moves for her and the view says so after the replay.
    wait(30s);
    handOver();
    EXPECT_FALSE(view->myTurn());
    ASSERT_TRUE(view->animation().has_value());
    f.driver.settle(std::chrono::milliseconds(chinese_checkers::ccAnimationMs(*view->animation()) + 50));
    EXPECT_EQ(view->toast()->title(), QStringLiteral("Time ran out, a move was made for you"));
    ASSERT_TRUE(view->countdown().has_value());
    EXPECT_EQ(view->countdown()->totalMs, 30'000) << "Ben's turn";

    // Ben plays, Ana misses again: the seat goes on auto-play and the view offers to take over.
    benMoves();
    handOver();
    ASSERT_TRUE(view->myTurn());
    wait(30s);
    handOver();
    ASSERT_NE(f.driver.find<QAbstractButton>(QStringLiteral("cc-untrust")), nullptr) << "the take-over banner";
    benMoves();
    handOver();
    EXPECT_FALSE(view->myTurn()) << "the server moves for a seat on auto-play";
    EXPECT_EQ(view->statusText(), QStringLiteral("Auto-play is on: moves are made for you"));
    ASSERT_TRUE(view->countdown().has_value());
    EXPECT_EQ(view->countdown()->totalMs, 1'000);
    auto* take = f.driver.find<QAbstractButton>(QStringLiteral("cc-untrust"));
    ASSERT_NE(take, nullptr);
    f.driver.click(take);
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "untrust"}}));
    ASSERT_EQ(rooms.act(id, QStringLiteral("ana"), f.actions[0]).status, 200);
    handOver();
    EXPECT_TRUE(view->myTurn());
    ASSERT_TRUE(view->countdown().has_value());
    EXPECT_EQ(view->countdown()->totalMs, 30'000);
}

TEST_F(CcRefereedTable, ComputerSeatsOfTheRoomReadAsBots)
{
    const QString table = rooms.create("chinese_checkers", Json{{"players", 3}, {"bots", 1}});
    rooms.start(table, {QStringLiteral("ben")});
    auto* view = f.open<CcOnlineView>(QStringLiteral("chinese_checkers"),
                                      f.contract(rooms.room(table, QStringLiteral("ana"))["position"], rooms.revision(table), 0));
    f.driver.flush();
    EXPECT_EQ(view->seatData(2).name, QStringLiteral("Bot 3"));
    EXPECT_EQ(view->seatData(1).name, QStringLiteral("Bob"));
}

} // namespace
} // namespace kavo::test
