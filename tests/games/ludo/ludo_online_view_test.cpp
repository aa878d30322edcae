// Ludo's online view: the unavailable page and its back button, a spectator's table, one table kept
// across snapshots (an equal position changes nothing), a late refusal shown on the table, and the view
// registered for ludo rooms.
#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_online_view.h"
#include "games/ludo/ludo_registration.h"
#include "games/ludo/ludo_table.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_services.h"
#include "games/ludo/ludo_seat_views.h"
#include "tests/games/support/vs_computer_driver.h"
#include "tests/support/gate.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace kavo;
using namespace kavo::ludo;
using namespace std::chrono_literals;

namespace {

// A room contract over a local match's view, the person's roll first.
struct OnlineRun {
    // Computer turns are stepped through until seat 0 must act, so each test starts on a position
    // where the person can roll. The cap of 400 steps keeps a match that never reaches the person
    // from hanging the test.
    OnlineRun()
    {
        game = std::make_unique<LudoLocalGame>(2, "flight", driver.clock, ludoSeededRandom(4));
        for (int i = 0; i < 400 && game->computerToMove(); ++i) game->step();
        contract.position = game->view();
        contract.revision = 1;
        contract.mySeat = 0;
        contract.seats = {GameSeatInfo{QStringLiteral("Ann"), {}}, GameSeatInfo{QStringLiteral("Bob"), {}}, GameSeatInfo{}};
        contract.title = QStringLiteral("Ann's room");
        // The action is recorded before the coroutine waits, so a test can check `sent` while the
        // answer is still out. `answer` is read after the gate opens, so its value at that moment
        // is what the view receives.
        contract.onAction = [this](Json action) -> QCoro::Task<bool> {
            sent.push_back(action);
            co_await gate.wait();
            co_return answer;
        };
        contract.onLeave = [this] { ++left; };
    }
    ~OnlineRun()
    {
        // An action the test left unanswered is answered while the view stands, so none stays suspended.
        gate.open();
        driver.flush();
    }
    // The view is built on the first call, so a test edits `contract` before calling this and
    // passes later changes through `setContract`. `made` isn't cleared when a test deletes the
    // view, so `view()` must not be called after that.
    LudoOnlineView& view()
    {
        if (!made) {
            made = new LudoOnlineView(contract, {&driver.clock, &driver.feedback, nullptr}, driver.home());
            made->resize(420, 760);
            made->show();
            driver.settle(100ms);
        }
        return *made;
    }
    // Declared first because the constructor hands `driver.clock` to the game; members are
    // destroyed in reverse, so the driver also outlives the game and the gate.
    test::VsComputerDriver driver;
    std::unique_ptr<LudoLocalGame> game;
    GameOnlineContract contract;
    test::Gate gate;
    bool answer = true;
    std::vector<Json> sent;
    int left = 0;
    LudoOnlineView* made = nullptr;
};

} // namespace

TEST(LudoOnline, TheUnavailablePageLeavesWithItsBackButton)
{
    OnlineRun run;
    // An error object stands where the match would be, so the view has no table to build and shows
    // the page instead.
    run.contract.position = Json{{"error", "unavailable"}};
    LudoOnlineView& view = run.view();
    EXPECT_EQ(view.table(), nullptr);
    ASSERT_NE(view.unavailable(), nullptr);
    auto* back = view.findChild<QPushButton*>(QStringLiteral("ludo-online-back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibleName(), QStringLiteral("Back"));
    run.driver.click(back);
    EXPECT_EQ(run.left, 1);
    // The room's game can be shown again: the table takes the page's place.
    GameOnlineContract next = run.contract;
    // `run.contract.position` still holds the error object, so the playable position is taken from
    // the game again.
    next.position = run.game->view();
    view.setContract(next);
    EXPECT_EQ(view.unavailable(), nullptr);
    ASSERT_NE(view.table(), nullptr);
}

TEST(LudoOnline, ASpectatorsTableOffersNoRoll)
{
    OnlineRun run;
    // Seat -1 marks a spectator. The position is the same one in which seat 0 could roll, so the
    // missing roll comes from the seat alone.
    run.contract.mySeat = -1;
    LudoOnlineView& view = run.view();
    ASSERT_NE(view.table(), nullptr);
    EXPECT_FALSE(view.table()->canRoll());
    // Calling `roll()` directly checks that the refusal lies in the table itself and not just in a
    // hidden button; `sent` is looked at afterwards to show that nothing reached the room.
    EXPECT_FALSE(view.table()->roll());
    EXPECT_TRUE(run.sent.empty());
}

TEST(LudoOnline, ANewRevisionWithTheSamePositionKeepsTheTableAsItWas)
{
    OnlineRun run;
    LudoOnlineView& view = run.view();
    LudoTableView* table = view.table();
    ASSERT_NE(table, nullptr);
    const std::int64_t seq = table->view().seq;
    const QString prompt = table->promptText();
    GameOnlineContract next = run.contract;
    // The revision goes from 1 to 2 while the position is copied unchanged. Comparing the table
    // pointer then shows that the widget was kept, and not replaced by an equal one.
    next.revision = 2;
    view.setContract(next);
    EXPECT_EQ(view.table(), table);
    EXPECT_EQ(table->view().seq, seq);
    EXPECT_EQ(table->promptText(), prompt);
    EXPECT_TRUE(table->canRoll());
}

TEST(LudoOnline, TheRollIsPostedToTheRoomAndALateRefusalIsShown)
{
    OnlineRun run;
    run.answer = false;
    LudoOnlineView& view = run.view();
    ASSERT_TRUE(view.table()->canRoll());
    EXPECT_TRUE(view.table()->roll());
    EXPECT_EQ(run.sent, (std::vector<Json>{Json{{"type", "ludo_roll"}}}));
    // The gate is still closed here, so the roll has been posted but not answered. The table has
    // to stay in its rolling state until the coroutine resumes.
    EXPECT_TRUE(view.table()->rolling());
    run.gate.open();
    // Opening the gate lets the waiting action go on, and the flush runs the pending work, so the
    // false answer has reached the table before the checks below.
    run.driver.flush();
    EXPECT_FALSE(view.table()->rolling());
    EXPECT_EQ(view.table()->toast(), QStringLiteral("That didn’t go through. Try again."));
}

TEST(LudoOnline, OneActionIsInFlightAtATimeUntilTheRoomAnswers)
{
    OnlineRun run;
    LudoOnlineView& view = run.view();
    LudoTableView* table = view.table();
    ASSERT_TRUE(table->roll());
    EXPECT_TRUE(table->busy());
    EXPECT_FALSE(table->trust(true)) << "a second action while the roll is out";
    // The count stays at one, so the refused trust was dropped and not queued behind the roll.
    EXPECT_EQ(run.sent.size(), 1u);
    run.gate.open();
    run.driver.flush();
    EXPECT_FALSE(table->busy());
    // No new position has been set since the roll, so the room's answer alone is enough to free
    // the table for the next action.
    EXPECT_TRUE(table->trust(true));
    EXPECT_EQ(run.sent.back(), (Json{{"type", "trust"}}));
}

TEST(LudoOnline, APostThatThrowsIsARefusal)
{
    OnlineRun run;
    // The handler is replaced before `view()` builds the view from the contract. It throws after
    // the wait, so the failure arrives through the task later on, and not from the call to
    // `roll()`.
    run.contract.onAction = [&run](Json action) -> QCoro::Task<bool> {
        run.sent.push_back(action);
        co_await run.gate.wait();
        throw std::runtime_error("no connection");
    };
    LudoOnlineView& view = run.view();
    ASSERT_TRUE(view.table()->roll());
    run.gate.open();
    run.driver.flush();
    EXPECT_FALSE(view.table()->rolling());
    EXPECT_FALSE(view.table()->busy());
    EXPECT_EQ(view.table()->toast(), QStringLiteral("That didn’t go through. Try again."));
}

TEST(LudoOnline, ALateAnswerAfterTheViewIsGoneIsIgnored)
{
    OnlineRun run;
    run.answer = false;
    LudoOnlineView& view = run.view();
    EXPECT_TRUE(view.table()->roll());
    // The view goes while its action is still suspended. The handler captures the run and not the
    // view, so it can resume afterwards; what is tested is that the late false answer touches
    // nothing of the deleted table.
    delete run.made;
    run.gate.open();
    run.driver.flush();
    EXPECT_EQ(run.sent.size(), 1u);
}

TEST(LudoOnline, TheRoomPageFindsTheViewForLudoRooms)
{
    OnlineRun run;
    GameServices games(run.driver.clock, run.driver.workers);
    registerLudoGame(games, LudoAiServices{run.driver.store(), nullptr, ludoSeededRandom(3)});
    const GameOnlineViewFactory* factory = games.onlineViews.find(QStringLiteral("ludo"));
    ASSERT_NE(factory, nullptr);
    // With a null parent the `unique_ptr` is the sole owner. It is declared after `games`, so the
    // view is destroyed before the services it was made from.
    std::unique_ptr<GameOnlineView> view((*factory)(run.contract, nullptr));
    auto* ludo = qobject_cast<LudoOnlineView*>(view.get());
    ASSERT_NE(ludo, nullptr);
    EXPECT_NE(ludo->table(), nullptr);
}

TEST(LudoOnline, AFinishedMatchOpensTheResultSheetOverTheTable)
{
    OnlineRun run;
    LudoOnlineView& view = run.view();
    // Trust hands seat 0 to the engine, so the loop below can step the match to its end without a
    // person's action. The view was made earlier and sees the finish as a change of position.
    ASSERT_TRUE(run.game->act(Json{{"type", "trust"}}));
    for (int i = 0; i < 20'000 && run.game->computerToMove(); ++i) run.game->step();
    GameOnlineContract next = run.contract;
    next.position = run.game->view();
    next.revision = 2;
    // Confirms that the loop ended with a result and not at its cap of 20,000 steps; otherwise a
    // missing sheet would be blamed on the view.
    ASSERT_TRUE(LudoView::parse(next.position).isFinished());
    view.setContract(next);
    run.driver.settle(2000ms);
    EXPECT_TRUE(view.table()->resultShown());
    ASSERT_NE(run.driver.find(QStringLiteral("ludo-result-sheet")), nullptr);
    // Its rematch goes to the room.
    run.driver.click(run.driver.find<QPushButton>(QStringLiteral("ludo-result-rematch")));
    EXPECT_EQ(run.sent.back(), (Json{{"type", "rematch"}}));
}

TEST(LudoOnline, APersonsSeatWithoutAPictureShowsTheInitialsAndAComputersItsRobot)
{
    OnlineRun run;
    // Ann holds seat 0; seat 1 is the room's computer.
    run.contract.position["bots"] = Json::array({false, true});
    run.contract.seats[1].label = QStringLiteral("Bot 1");
    LudoOnlineView& view = run.view();
    ASSERT_NE(view.table(), nullptr);
    for (const auto& [seat, person] : {std::pair(0, true), std::pair(1, false)}) {
        auto* panel = view.findChild<QWidget*>(QStringLiteral("ludo-seat-%1").arg(seat));
        ASSERT_NE(panel, nullptr) << seat;
        QWidget* face = nullptr;
        // The avatar may lie at any depth in the seat's panel, so all descendants are searched and
        // the face is taken from the one recognised as a seat avatar.
        for (QWidget* widget : panel->findChildren<QWidget*>())
            if (gameIsSeatAvatar(widget)) face = gameSeatAvatarFace(widget);
        ASSERT_NE(face, nullptr) << seat;
        if (person) {
            auto* initials = qobject_cast<GameInitialsFace*>(face);
            ASSERT_NE(initials, nullptr);
            EXPECT_EQ(initials->initials(), QStringLiteral("A"));
        } else {
            EXPECT_NE(dynamic_cast<LudoBotAvatar*>(face), nullptr);
        }
    }
}
