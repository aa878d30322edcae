// A whole hand of doudizhu on the online table against the rooms model with its referee, in process on the
// virtual clock: the room made with two computer seats, every own turn played from the keyboard while the
// computers play on the server's clock, the result sheet, and the rematch that deals hand 2.
#include "games/doudizhu/ddz_online_view.h"
#include "games/doudizhu/ddz_table.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using doudizhu::DdzOnlineView;

class DdzOnlineHand : public ::testing::Test {
protected:
    DdzOnlineHand() : model(f.driver.clock, 7)
    {
        model.addUser(QStringLiteral("tok-ana"), QStringLiteral("ana"), QStringLiteral("Ana"));
        gameserver::setEveryReferee(model);
        doudizhu::registerDdzOnlineView(f.views, {&f.driver.feedback, &f.driver.clock, f.driver.store()});
    }
    ~DdzOnlineHand() override { model.onChange({}); }

    gameserver::GameRoomsReply call(const char* method, const QString& path, const Json& body = Json())
    {
        const gameserver::GameRoomsRequest request{method, path, {}, QByteArray("Bearer tok-ana"), body.is_null() ? QByteArray() : dumpJson(body)};
        return model.handle(request).value_or(gameserver::GameRoomsReply{0, Json()});
    }
    Json room() const { return model.room(roomId, QStringLiteral("ana")).value_or(Json()); }
    gameserver::GameRoomsReply act(const Json& action)
    {
        return call("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"),
                    Json{{"revision", room()["revision"]}, {"action", action}});
    }
    // What the room page does with an action: post it, and on success show the room of the answer.
    static QCoro::Task<bool> send(DdzOnlineHand* test, Json action)
    {
        const bool accepted = test->act(action).status == 200;
        if (accepted) test->show();
        co_return accepted;
    }
    void show()
    {
        if (!view) return;
        const Json now = room();
        f.update(now["position"], now["revision"]);
    }
    doudizhu::DdzActionButton* rowButton(const char* key) const
    {
        return view->table() ? view->table()->findChild<doudizhu::DdzActionButton*>(QString::fromLatin1(key)) : nullptr;
    }
    // One own answer by the keyboard when one is due: Enter on the bid and doubling buttons, H then P to play,
    // Space on "can't beat".
    void answer()
    {
        doudizhu::DdzOnlineState& state = view->state();
        const doudizhu::DdzView& v = state.view();
        if (state.busy()) return;
        if (v.bidding() && v.turn == 0 && !state.pendingBid()) {
            if (auto* yes = rowButton("ddz-bid-yes")) {
                yes->setFocus();
                QTest::keyClick(yes, Qt::Key_Return);
                ++answers;
            }
        } else if (v.doubling() && !v.doubles[0] && !state.pendingDouble()) {
            if (auto* no = rowButton("ddz-double-no")) {
                no->setFocus();
                QTest::keyClick(no, Qt::Key_Return);
                ++answers;
            }
        } else if (state.myPlayTurn()) {
            if (rowButton("ddz-hint")) {
                QTest::keyClick(view, Qt::Key_H);
                f.driver.flush();
                QTest::keyClick(view, Qt::Key_P);
                ++plays;
            } else if (rowButton("ddz-pass")) {
                QTest::keyClick(view, Qt::Key_Space);
                ++passes;
            }
        }
    }

    OnlineContractFixture f;
    gameserver::GameRoomsModel model;
    QString roomId;
    DdzOnlineView* view = nullptr;
    int answers = 0;
    int plays = 0;
    int passes = 0;
};

using DdzOnline = DdzOnlineHand;

TEST_F(DdzOnline, PlaysAHandAgainstComputers)
{
    const Json made = call("POST", QStringLiteral("/social/games"), Json{{"game_id", "doudizhu"}, {"options", Json{{"doubling", true}, {"bots", 2}}}}).body;
    roomId = jsonString(made["room"]["id"]).value_or(QString());
    ASSERT_FALSE(roomId.isEmpty());
    ASSERT_EQ(act(Json{{"type", "start"}}).status, 200);
    GameOnlineContract contract = f.contract(room()["position"], room()["revision"], 0);
    contract.gameId = QStringLiteral("doudizhu");
    contract.onAction = [this](Json action) { return send(this, std::move(action)); };
    view = f.open<DdzOnlineView>(QStringLiteral("doudizhu"), std::move(contract));
    model.onChange([this](const gameserver::GameRoomsChange& change) {
        if (change.roomId == roomId) show();
    });

    for (int hand = 1; hand <= 2; ++hand) {
        SCOPED_TRACE(hand);
        const bool ended = f.driver.pumpUntil(
            [this] {
                answer();
                return view->state().resultOpen();
            },
            100ms);
        ASSERT_TRUE(ended);
        const Json position = room()["position"];
        EXPECT_EQ(position["phase"], "finished");
        EXPECT_EQ(view->state().view().round, hand);
        ASSERT_TRUE(view->state().view().scores.has_value());
        EXPECT_EQ(Json(*view->state().view().scores), position["scores"]);
        EXPECT_FALSE(view->state().view().trusted[0]);
        EXPECT_GT(plays, 0);
        EXPECT_GT(answers, 0);
        // Rematch from the table: the computers asked already, hand 2 is dealt at once.
        auto* rematch = rowButton("ddz-rematch");
        ASSERT_NE(rematch, nullptr);
        if (hand == 1) {
            static_cast<void>(view->state().rematch());
            f.driver.settle(100ms);
            EXPECT_EQ(view->state().view().round, 2);
            EXPECT_TRUE(view->state().view().bidding());
            EXPECT_FALSE(view->state().resultOpen());
        }
    }
}

} // namespace
} // namespace kavo::test
