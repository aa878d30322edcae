// The draughts set-up sheet and the page against the computer: the stored choice and its defaults, the
// coin of "random", the computer's opening, resignation, refused taps, the hint and the crown toast.
#include "games/draughts/draughts_ai_page.h"

#include "games/draughts/draughts_ai.h"
#include "games/draughts/draughts_page_controls.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "platform/preferences.h"
#include "tests/games/draughts/draughts_test_support.h"
#include "tests/games/support/vs_computer_driver.h"
#include "tests/support/gate.h"
#include "verad/verad_navigator.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <deque>

using namespace kavo;
using namespace kavo::draughts;
using namespace kavo::draughts::testing;
using namespace std::chrono_literals;

namespace {

// Gives each test a driver with its own window, clock, workers and preferences, plus a queue of
// scripted computer moves. A test either goes through the set-up sheet with open() and start(), or
// puts the page up directly with push().
class DraughtsAiPageFixture : public ::testing::Test {
protected:
    DraughtsAiServices services()
    {
        DraughtsAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        // The lambda holds its own shared pointer to the queue and not the fixture, so moves a
        // test adds after calling services() are still seen.
        auto list = replies_;
        s.aiMove = [list](DraughtsAiRequest) -> QCoro::Task<std::optional<DraughtsMove>> {
            std::optional<DraughtsMove> reply;
            // An empty queue answers with nullopt. The game still moves for the computer then, so
            // tests that do not care which move is made leave the queue empty.
            if (!list->empty()) {
                reply = list->front();
                list->pop_front();
            }
            co_return reply;
        };
        return s;
    }
    // Runs the set-up flow and lets 300 ms pass so that the sheet is in place before a test looks
    // for its controls. The returned flag belongs to that flow.
    std::shared_ptr<bool> open(DraughtsAiServices s)
    {
        auto done = driver.run(openDraughtsAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    // A failed assertion in here leaves only this helper, not the calling test. The page counts as
    // ready once it exists and the navigator has finished its transition.
    void start()
    {
        driver.click(driver.find<QPushButton>(QStringLiteral("draughts-ai-setup-start")));
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    DraughtsAiPage* push(DraughtsVariant variant, int color, DraughtsAiServices s)
    {
        // Level 2 is fixed, so tests that push the page differ only in variant, colour and
        // services.
        auto* shown = new DraughtsAiPage(variant, 2, color, std::move(s));
        (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
            // The navigator and the page come in as parameters, which the coroutine keeps in its
            // own frame. Captures would live in the temporary lambda, which is gone before the
            // awaited push ends.
            auto pushed = nav->pushPage(p, QStringLiteral("draughts-ai"));
            (void)co_await std::move(pushed);
        }(&driver.navigator(), shown));
        EXPECT_TRUE(driver.pumpUntil([this] { return !driver.navigator().isTransitioning(); }));
        return shown;
    }
    DraughtsAiPage* page() const { return driver.find<DraughtsAiPage>(QStringLiteral("draughts-ai-page")); }
    // Null when the page shows no button under that key; tests use this to prove that a button is
    // absent.
    GameActionButton* action(const char* key) const { return driver.find<GameActionButton>(QString::fromLatin1(key)); }

    // Members are destroyed in reverse order, so the driver goes before this pointer to the queue.
    std::shared_ptr<std::deque<DraughtsMove>> replies_ = std::make_shared<std::deque<DraughtsMove>>();
    test::VsComputerDriver driver;
};

// Nothing is stored yet, so the sheet shows its defaults. Choosing English also changes who moves
// first, from White to Black, and the choice is read back from the preferences after the start.
TEST_F(DraughtsAiPageFixture, AFirstStartOffersInternationalLevelTwoAndWhite)
{
    auto done = open(services());
    ASSERT_NE(driver.find(QStringLiteral("draughts-ai-setup")), nullptr);
    auto* international = driver.find<DraughtsVariantTile>(QStringLiteral("draughts-variant-international"));
    ASSERT_NE(international, nullptr);
    auto* english = driver.find<DraughtsVariantTile>(QStringLiteral("draughts-variant-english"));
    ASSERT_NE(english, nullptr);
    EXPECT_TRUE(international->isSelected());
    EXPECT_FALSE(english->isSelected());
    EXPECT_EQ(international->accessibleDescription(), QStringLiteral("Flying kings · take the most"));
    auto* levels = driver.window().findChild<GameLevelChips*>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->chosen(), 2);
    EXPECT_EQ(driver.find<GameSideTiles>(QStringLiteral("draughts-ai-sides"))->chosen(), QStringLiteral("white"));
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("draughts-ai-record"))->text(), QStringLiteral("Record: 0 W · 0 L · 0 D"));
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("draughts-ai-moves-first"))->text(), QStringLiteral("White moves first"));
    driver.click(english);
    EXPECT_TRUE(english->isSelected());
    EXPECT_FALSE(international->isSelected());
    EXPECT_EQ(driver.find<QLabel>(QStringLiteral("draughts-ai-moves-first"))->text(), QStringLiteral("Black moves first"));
    start();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.draughts.ai_variant")), QStringLiteral("english"));
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.draughts.ai_level")), 2);
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.draughts.ai_side")), QStringLiteral("white"));
    // White is the user's side here, so the board is not turned round.
    EXPECT_FALSE(page()->flipped());
}

// On a phone "International · 10×10" is read whole on its tile's one line, drawn a little smaller.
TEST_F(DraughtsAiPageFixture, EveryVariantTileShowsItsLabelWholeOnAPhone)
{
    auto done = open(services());
    for (const char* name : {"international", "english", "russian", "brazilian"}) {
        auto* tile = driver.find<DraughtsVariantTile>(QStringLiteral("draughts-variant-") + QLatin1String(name));
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->showsLabelWhole()) << name << " at " << tile->width() << " px";
    }
}

// Stored values are brought into range on reading: level 9 becomes 6, level 0 becomes 1, and an
// unknown variant falls back to international. The valid side beside them is kept, so one bad
// value does not reset the others.
TEST_F(DraughtsAiPageFixture, AStoredNineAndAnUnknownVariantReadAsSixAndInternational)
{
    driver.preferences().setInt(QStringLiteral("games.draughts.ai_level"), 9);
    driver.preferences().setString(QStringLiteral("games.draughts.ai_variant"), QStringLiteral("frisian"));
    driver.preferences().setString(QStringLiteral("games.draughts.ai_side"), QStringLiteral("random"));
    const DraughtsAiChoice choice = readDraughtsAiChoice(driver.store());
    EXPECT_EQ(choice.level, 6);
    EXPECT_EQ(choice.variant, DraughtsVariant::international);
    EXPECT_EQ(choice.side, QStringLiteral("random"));
    driver.preferences().setInt(QStringLiteral("games.draughts.ai_level"), 0);
    EXPECT_EQ(readDraughtsAiChoice(driver.store()).level, 1);
}

TEST_F(DraughtsAiPageFixture, RandomIsDrawnOncePerConfirmationNotOnNewGame)
{
    driver.preferences().setString(QStringLiteral("games.draughts.ai_side"), QStringLiteral("random"));
    auto flips = std::make_shared<int>(0);
    DraughtsAiServices s = services();
    // The first toss gives 1 % 2 == 0, false, which makes the user Black and turns the board. A
    // second toss would give true and White, so a redraw on the rematch would show in the colour
    // as well as in the count.
    s.coin = [flips] { return ++*flips % 2 == 0; };
    auto done = open(s);
    start();
    EXPECT_EQ(*flips, 1);
    EXPECT_TRUE(page()->flipped());
    page()->rematch();
    driver.settle(100ms);
    EXPECT_EQ(*flips, 1);
    EXPECT_EQ(page()->game()->humanColor(), kBlack);
    EXPECT_EQ(draughtsHumanColor(QStringLiteral("random"), [] { return true; }), kWhite);
    // The coin is an empty function here, so it must not be called for a fixed side. An unknown
    // side name is read as White, again without a toss.
    EXPECT_EQ(draughtsHumanColor(QStringLiteral("black"), {}), kBlack);
    EXPECT_EQ(draughtsHumanColor(QStringLiteral("purple"), {}), kWhite);
}

TEST_F(DraughtsAiPageFixture, TheComputerOpensWithThinkingAndUndoDisabled)
{
    DraughtsAiPage* shown = push(DraughtsVariant::international, kBlack, services());
    // 50 ms is short enough to find the computer still thinking about White's opening move; the
    // later 1000 ms are enough for that move to be on the board.
    driver.settle(50ms);
    EXPECT_TRUE(shown->flipped());
    EXPECT_EQ(shown->statusText(), QStringLiteral("Thinking… · Move 1"));
    ASSERT_NE(action("draughts-undo"), nullptr);
    EXPECT_FALSE(action("draughts-undo")->isEnabled());
    // A tap while the computer thinks is refused with a toast.
    shown->rejected(0, DraughtsTapRejection::notYourTurn);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("Not your turn yet"));
    driver.settle(1000ms);
    // The reply queue is empty, so this one move was made although the scripted answer was
    // nullopt.
    EXPECT_EQ(shown->game()->position().moves().size(), 1u);
    EXPECT_TRUE(shown->statusText().startsWith(QStringLiteral("Your move · Last: ")));
}

TEST_F(DraughtsAiPageFixture, AfterAResignationTheStatusNamesItAndNewGameReplacesResign)
{
    DraughtsAiPage* shown = push(DraughtsVariant::russian, kWhite, services());
    driver.settle(100ms);
    EXPECT_EQ(shown->statusText(), QStringLiteral("Your move · Move 1"));
    shown->game()->resign();
    driver.settle(50ms);
    EXPECT_EQ(shown->statusText(), QStringLiteral("You lost · Resignation"));
    // Undo is disabled once the game has ended, and the resign button is gone, not just disabled.
    EXPECT_FALSE(action("draughts-undo")->isEnabled());
    EXPECT_NE(action("draughts-new-game"), nullptr);
    EXPECT_EQ(action("draughts-resign"), nullptr);
    // Hidden first, so that the check below can only see a toast raised by the tap that follows.
    // After the end such a tap raises none.
    shown->toast()->hide();
    shown->rejected(0, DraughtsTapRejection::notYourTurn);
    EXPECT_FALSE(shown->toast()->shown());
    // The result sheet follows 300 ms after the end.
    EXPECT_TRUE(driver.pumpUntil([this] { return driver.find(QStringLiteral("game-result")) != nullptr; }));
}

// A hint must vanish from both places that hold it, the game and the parameters the board draws
// from. The user plays a legal move other than the hinted one, so the hint goes although it was
// not followed.
TEST_F(DraughtsAiPageFixture, TheUsersOtherMoveClearsTheHint)
{
    const DraughtsMove first{sq8(5, 0), {sq8(4, 1)}, {}, false};
    const DraughtsMove other{sq8(5, 2), {sq8(4, 3)}, {}, false};
    // White is the user and moves first, so the hint request is the first to take from the queue
    // and gets this move.
    replies_->push_back(first);
    DraughtsAiPage* shown = push(DraughtsVariant::russian, kWhite, services());
    driver.settle(100ms);
    auto hinting = driver.run(shown->game()->requestHint());
    driver.settle(50ms);
    EXPECT_EQ(shown->game()->hint(), first);
    EXPECT_EQ(shown->board()->params().hint, first);
    ASSERT_TRUE(shown->game()->playHuman(other));
    driver.settle(16ms);
    EXPECT_EQ(shown->game()->hint(), std::nullopt);
    EXPECT_EQ(shown->board()->params().hint, std::nullopt);
}

TEST_F(DraughtsAiPageFixture, TheCrownToastFollowsTheComputersAnimation)
{
    // International: White steps, then Black's man reaches the far row.
    const DraughtsMove crowning{squareAt(DraughtsVariant::international, 8, 5), {squareAt(DraughtsVariant::international, 9, 4)}, {}, true};
    replies_->push_back(crowning);
    DraughtsAiServices s = services();
    // Row 9 is the last one on the ten-row board, so Black's man on row 8 crowns with a single
    // step. White's man only makes the quiet move that hands over the turn.
    s.board = boardOf(DraughtsVariant::international, {{6, 1, W}, {8, 5, B}});
    DraughtsAiPage* shown = push(DraughtsVariant::international, kWhite, s);
    driver.settle(100ms);
    const DraughtsMove step{squareAt(DraughtsVariant::international, 6, 1), {squareAt(DraughtsVariant::international, 5, 0)}, {}, false};
    ASSERT_TRUE(shown->game()->playHuman(step));
    // Pumping in steps of 1 ms catches the computer's move close to the moment it is made, which
    // the timing below depends on.
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->position().moves().size() == 2; }, 1ms));
    EXPECT_FALSE(shown->toast()->shown());
    // Checks both sides of the animation's end: 20 ms before it there must be no toast, and 40 ms
    // later, so about 20 ms after it, the toast must be up.
    driver.settle(std::chrono::milliseconds(draughtsMoveMs(crowning, 10) - 20));
    EXPECT_FALSE(shown->toast()->shown());
    driver.settle(40ms);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("Opponent crowned a king"));
    EXPECT_EQ(shown->toast()->iconColor(), 0xFFFFD54F);
}

} // namespace

namespace {

// Walks the keyboard cursor to the square with the arrow keys as the board moves it: Up and Down one row
// diagonally, Left and Right two columns.
void cursorTo(test::VsComputerDriver& driver, DraughtsBoardView* board, int square)
{
    // Squares are numbered row by row, so the board's width splits them: on eight columns square
    // 42 is row 5, column 2.
    const int n = board->params().variant == DraughtsVariant::international ? 10 : 8;
    // The guard stops after 40 key presses, so a cursor that does not move ends in the failed
    // check below and not in an endless loop.
    for (int guard = 0; guard < 40 && board->cursorSquare() != square; ++guard) {
        const int at = board->cursorSquare();
        const int row = at / n;
        const int col = at % n;
        const int wantRow = square / n;
        const int wantCol = square % n;
        // The row is settled first because Up and Down also shift the column. Once the row is
        // right, the playable squares in it lie two columns apart, just what Left and Right step
        // over.
        if (row > wantRow) driver.press(board, Qt::Key_Up);
        else if (row < wantRow) driver.press(board, Qt::Key_Down);
        else driver.press(board, col < wantCol ? Qt::Key_Right : Qt::Key_Left);
    }
    ASSERT_EQ(board->cursorSquare(), square);
}

// Plays the move on the board by keys: the piece unless it is chosen already, the destination, and the
// route's digit when several routes end there.
void keyMove(test::VsComputerDriver& driver, DraughtsAiPage* page, const DraughtsMove& move)
{
    DraughtsBoardView* board = page->board();
    if (page->controller()->selected() != move.from) {
        cursorTo(driver, board, move.from);
        driver.press(board, Qt::Key_Return);
    }
    // The controller's routes are read only after Return on the destination, as that press is what
    // brings them up. Route i answers to digit i + 1, so the first one is key 1.
    cursorTo(driver, board, move.to());
    driver.press(board, Qt::Key_Return);
    const auto& routes = page->controller()->routes();
    for (std::size_t i = 0; i < routes.size(); ++i)
        if (routes[i] == move) driver.press(board, Qt::Key(Qt::Key_1 + int(i)));
}

// Nothing is scripted: aiMove is left unset and the user's moves come from the same search at
// level 1. Each is entered through the keyboard, so the cursor, the selection and the route choice
// are tested along the way.
TEST(DraughtsAiPage, PlaysAWholeGameAgainstTheComputer)
{
    test::VsComputerDriver driver;
    DraughtsAiServices services;
    services.feedback = &driver.feedback;
    services.store = driver.store();
    services.clock = &driver.clock;
    services.workers = &driver.workers;
    // English: the computer plays Black and opens, on the games worker.
    auto* page = new DraughtsAiPage(DraughtsVariant::english, 1, kWhite, services);
    (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
        auto pushed = nav->pushPage(p, QStringLiteral("draughts-ai"));
        (void)co_await std::move(pushed);
    }(&driver.navigator(), page));
    ASSERT_TRUE(driver.pumpUntil([&driver] { return !driver.navigator().isTransitioning(); }));
    // The moves are sent as key presses, so the board needs the focus first.
    page->board()->setFocus();
    // The seed grows by one with each move, which varies the searches yet keeps the user's side
    // repeatable.
    std::int64_t seed = 7;
    while (page->game()->end() == DraughtsEnd::none) {
        ASSERT_TRUE(driver.pumpUntil([page] { return page->game()->humanToMove() || page->game()->end() != DraughtsEnd::none; }));
        // The wait also ends when the computer's move finishes the game, and then there is no user
        // move left to look for.
        if (page->game()->end() != DraughtsEnd::none) break;
        // A game that drags on is given up after 300 moves, so the loop ends in every case and
        // there is still a result to record.
        if (page->game()->position().moves().size() >= 300) {
            page->game()->resign();
            break;
        }
        const LocalDraughtsGame& game = *page->game();
        const DraughtsAiAnswer answer =
            draughtsAiMoveSync(game.position().board(), 1, seed++, kWhite, DraughtsVariant::english, draughtsGameHistoryOf(game.position()));
        const std::optional<DraughtsMove> move = draughtsMoveForAnswer(DraughtsVariant::english, game.position().board(), kWhite, answer);
        ASSERT_TRUE(move.has_value());
        // The count is taken before the keys are pressed. Exactly one more afterwards shows that
        // the keys made one move and that the computer has not replied yet, so back() is the
        // user's own.
        const std::size_t before = game.position().moves().size();
        keyMove(driver, page, *move);
        ASSERT_EQ(page->game()->position().moves().size(), before + 1) << move->toString();
        EXPECT_EQ(page->game()->position().moves().back(), *move);
    }
    // A real game: both sides moved many times before the end.
    EXPECT_GT(page->game()->position().moves().size(), 20u);
    EXPECT_TRUE(driver.pumpUntil([&driver] { return driver.find(QStringLiteral("game-result")) != nullptr; }));
    const GameAiResults record = DraughtsAiRecord::get(driver.store(), DraughtsVariant::english, 1);
    // Whether the game was won, lost or drawn, it must be counted once, under its own variant and
    // level.
    EXPECT_EQ(record.wins + record.losses + record.draws, 1);
}

TEST(DraughtsAiPage, AHeldSearchKeepsThePagePaintingWithTheThinkingDots)
{
    test::VsComputerDriver driver;
    auto gate = std::make_shared<test::Gate>();
    DraughtsAiServices services;
    services.feedback = &driver.feedback;
    services.store = driver.store();
    services.clock = &driver.clock;
    services.workers = &driver.workers;
    // The answer is held until the gate opens, which stands in for a long search without blocking
    // the thread that paints. Nothing captured is used after the wait.
    services.aiMove = [gate](DraughtsAiRequest) -> QCoro::Task<std::optional<DraughtsMove>> {
        co_await gate->wait();
        co_return std::nullopt;
    };
    auto* page = new DraughtsAiPage(DraughtsVariant::international, 1, kBlack, services);
    (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
        auto pushed = nav->pushPage(p, QStringLiteral("draughts-ai"));
        (void)co_await std::move(pushed);
    }(&driver.navigator(), page));
    ASSERT_TRUE(driver.pumpUntil([&driver] { return !driver.navigator().isTransitioning(); }));
    driver.settle(1000ms);
    EXPECT_TRUE(page->game()->thinking());
    // The user has Black, so the bar with the thinking dots is White's.
    EXPECT_TRUE(page->bar(kWhite)->isThinking());
    EXPECT_TRUE(page->bar(kWhite)->dots()->isVisible());
    // The page still answers: a tap is refused with its toast and the board repaints.
    const int paints = page->board()->stillPaints();
    // A change of size forces the board to draw itself again, so the paint count has to rise while
    // the search is still held.
    page->resize(page->width(), page->height() - 40);
    driver.settle(100ms);
    page->rejected(0, DraughtsTapRejection::notYourTurn);
    EXPECT_TRUE(page->toast()->shown());
    EXPECT_GT(page->board()->stillPaints(), paints);
    gate->open();
    driver.settle(200ms);
    // The held answer was nullopt, and one move is made all the same once the gate is open.
    EXPECT_EQ(page->game()->position().moves().size(), 1u);
}

} // namespace

namespace {

TEST_F(DraughtsAiPageFixture, TwoRoutesToOneSquareOpenTheChooserAndAChipPlaysOne)
{
    DraughtsAiServices s = services();
    // From row 6, column 3 the man can jump round the four black men in either direction and land
    // where it began. The black man on row 0 stays out of reach, so Black still has a piece after
    // the capture and the game goes on.
    s.board = boardOf(DraughtsVariant::russian, {{6, 3, W}, {7, 0, W}, {5, 2, B}, {5, 4, B}, {3, 2, B}, {3, 4, B}, {0, 7, B}});
    DraughtsAiPage* shown = push(DraughtsVariant::russian, kWhite, s);
    driver.settle(100ms);
    // Only the two circular captures are legal. The other white man has a free square ahead, but a
    // capture must be taken when there is one.
    ASSERT_EQ(shown->game()->legal().size(), 2u);
    // Both captures go round the four men and come home to d2: a tap on the man offers the two routes.
    EXPECT_EQ(shown->game()->legal()[0].to(), sq8(6, 3));
    shown->board()->tapSquare(sq8(6, 3));
    driver.settle(50ms);
    ASSERT_EQ(shown->controller()->routes().size(), 2u);
    EXPECT_TRUE(shown->statusLine()->choosing());
    ASSERT_EQ(shown->statusLine()->routeChips().size(), 2u);
    // Copied before the click, since playing a route ends the choice and the controller's list may
    // no longer hold it.
    const DraughtsMove second = shown->controller()->routes()[1];
    static_cast<QAbstractButton*>(shown->statusLine()->routeChips()[1])->click();
    driver.settle(50ms);
    // Only 50 ms have passed, so the user's capture is the one move so far. It must equal the
    // second route, which ties the order of the chips to the order of the routes.
    ASSERT_EQ(shown->game()->position().moves().size(), 1u);
    EXPECT_EQ(shown->game()->position().moves().front(), second);
    EXPECT_FALSE(shown->statusLine()->choosing());
}

} // namespace
