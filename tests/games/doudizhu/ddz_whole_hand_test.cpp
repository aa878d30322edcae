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

#include <algorithm>
#include <array>
#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using doudizhu::DdzOnlineView;

// Plays hands through real widgets and an in-process rooms model that share one virtual clock. A
// key press in answer() makes the view call onAction, which posts to the model through act(); on
// status 200 the new position is read back and given to the page or pages. Moves that no page
// posted arrive through the model's change listener, which refreshes the pages in the same way.
// The room must exist before a contract is built from it, and the listener must go before the
// objects it captures.
class DdzOnlineHand : public ::testing::Test {
protected:
    // f is declared before model, so its clock exists when the model is built and is destroyed
    // after it.
    DdzOnlineHand() : model(f.driver.clock, 7)
    {
        for (const char* user : {"ana", "ben", "cai", "dan"})
            model.addUser(QStringLiteral("tok-") + QLatin1String(user), QLatin1String(user), QLatin1String(user));
        gameserver::setEveryReferee(model);
        // The view is registered in f.views so that f.open() can later build it from the game id.
        doudizhu::registerDdzOnlineView(f.views, {&f.driver.feedback, &f.driver.clock, f.driver.store()});
    }
    // Listeners set by the tests capture the fixture, so the last one is replaced by an empty one
    // before the members are destroyed.
    ~DdzOnlineHand() override { model.onChange({}); }

    // Goes through the same request form as a client: the token is "tok-" plus the user, matching
    // the constructor. A null body is sent as empty bytes, and a request the model does not take
    // up comes back as status 0, which fails the checks for 200.
    gameserver::GameRoomsReply call(const char* method, const QString& path, const Json& body = Json(), const QString& user = QStringLiteral("ana"))
    {
        const gameserver::GameRoomsRequest request{method, path, {}, QByteArray("Bearer tok-") + user.toUtf8(),
                                                   body.is_null() ? QByteArray() : dumpJson(body)};
        return model.handle(request).value_or(gameserver::GameRoomsReply{0, Json()});
    }
    // The position depends on who asks, so the user is passed on; no result becomes a null Json.
    Json room(const QString& user = QStringLiteral("ana")) const { return model.room(roomId, user).value_or(Json()); }
    gameserver::GameRoomsReply act(const Json& action, const QString& user = QStringLiteral("ana"))
    {
        // The revision is read again for each post, so it is the room's current one; it comes from
        // ana's room whoever acts.
        return call("POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"),
                    Json{{"revision", room()["revision"]}, {"action", action}}, user);
    }
    // What the room page does with an action: post it, and on success show the room of the answer.
    static QCoro::Task<bool> send(DdzOnlineHand* test, Json action)
    {
        // Only 200 counts as accepted. Any other status returns false to the view and leaves the
        // shown position alone.
        const bool accepted = test->act(action).status == 200;
        if (accepted) test->show();
        co_return accepted;
    }
    // The user, action and callback are taken by value, so the coroutine's frame holds its own
    // copies and does not depend on the caller's.
    static QCoro::Task<bool> sendAs(DdzOnlineHand* test, QString user, Json action, std::function<void()> showAll)
    {
        const bool accepted = test->act(action, user).status == 200;
        if (accepted) showAll();
        co_return accepted;
    }
    void show()
    {
        if (!view) return;
        // Position and revision are taken from one read, so they belong to the same state.
        const Json now = room();
        f.update(now["position"], now["revision"]);
    }
    static doudizhu::DdzActionButton* rowButton(DdzOnlineView* shown, const char* key)
    {
        // Null means there is no table or no such button in it; answer() uses that to tell which
        // actions are on offer.
        return shown->table() ? shown->table()->findChild<doudizhu::DdzActionButton*>(QString::fromLatin1(key)) : nullptr;
    }
    doudizhu::DdzActionButton* rowButton(const char* key) const { return rowButton(view, key); }
    // One own answer by the keyboard when one is due: Enter on the bid and doubling buttons, H then P to play,
    // Space on "can't beat".
    void answer(DdzOnlineView* shown = nullptr, bool call = true)
    {
        if (!shown) shown = view;
        doudizhu::DdzOnlineState& state = shown->state();
        const doudizhu::DdzView& v = state.view();
        const int own = state.me();
        // While an action is still out nothing is pressed, so polling often cannot answer one turn
        // twice. The pending checks below do the same for bids and doubles.
        if (state.busy()) return;
        if (v.bidding() && v.turn == own && !state.pendingBid()) {
            if (auto* yes = rowButton(shown, call ? "ddz-bid-yes" : "ddz-bid-no")) {
                yes->setFocus();
                QTest::keyClick(yes, Qt::Key_Return);
                ++answers;
            }
        } else if (v.doubling() && !v.doubles[std::size_t(own)] && !state.pendingDouble()) {
            if (auto* no = rowButton(shown, "ddz-double-no")) {
                no->setFocus();
                QTest::keyClick(no, Qt::Key_Return);
                ++answers;
            }
        } else if (state.myPlayTurn()) {
            // The hint button decides between playing and passing. H picks a hint, and the flush
            // lets that selection settle before P plays it.
            if (rowButton(shown, "ddz-hint")) {
                QTest::keyClick(shown, Qt::Key_H);
                f.driver.flush();
                QTest::keyClick(shown, Qt::Key_P);
                ++plays;
            } else if (rowButton(shown, "ddz-pass")) {
                QTest::keyClick(shown, Qt::Key_Space);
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
    // Computers in both other seats: the hand starts as the room is made.
    ASSERT_EQ(room()["phase"], "playing");
    GameOnlineContract contract = f.contract(room()["position"], room()["revision"], 0);
    contract.gameId = QStringLiteral("doudizhu");
    // The lambda hands each action to send(), so the view's own moves reach the model as posts.
    contract.onAction = [this](Json action) { return send(this, std::move(action)); };
    view = f.open<DdzOnlineView>(QStringLiteral("doudizhu"), std::move(contract));
    // The computers move on the clock and not in reply to a post, so without this listener the
    // view would stay at the last own action.
    model.onChange([this](const gameserver::GameRoomsChange& change) {
        if (change.roomId == roomId) show();
    });

    for (int hand = 1; hand <= 2; ++hand) {
        SCOPED_TRACE(hand);
        // The predicate does the playing as well: each poll answers if something is due, then
        // looks for the result sheet.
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
        // The scores the view parsed are compared with the model's own, which shows that the final
        // position reached the view.
        EXPECT_EQ(Json(*view->state().view().scores), position["scores"]);
        EXPECT_FALSE(view->state().view().trusted[0]);
        EXPECT_GT(plays, 0);
        EXPECT_GT(answers, 0);
        // Rematch from the table: the computers asked already, hand 2 is dealt at once.
        auto* rematch = rowButton("ddz-rematch");
        ASSERT_NE(rematch, nullptr);
        // Only the first hand asks for a rematch, so the loop ends on the second result sheet.
        if (hand == 1) {
            // The task is dropped on purpose; settling the driver gives it time to finish before
            // the new round is read.
            static_cast<void>(view->state().rematch());
            f.driver.settle(100ms);
            EXPECT_EQ(view->state().view().round, 2);
            EXPECT_TRUE(view->state().view().bidding());
            EXPECT_FALSE(view->state().resultOpen());
        }
    }
}

TEST_F(DdzOnline, PlaysAHandOfThreePeopleWhileAFourthWatches)
{
    // For the first three users the index is also the seat; dan has none and gets -1 in the
    // contract below.
    const std::array<QString, 4> users{QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")};
    const Json made = call("POST", QStringLiteral("/social/games"), Json{{"game_id", "doudizhu"}, {"options", Json{{"doubling", true}}}}).body;
    roomId = jsonString(made["room"]["id"]).value_or(QString());
    ASSERT_EQ(act(Json{{"type", "join"}}, users[1]).status, 200);
    // ben must be ready before cai joins: cai sends no ready, yet the phase is expected to be
    // playing right after that join.
    ASSERT_EQ(act(Json{{"type", "ready"}}, users[1]).status, 200);
    // The third seat taken starts the hand.
    ASSERT_EQ(act(Json{{"type", "join"}}, users[2]).status, 200);
    ASSERT_EQ(room()["phase"], "playing");
    // Four room pages side by side: each posts as its user and every change reaches all of them.
    std::array<DdzOnlineView*, 4> pages{};
    const auto showAll = [this, &pages, &users] {
        for (std::size_t page = 0; page < pages.size(); ++page) {
            if (!pages[page]) continue;
            // The page's contract is copied and only position and revision are replaced, so seat
            // and callback stay. Each page gets the room as its own user sees it.
            GameOnlineContract next = pages[page]->state().contract();
            const Json now = room(users[page]);
            next.position = now["position"];
            next.revision = now["revision"];
            pages[page]->setContract(next);
        }
    };
    for (std::size_t page = 0; page < pages.size(); ++page) {
        GameOnlineContract contract = f.contract(room(users[page])["position"], room(users[page])["revision"], page < 3 ? int(page) : -1);
        contract.gameId = QStringLiteral("doudizhu");
        const QString user = users[page];
        // user and showAll are copied into the callback, but showAll refers to pages and users by
        // reference, so both arrays must outlive the pages.
        contract.onAction = [this, user, showAll](Json action) { return sendAs(this, user, std::move(action), showAll); };
        pages[page] = new DdzOnlineView(contract, {&f.driver.feedback, &f.driver.clock, {}}, &f.driver.window());
        pages[page]->resize(420, 760);
        pages[page]->show();
    }
    model.onChange([this, showAll](const gameserver::GameRoomsChange& change) {
        if (change.roomId == roomId) showAll();
    });
    const bool ended = f.driver.pumpUntil(
        [this, &pages] {
            // Only ana calls in the bidding; ben and cai decline whenever they are asked.
            for (int seat = 0; seat < 3; ++seat) answer(pages[std::size_t(seat)], seat == 0);
            // The watcher's page counts too, so the wait ends only when the final position has
            // reached all four.
            return std::all_of(pages.begin(), pages.end(), [](DdzOnlineView* page) { return page->state().view().finished(); });
        },
        100ms);
    ASSERT_TRUE(ended);
    const Json scores = room()["position"]["scores"];
    for (DdzOnlineView* page : pages) {
        ASSERT_TRUE(page->state().view().scores.has_value());
        EXPECT_EQ(Json(*page->state().view().scores), scores);
        EXPECT_FALSE(page->state().view().trusted[0] || page->state().view().trusted[1] || page->state().view().trusted[2]);
    }
    // The watcher has no hand of its own but sees the same revealed cards as a player.
    EXPECT_TRUE(pages[3]->state().view().hand.empty());
    EXPECT_EQ(pages[3]->state().view().revealed, pages[0]->state().view().revealed);
    EXPECT_GT(plays, 3);
    // The listener reaches the local pages array, so it is removed before the pages are deleted.
    // They are deleted here, not left to the window, because their callbacks refer to the same
    // locals.
    model.onChange({});
    for (DdzOnlineView* page : pages) delete page;
}

} // namespace
} // namespace kavo::test
