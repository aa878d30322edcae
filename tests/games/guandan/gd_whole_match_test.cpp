// Whole guandan matches on the online table against the rooms model with its referee, in process on the
// virtual clock: a room with three computer seats played from the keyboard (H then P, Space when nothing
// beats, G in the tribute and the return, N on every result) until the match is over; and two people on
// opposite seats as partners with two computers.
#include "games/guandan/gd_result_sheet.h"
#include "games/guandan/guandan_online_view.h"
#include "games/guandan/guandan_room_options.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using guandan::GuandanOnlineView;

class GdWholeMatch : public ::testing::Test {
protected:
    GdWholeMatch() : model(f.driver.clock, 7)
    {
        for (const char* user : {"ana", "ben", "cai", "dan"})
            model.addUser(QStringLiteral("tok-") + QLatin1String(user), QLatin1String(user), QLatin1String(user));
        gameserver::setEveryReferee(model);
    }
    ~GdWholeMatch() override
    {
        model.onChange({});
        for (GuandanOnlineView* page : pages) delete page;
    }

    gameserver::GameRoomsReply call(const char* method, const QString& path, const Json& body = Json(), const QString& user = QStringLiteral("ana"))
    {
        const gameserver::GameRoomsRequest request{method, path, {}, QByteArray("Bearer tok-") + user.toUtf8(),
                                                   body.is_null() ? QByteArray() : dumpJson(body)};
        return model.handle(request).value_or(gameserver::GameRoomsReply{0, Json()});
    }
    Json room(const QString& user = QStringLiteral("ana")) const { return model.room(roomId, user).value_or(Json()); }
    gameserver::GameRoomsReply act(const Json& action, const QString& user = QStringLiteral("ana"))
    {
        return call("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"),
                    Json{{"revision", room(user)["revision"]}, {"action", action}}, user);
    }
    // What each room page does with the room: hand its position and revision to the view.
    void showAll()
    {
        for (std::size_t page = 0; page < pages.size(); ++page) {
            if (!pages[page]) continue;
            GameOnlineContract next = pages[page]->state().contract();
            const Json now = room(users[page]);
            next.position = now["position"];
            next.revision = now["revision"];
            pages[page]->setContract(next);
        }
    }
    static QCoro::Task<bool> sendAs(GdWholeMatch* test, QString user, Json action)
    {
        const bool accepted = test->act(action, user).status == 200;
        if (accepted) test->showAll();
        co_return accepted;
    }
    GuandanOnlineView* open(std::size_t page, int seat)
    {
        const Json now = room(users[page]);
        GameOnlineContract contract = f.contract(now["position"], now["revision"], seat);
        contract.gameId = QStringLiteral("guandan");
        const QString user = users[page];
        contract.onAction = [this, user](Json action) { return sendAs(this, user, std::move(action)); };
        pages[page] = new GuandanOnlineView(contract, {&f.driver.feedback, f.driver.clock, {}, nullptr}, &f.driver.window());
        // Left unshown: the match is played through the keyboard, and hundreds of positions need no paint.
        pages[page]->resize(420, 760);
        return pages[page];
    }
    // One own answer by the keyboard when one is due.
    void answer(GuandanOnlineView* shown)
    {
        guandan::GuandanOnlineViewState& state = shown->state();
        const guandan::GdView& v = state.view();
        if (state.busy()) return;
        if (state.giving()) {
            // The suggested card, or the first allowed one, then G.
            const std::vector<int> options = v.tribute->options.value_or(std::vector<int>{});
            if (options.empty()) return;
            if (state.selection().size() != 1 || !std::ranges::count(options, *state.selection().begin())) state.tapCard(options.front());
            QTest::keyClick(shown, Qt::Key_G);
            ++gifts;
        } else if (v.result() && !v.ready[std::size_t(state.me())] && !state.nextPending()) {
            QTest::keyClick(shown, Qt::Key_N);
            ++nexts;
        } else if (state.myPlayTurn()) {
            if (shown->keyed(QStringLiteral("gd-hint"))) {
                QTest::keyClick(shown, Qt::Key_H);
                QTest::keyClick(shown, Qt::Key_P);
                ++plays;
            } else if (shown->keyed(QStringLiteral("gd-pass"))) {
                QTest::keyClick(shown, Qt::Key_Space);
                ++passes;
            }
        }
    }

    OnlineContractFixture f;
    gameserver::GameRoomsModel model;
    QString roomId;
    const std::array<QString, 4> users{QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")};
    std::array<GuandanOnlineView*, 4> pages{};
    int plays = 0;
    int passes = 0;
    int gifts = 0;
    int nexts = 0;
};

// Two suites, one match each, so that two cores play them side by side.
using GuandanOnline = GdWholeMatch;
using GuandanOnlinePartners = GdWholeMatch;

TEST_F(GuandanOnline, PlaysAMatch)
{
    const Json made = call("POST", QStringLiteral("/social/games"), Json{{"game_id", "guandan"}, {"options", guandan::guandanRoomOptions(3)}}).body;
    roomId = jsonString(made["room"]["id"]).value_or(QString());
    ASSERT_FALSE(roomId.isEmpty());
    // Computers in the three other seats: the match starts as the room is made.
    ASSERT_EQ(room()["phase"], "playing");
    GuandanOnlineView* view = open(0, 0);
    model.onChange([this](const gameserver::GameRoomsChange& change) {
        if (change.roomId == roomId) showAll();
    });
    std::vector<std::vector<int>> orders;
    int lastHand = 0;
    const bool ended = f.driver.pumpUntil(
        [&] {
            const guandan::GdView& v = view->state().view();
            if (v.handResult && v.handOver() && v.handNo != lastHand) {
                lastHand = v.handNo;
                orders.push_back(v.handResult->finishOrder);
                // The referee's finish order of the hand is the one the table shows.
                EXPECT_EQ(Json(v.handResult->finishOrder), room()["position"]["last_hand"]["finish_order"]);
            }
            answer(view);
            return view->state().view().finished() && view->state().resultOpen();
        },
        1000ms, 600'000);
    ASSERT_TRUE(ended);
    const Json position = room()["position"];
    EXPECT_EQ(position["phase"], "finished");
    const guandan::GdView& v = view->state().view();
    ASSERT_TRUE(v.winnerTeam.has_value());
    ASSERT_TRUE(v.handResult.has_value());
    EXPECT_EQ(Json(v.handResult->finishOrder), position["last_hand"]["finish_order"]);
    EXPECT_GT(v.handNo, 2);
    EXPECT_GE(int(orders.size()), v.handNo);
    EXPECT_GT(plays, 0);
    EXPECT_GT(nexts, 0);
    EXPECT_GT(gifts + int(orders.size()), 0);
    guandan::GdResultSheet* sheet = nullptr;
    for (QWidget* shown : f.driver.window().findChildren<QWidget*>(QStringLiteral("gd-result-sheet")))
        if (auto* found = dynamic_cast<guandan::GdResultSheet*>(shown)) sheet = found;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model().rows.size(), 4u);
    EXPECT_TRUE(sheet->model().finished);
}

TEST_F(GuandanOnlinePartners, PlaysAMatchOfTwoPartnersWithTwoComputers)
{
    const Json made = call("POST", QStringLiteral("/social/games"), Json{{"game_id", "guandan"}, {"options", guandan::guandanRoomOptions(0)}}).body;
    roomId = jsonString(made["room"]["id"]).value_or(QString());
    ASSERT_FALSE(roomId.isEmpty());
    ASSERT_EQ(act(Json{{"type", "add_bot"}}).status, 200);
    ASSERT_EQ(act(Json{{"type", "join"}}, users[1]).status, 200);
    ASSERT_EQ(act(Json{{"type", "ready"}}, users[1]).status, 200);
    // The last seat taken starts the match.
    ASSERT_EQ(act(Json{{"type", "add_bot"}}).status, 200);
    ASSERT_EQ(room()["phase"], "playing");
    ASSERT_EQ(room(users[1])["my_seat"], 2);
    GuandanOnlineView* ana = open(0, 0);
    GuandanOnlineView* ben = open(1, 2);
    model.onChange([this](const gameserver::GameRoomsChange& change) {
        if (change.roomId == roomId) showAll();
    });
    const bool ended = f.driver.pumpUntil(
        [&] {
            answer(ana);
            answer(ben);
            return ana->state().view().finished() && ben->state().view().finished();
        },
        1000ms, 600'000);
    ASSERT_TRUE(ended);
    const guandan::GdView& a = ana->state().view();
    const guandan::GdView& b = ben->state().view();
    ASSERT_TRUE(a.winnerTeam.has_value());
    EXPECT_EQ(a.winnerTeam, b.winnerTeam);
    ASSERT_TRUE(a.handResult.has_value() && b.handResult.has_value());
    EXPECT_EQ(a.handResult->finishOrder, b.handResult->finishOrder);
    EXPECT_EQ(ana->state().myTeam(), ben->state().myTeam());
    EXPECT_FALSE(a.bots[0] || a.bots[2]);
    EXPECT_TRUE(a.bots[1] && a.bots[3]);
}

} // namespace
} // namespace kavo::test
