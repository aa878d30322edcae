// The go set-up sheet and the page against the computer: the stored choice and its bounds, the handicap
// and komi, refused taps, the pass dialog and notices, the counting panel, the result delay, the layouts,
// the estimate action, a whole game played with the keyboard through the counting, and the searches off
// the interface thread.
#include "games/go/go_ai_page.h"

#include "games/core/ai_worker.h"
#include "games/go/go_ai.h"
#include "games/go/go_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_line_text.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <deque>
#include <semaphore>

using namespace kavo;
using namespace kavo::go;
using namespace std::chrono_literals;

namespace {

// The go set-up sheet and page are driven here as a user would drive them, with clicks and keys,
// and partly through the game object and the board's input callbacks. Tests enter either by
// open(), which shows the sheet, or by push(), which puts a page straight on the navigator. The
// computer's moves and estimates normally come from two queues that the page empties in the order
// it asks, so a test must fill them before the step that triggers a request. Time is moved on with
// driver.settle and pumpUntil; tests about threads swap the queues for searches held back by a
// semaphore.
constexpr int on9(int row, int col) { return row * 9 + col; }

// Opens a semaphore on the way out so that no worker is left waiting.
struct GoGateRelease {
    // Shared with the worker lambdas, so the semaphore outlives the test body if a search is still
    // running.
    std::shared_ptr<std::counting_semaphore<8>> gate;
    // Spare permits do no harm as long as the total stays within the semaphore's limit of 8: the
    // thread test releases 1 and 2 itself, and these 4 bring it to 7.
    ~GoGateRelease() { gate->release(4); }
};

// Holds the driver and the queued answers for one test. The queues are shared pointers because the
// service functions and the running coroutines keep copies of them.
class GoAiPageFixture : public ::testing::Test {
protected:
    explicit GoAiPageFixture(QSize size = QSize(420, 760)) : driver(size) {}

    // Builds services whose computer ignores position, level and komi and hands out the next
    // queued answer. The lambdas capture the queues, not the fixture, so a copy of the services
    // stays valid on its own.
    GoAiServices services()
    {
        GoAiServices s;
        s.feedback = &driver.feedback;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.workers = &driver.workers;
        auto list = list_;
        s.aiMove = [list](int, std::vector<int>, int, int, double, bool) { return listedReply(list); };
        auto estimates = estimates_;
        s.estimate = [estimates](int, std::vector<int>, int, double, int) { return listedEstimate(estimates); };
        return s;
    }
    // The list comes in by value, so the coroutine frame owns a share of it. An empty queue raises
    // an error inside the task, which surfaces where the page awaits it, so a missing reply acts
    // like a computer that failed.
    static QCoro::Task<GoAiReply> listedReply(std::shared_ptr<std::deque<int>> list)
    {
        GoAiReply reply;
        if (list->empty()) throw std::runtime_error("no reply");
        reply.move = list->front();
        list->pop_front();
        co_return reply;
    }
    static QCoro::Task<GoEstimate> listedEstimate(std::shared_ptr<std::deque<GoEstimate>> list)
    {
        if (list->empty()) throw std::runtime_error("no estimate");
        GoEstimate estimate = list->front();
        list->pop_front();
        co_return estimate;
    }
    // Shows the set-up sheet and returns a flag that turns true once the opening task has ended,
    // for example after the sheet is dismissed.
    std::shared_ptr<bool> open(GoAiServices s)
    {
        auto done = driver.run(openGoAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    // A failed assertion here leaves this helper but not the calling test, so a caller that needs
    // the page should check it. Waiting for the transition keeps later clicks from landing on a
    // moving page.
    void start()
    {
        driver.click(driver.find<QPushButton>(QStringLiteral("go-ai-setup-start")));
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    // Bypasses the sheet and its stored choice: level 2 is fixed, and the remaining settings come
    // from the arguments.
    GoAiPage* push(GoAiServices s, int stone = kGoBlack, int size = 9, int handicap = 0)
    {
        // Marks the first-visit tip as seen before the page is built, so that it does not get in
        // the way of the test.
        driver.preferences().setBool(QStringLiteral("games.go.tip_seen"), true);
        auto* shown = new GoAiPage(size, 2, stone, handicap, std::move(s));
        (void)driver.run([](VeradNavigator* nav, QWidget* p) -> QCoro::Task<void> {
            // Navigator and page arrive as parameters because these live in the coroutine frame;
            // captures would belong to the temporary lambda, which can be gone before the push has
            // finished.
            auto pushed = nav->pushPage(p, QStringLiteral("go-ai"));
            (void)co_await std::move(pushed);
        }(&driver.navigator(), shown));
        EXPECT_TRUE(driver.pumpUntil([this] { return !driver.navigator().isTransitioning(); }));
        driver.settle(100ms);
        return shown;
    }
    GoAiPage* page() const { return driver.find<GoAiPage>(QStringLiteral("go-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("game-result")); }
    GameActionButton* action(const char* key) const { return driver.find<GameActionButton>(QString::fromLatin1(key)); }
    // The chip must exist, since the result of the search is used directly. Tests for a missing
    // chip compare the result of find with nullptr instead.
    bool chipSelected(const QString& name) const { return driver.find<GameChoiceChip>(name)->isSelected(); }
    QString label(const char* name) const { return driver.find<QLabel>(QString::fromLatin1(name))->text(); }
    // Whether a label of the open confirmation holds the text.
    bool confirmSays(const QString& text) const
    {
        QWidget* confirm = driver.find(QStringLiteral("game-confirm"));
        if (confirm == nullptr) return false;
        const QList<QLabel*> labels = confirm->findChildren<QLabel*>();
        // Comparing the first 24 characters is enough to tell the texts apart without depending on
        // the full sentence.
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text().contains(text.left(24)); });
    }

    std::shared_ptr<std::deque<int>> list_ = std::make_shared<std::deque<int>>();
    std::shared_ptr<std::deque<GoEstimate>> estimates_ = std::make_shared<std::deque<GoEstimate>>();
    test::VsComputerDriver driver;
};

// Reads the defaults off the open sheet, then closes it. The empty key list at the end proves that
// showing defaults does not write them, and depth 1 that no page was pushed.
TEST_F(GoAiPageFixture, AFirstOpeningShowsNineLinesLevelThreeBlackEvenAndDismissalStoresNothing)
{
    auto done = open(services());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-9"))->isSelected());
    EXPECT_TRUE(chipSelected(QStringLiteral("level-chip-3")));
    EXPECT_EQ(driver.find<GameChoiceChip>(QStringLiteral("level-chip-7")), nullptr) << "six levels";
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-black"))->isSelected());
    EXPECT_TRUE(chipSelected(QStringLiteral("handicap-chip-0")));
    EXPECT_NE(driver.find(QStringLiteral("handicap-chip-5")), nullptr);
    EXPECT_EQ(driver.find(QStringLiteral("handicap-chip-6")), nullptr) << "at most five stones on nine lines";
    EXPECT_EQ(label("go-ai-record"), QStringLiteral("Record: 0 W · 0 L"));
    EXPECT_EQ(label("go-ai-komi"), QStringLiteral("Komi 6.5"));
    EXPECT_TRUE(driver.find(QStringLiteral("go-ai-handicap-hint"))->isHidden());
    driver.overlay()->back();
    driver.settle();
    EXPECT_TRUE(*done);
    EXPECT_TRUE(driver.preferences().keys().isEmpty());
    EXPECT_EQ(driver.navigator().depth(), 1);
}

TEST_F(GoAiPageFixture, AStoredSizeOfFifteenReadsNineAndALevelOfEightReadsSix)
{
    // Fifteen is not an offered size and falls back to the default 9, not to its neighbour 13. The
    // level behaves differently: 8 is cut to the highest level, 6, and does not return to the
    // default 3.
    driver.preferences().setInt(QStringLiteral("games.go.ai_size"), 15);
    driver.preferences().setInt(QStringLiteral("games.go.ai_level"), 8);
    const GoAiChoice read = readGoAiChoice(driver.store());
    EXPECT_EQ(read.size, 9);
    EXPECT_EQ(read.level, 6);
    open(services());
    EXPECT_TRUE(driver.find<GameSideTile>(QStringLiteral("side-tile-9"))->isSelected());
    EXPECT_TRUE(chipSelected(QStringLiteral("level-chip-6")));
}

TEST_F(GoAiPageFixture, AStoredHandicapIsClampedIntoTheRangeOfItsSize)
{
    struct Case {
        int size;
        int stored;
        int read;
    };
    // The upper bound is 5 on nine lines and 9 on thirteen and nineteen, so 7 becomes 5 on the
    // small board while 4 on the large one is left alone. Negative values become 0.
    for (const Case& c : {Case{9, -3, 0}, Case{9, 7, 5}, Case{19, 12, 9}, Case{13, 9, 9}, Case{19, 4, 4}}) {
        driver.preferences().setInt(QStringLiteral("games.go.ai_size"), c.size);
        driver.preferences().setInt(QStringLiteral("games.go.ai_handicap"), c.stored);
        EXPECT_EQ(readGoAiChoice(driver.store()).handicap, c.read) << c.size << " " << c.stored;
    }
    // The sheet must show the clamped value as well: twelve stones read as 9, and the komi follows
    // with 9 + 0.5.
    driver.preferences().setInt(QStringLiteral("games.go.ai_size"), 19);
    driver.preferences().setInt(QStringLiteral("games.go.ai_handicap"), 12);
    open(services());
    EXPECT_TRUE(chipSelected(QStringLiteral("handicap-chip-9")));
    EXPECT_EQ(label("go-ai-komi"), QStringLiteral("Komi 9.5"));
}

TEST_F(GoAiPageFixture, NineLinesCutTheHandicapToFiveAndTheKomiFollowsIt)
{
    driver.preferences().setInt(QStringLiteral("games.go.ai_size"), 19);
    open(services());
    struct Case {
        int stones;
        const char* komi;
    };
    // An even game has komi 6.5 and a single stone 0.5; from two stones on it is the number of
    // stones plus a half, so 7 gives 7.5. The hint shows as soon as a handicap is chosen.
    for (const Case& c : {Case{0, "Komi 6.5"}, Case{1, "Komi 0.5"}, Case{2, "Komi 2.5"}, Case{3, "Komi 3.5"}, Case{7, "Komi 7.5"}}) {
        driver.click(driver.find<QAbstractButton>(QStringLiteral("handicap-chip-%1").arg(c.stones)));
        EXPECT_EQ(label("go-ai-komi"), QString::fromUtf8(c.komi)) << c.stones;
        EXPECT_EQ(driver.find(QStringLiteral("go-ai-handicap-hint"))->isHidden(), c.stones == 0) << c.stones;
    }
    // Seven stones do not fit on nine lines. The choice is cut to the new maximum of 5, not reset
    // to 0, and the komi is worked out again from the cut value.
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-9")));
    EXPECT_TRUE(chipSelected(QStringLiteral("handicap-chip-5")));
    EXPECT_EQ(label("go-ai-komi"), QStringLiteral("Komi 5.5"));
    EXPECT_EQ(driver.find(QStringLiteral("handicap-chip-7")), nullptr);
}

TEST_F(GoAiPageFixture, TheRecordFollowsSizeAndLevelAndRandomStaysStored)
{
    // One win is stored for thirteen lines at level 4. Both settings must match before the sheet
    // shows it, so choosing the level alone still reads zero.
    GoAiRecord::add(driver.store(), 13, 4, QStringLiteral("w"));
    GoAiServices s = services();
    // Fixes the random draw: this outcome gives the human White.
    s.coin = [] { return false; };
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-4")));
    EXPECT_EQ(label("go-ai-record"), QStringLiteral("Record: 0 W · 0 L"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-13")));
    EXPECT_EQ(label("go-ai-record"), QStringLiteral("Record: 1 W · 0 L"));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("handicap-chip-2")));
    driver.click(driver.find<QAbstractButton>(QStringLiteral("side-tile-random")));
    list_->assign({on9(0, 0)});
    start();
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.go.ai_size")), std::optional<std::int64_t>(13));
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.go.ai_level")), std::optional<std::int64_t>(4));
    EXPECT_EQ(driver.preferences().getInt(QStringLiteral("games.go.ai_handicap")), std::optional<std::int64_t>(2));
    // The preference keeps the word "random" and not the colour drawn, so that the next game draws
    // again.
    EXPECT_EQ(driver.preferences().getString(QStringLiteral("games.go.ai_side")), QStringLiteral("random"));
    EXPECT_EQ(page()->game()->human(), kGoWhite);
    EXPECT_EQ(page()->game()->size(), 13);
    EXPECT_EQ(page()->game()->handicap(), 2);
}

TEST_F(GoAiPageFixture, ATapWhileTheComputerThinksSaysWaitAndAfterTheEndNothing)
{
    GoAiServices s = services();
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    // Declared before the first assertion, so that the worker is let go even when the test returns
    // early.
    GoGateRelease release{gate};
    // The arguments are copied into the inner lambda because it runs on a worker after this call
    // has returned. The search waits there for a permit, which keeps the computer thinking for as
    // long as the test needs.
    s.aiMove = [workers = &driver.workers, gate](int size, std::vector<int> moves, int level, int handicap, double komi, bool hint) {
        return games::runGameAi(*workers, [gate, size, moves, level, handicap, komi, hint] {
            gate->acquire();
            return goAiMoveSync(size, moves, handicap, komi, level, 1, hint);
        });
    };
    GoAiPage* shown = push(s);
    shown->settings()->setConfirmMoves(false);
    ASSERT_TRUE(shown->game()->playHuman(on9(4, 4)));
    driver.settle(100ms);
    ASSERT_TRUE(shown->game()->thinking());
    // Calls the board's refusal callback directly, so the message is tested apart from the
    // handling of the tap itself.
    shown->board()->inputs().onRejected(on9(0, 0), GoTapRejection::notYourTurn);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("Wait for your turn"));
    // The notice is hidden first; if one is showing after the resignation, it must come from the
    // second refusal.
    shown->toast()->hide();
    shown->game()->resign();
    driver.settle(100ms);
    shown->board()->inputs().onRejected(on9(0, 0), GoTapRejection::notYourTurn);
    EXPECT_FALSE(shown->toast()->shown());
    // The other refusals explain themselves, ko and suicide with a blocked sign.
    shown->board()->inputs().onRejected(on9(0, 0), GoTapRejection::ko);
    EXPECT_EQ(shown->toast()->title(), goRejectionText(nullptr, GoTapRejection::ko).title);
    EXPECT_EQ(shown->toast()->icon(), VeradGlyph::block);
    EXPECT_TRUE(shown->toast()->body());
    EXPECT_EQ(goRejectionText(nullptr, GoTapRejection::occupied).title, QStringLiteral("That point is taken"));
    EXPECT_FALSE(goRejectionText(nullptr, GoTapRejection::occupied).body);
}

TEST_F(GoAiPageFixture, TheFirstPassAsksWithPassBodyAndAPassAfterTheComputersWithScoring)
{
    // One queued pass answers the human's pass, and the empty estimate serves the count that two
    // passes open.
    list_->assign({kGoPass});
    estimates_->push_back(GoEstimate{});
    GoAiPage* shown = push(services());
    (void)shown->pass();
    driver.settle(300ms);
    EXPECT_TRUE(confirmSays(goText(nullptr, QStringLiteral("pass_body"))));
    EXPECT_FALSE(confirmSays(goText(nullptr, QStringLiteral("pass_body_scoring"))));
    // Leaves a previewed stone at (3, 3), to see that confirming the pass removes it.
    shown->controller()->setPreview(on9(3, 3));
    driver.click(driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
    driver.settle(600ms);
    EXPECT_FALSE(shown->controller()->preview()) << "the pass clears the preview";
    ASSERT_TRUE(shown->game()->position().bothPassed()) << "the computer passed too";
    EXPECT_EQ(shown->game()->phase(), GoPhase::scoring);
    // Resume, then the computer's pass first: the next question speaks of counting.
    shown->game()->resume();
    driver.settle(100ms);
    // This time the computer passes in reply to a stone. One more pass would then be the second in
    // a row and open the count, which is what the other question has to say.
    list_->assign({kGoPass});
    // After two passes it is Black's turn again, so the human can place a stone at once.
    ASSERT_TRUE(shown->game()->playHuman(on9(4, 4)));
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->position().lastWasPass());
    (void)shown->pass();
    driver.settle(300ms);
    EXPECT_TRUE(confirmSays(goText(nullptr, QStringLiteral("pass_body_scoring"))));
}

TEST_F(GoAiPageFixture, AComputerPassIsAnnouncedOncePerMoveCount)
{
    list_->assign({kGoPass});
    GoAiPage* shown = push(services());
    shown->settings()->setConfirmMoves(false);
    ASSERT_TRUE(shown->game()->playHuman(on9(4, 4)));
    driver.settle(600ms);
    EXPECT_EQ(shown->toast()->title(), QStringLiteral("The computer passed"));
    EXPECT_EQ(shown->toast()->iconColor(), kGoNoticeAmber);
    EXPECT_EQ(shown->toast()->body(), goText(nullptr, QStringLiteral("opp_passed_hint")));
    EXPECT_EQ(shown->statusText(), QStringLiteral("The computer passed · ") + goText(nullptr, QStringLiteral("opp_passed_hint")));
    // The serial number tells one showing of the notice from the next. Changing settings refreshes
    // the page while the move count stays the same, and that must not announce the pass again.
    const int serial = shown->toast()->serial();
    shown->settings()->setCoordinates(false);
    shown->settings()->setConfirmMoves(true);
    EXPECT_EQ(shown->toast()->serial(), serial);
}

TEST_F(GoAiPageFixture, TheComputersPassThatOpensTheCountIsNeverAnnounced)
{
    list_->assign({kGoPass});
    estimates_->push_back(GoEstimate{});
    GoAiPage* shown = push(services());
    // Passes through the game directly, without the dialog. The computer's queued pass is then the
    // second in a row and leads straight to the count, where the notice would be out of place.
    shown->game()->passHuman();
    driver.settle(600ms);
    ASSERT_EQ(shown->game()->phase(), GoPhase::scoring);
    EXPECT_FALSE(shown->toast()->shown());
    // Accepting changes the phase once more, a second occasion on which the old pass could be
    // announced by mistake.
    shown->accept();
    ASSERT_EQ(shown->game()->phase(), GoPhase::finished);
    EXPECT_FALSE(shown->toast()->shown()) << "the count was accepted; the pass before it is old news";
}

// The counting panel's header shows a board's grid, not the games' gamepad.
TEST_F(GoAiPageFixture, TheCountingHeaderShowsAGrid)
{
    GoScoringPanel panel;
    // Searched by name as a plain widget and then cast, so the check below fails both when the
    // glyph is missing and when it is of another type.
    const auto* grid = dynamic_cast<const GameGlyph*>(panel.findChild<QWidget*>(QStringLiteral("go-scoring-glyph")));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->facePoint(), std::optional<char32_t>(kVeradGridPoint));
}

TEST_F(GoAiPageFixture, TheCountingPanelShowsTheLiveScoreAndARefusalExplainsItself)
{
    // Black's stone at the centre, White's in a corner; the computer proposes nothing dead.
    list_->assign({on9(0, 0), kGoPass});
    // Positive ownership means Black, negative White. Black's stones get 0.9 and White's corner
    // stone -0.9, so each stone stands on ground of its own colour and none is proposed as dead.
    GoEstimate proposal;
    proposal.ownership.assign(81, 0.9f);
    proposal.ownership[0] = -0.9f;
    estimates_->push_back(proposal);
    GoAiPage* shown = push(services());
    shown->settings()->setConfirmMoves(false);
    ASSERT_TRUE(shown->game()->playHuman(on9(4, 4)));
    driver.settle(600ms);
    // The second black stone uses up the queued pass, so that the human's pass below is the one
    // that opens the count.
    ASSERT_TRUE(shown->game()->playHuman(on9(8, 8)));
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->lastPasser());
    shown->game()->passHuman();
    driver.settle(100ms);
    ASSERT_EQ(shown->game()->phase(), GoPhase::scoring);
    GoScoringPanel* panel = shown->scoringPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(shown->actions()->isVisible());
    EXPECT_FALSE(shown->statusLine()->isVisible()) << "narrow pages leave the status line out while counting";
    // The empty points form one region that touches both colours and counts for neither side. That
    // leaves two black stones against one white stone plus the komi.
    EXPECT_EQ(panel->scoreText(), QStringLiteral("Black 2 · White 1 + 6.5"));
    EXPECT_TRUE(panel->regionChip()->isVisible());
    EXPECT_FALSE(shown->toast()->shown()) << "the counting hides the pass notice";
    driver.click(panel->regionChip());
    EXPECT_TRUE(shown->regionMode());
    EXPECT_TRUE(panel->regionChip()->isSelected());
    // Taking the computer's living corner stone off is refused.
    shown->board()->inputs().onToggleDead(0);
    // The mark is taken at first; the disagreement appears only when the count is accepted.
    EXPECT_EQ(shown->game()->deadMarks(), std::vector<int>{0});
    // The first acceptance is refused and sets the marks back to the computer's proposal, which is
    // empty. The second therefore agrees with it and ends the game.
    driver.click(panel->acceptButton());
    EXPECT_EQ(shown->toast()->title(), goText(nullptr, QStringLiteral("ai_disagrees")));
    EXPECT_TRUE(shown->game()->deadMarks().empty());
    shown->toast()->hide();
    driver.click(panel->acceptButton());
    EXPECT_EQ(shown->game()->phase(), GoPhase::finished);
    EXPECT_FALSE(shown->toast()->shown()) << "the pass that opened the count is not announced";
    // White has 1 + 6.5 = 7.5 against 2. The check stops before the margin and covers the result
    // and the winner.
    EXPECT_TRUE(shown->statusText().startsWith(QStringLiteral("You lost · White wins by"))) << shown->statusText().toStdString();
}

TEST_F(GoAiPageFixture, AToastHidesAfterOnePointNineOrThreeSeconds)
{
    struct Case {
        std::optional<QString> body;
        std::chrono::milliseconds shown;
    };
    for (const Case& c : {Case{std::nullopt, 1900ms}, Case{QStringLiteral("Why"), 3000ms}}) {
        // A new controller for each case starts hidden. The clock is shared and simply runs on,
        // since the times are measured from the moment of showing.
        BoardToastController toast(driver.clock, kGoToastTimes);
        toast.show(QStringLiteral("Occupied"), VeradGlyph::info, c.body);
        EXPECT_EQ(toast.iconColor(), 0xFFFF8A80u);
        // One millisecond before the limit the toast must still be there, and exactly at the limit
        // it must be gone, which pins the boundary from both sides.
        driver.clock.advance(c.shown - 1ms);
        EXPECT_TRUE(toast.shown());
        driver.clock.advance(1ms);
        EXPECT_FALSE(toast.shown());
    }
}

TEST_F(GoAiPageFixture, TheResultOpensFourHundredFiftyMillisecondsAfterTheEndOncePerGame)
{
    GoAiPage* shown = push(services(), kGoBlack, 13, 3);
    // Kept only to compare addresses: the rematch replaces the game object, so later steps fetch
    // shown->game() again and do not use this pointer.
    LocalGoGame* first = shown->game();
    shown->game()->resign();
    // The two waits of 430 and 40 ms lie on either side of the 450 ms delay.
    driver.settle(430ms);
    EXPECT_EQ(resultSheet(), nullptr);
    driver.settle(40ms);
    ASSERT_NE(resultSheet(), nullptr);
    // The rematch is a fresh game with the same settings.
    list_->assign({on9(0, 0)});
    driver.click(driver.find<QPushButton>(QStringLiteral("game-result-primary")));
    driver.settle();
    ASSERT_NE(shown->game(), first);
    EXPECT_EQ(shown->game()->size(), 13);
    EXPECT_EQ(shown->game()->handicap(), 3);
    EXPECT_EQ(shown->game()->phase(), GoPhase::playing);
    shown->game()->resign();
    // A full wait after the second resignation shows that the limit of one sheet applies to a game
    // and not to the page.
    driver.settle(500ms);
    ASSERT_NE(resultSheet(), nullptr) << "each game has its own sheet";
    driver.overlay()->back();
    driver.settle();
    // Further changes of the finished game open none.
    shown->game()->resign();
    shown->settings()->setCoordinates(false);
    // Longer than the delay, so a sheet scheduled by mistake would have opened by now.
    driver.settle(600ms);
    EXPECT_EQ(resultSheet(), nullptr);
    // Finished: undo (disabled), new game and back; the new game starts afresh.
    ASSERT_NE(action("go-new-game"), nullptr);
    EXPECT_FALSE(action("go-undo")->isEnabled());
    EXPECT_NE(action("go-back"), nullptr);
    // This route starts a game from the page itself, without the result sheet; the pass button is
    // back because the actions follow the phase.
    driver.click(action("go-new-game"));
    EXPECT_EQ(shown->game()->phase(), GoPhase::playing);
    EXPECT_NE(action("go-pass"), nullptr);
}

// A game played from the keyboard marks the board's cursor while stones may be placed; once the game is
// over and its result sheet has closed, the focus is back on the board but nothing can be placed: no cursor.
TEST_F(GoAiPageFixture, TheFinishedBoardShowsNoKeyboardCursorAfterItsResultSheetCloses)
{
    GoAiPage* shown = push(services());
    // The focus reason is that of the Tab key, and an arrow key follows, so the board treats the
    // player as using the keyboard.
    shown->board()->setFocus(Qt::TabFocusReason);
    driver.press(shown->board()->frame(), Qt::Key_Left);
    EXPECT_TRUE(shown->board()->fxPaint().cursor.has_value()) << "the keyboard's cursor while the game runs";
    shown->game()->resign();
    driver.settle(500ms);
    ASSERT_NE(resultSheet(), nullptr);
    driver.overlay()->back();
    driver.settle(500ms);
    EXPECT_EQ(resultSheet(), nullptr);
    EXPECT_TRUE(shown->board()->frame()->hasFocus());
    EXPECT_FALSE(shown->board()->fxPaint().cursor.has_value());
}

TEST_F(GoAiPageFixture, TheEstimateActionAsksThenClears)
{
    GoEstimate estimate;
    estimate.ownership.assign(81, 0.5f);
    // A negative lead means that White is ahead.
    estimate.lead = -3.2;
    estimates_->push_back(estimate);
    GoAiPage* shown = push(services());
    ASSERT_TRUE(action("go-estimate")->isEnabled());
    driver.click(action("go-estimate"));
    driver.settle(50ms);
    ASSERT_TRUE(shown->game()->estimate());
    EXPECT_EQ(shown->statusText(), QStringLiteral("Estimate · ") + goLeadText(nullptr, -3.2));
    EXPECT_TRUE(shown->board()->inputs().ownership);
    // The same button now clears. It does not ask again: the queue is empty, so a second request
    // would fail.
    driver.click(action("go-estimate"));
    EXPECT_FALSE(shown->game()->estimate());
    EXPECT_FALSE(shown->board()->inputs().ownership);
    // Small leads are called close; larger ones are rounded to the nearest half point. So 3.2
    // becomes 3 and 3.3 becomes 3.5, and the sign picks the colour.
    EXPECT_EQ(goLeadText(nullptr, 1.4), goText(nullptr, QStringLiteral("estimate_close")));
    EXPECT_EQ(goLeadText(nullptr, -3.2), QStringLiteral("White leads by about 3"));
    EXPECT_EQ(goLeadText(nullptr, 3.3), QStringLiteral("Black leads by about 3.5"));
}

TEST_F(GoAiPageFixture, TheNarrowBoardSideFollowsTheSpaceAndNeverFallsBelow220)
{
    GoAiPage* shown = push(services());
    EXPECT_FALSE(shown->pageLayout()->isWide());
    // At 400 x 600 the width decides, and the board gets 400 less 12. At a height of 300 the space
    // left is too small, and the lower bound of 220 applies.
    EXPECT_EQ(shown->pageLayout()->narrowBoardSide(QSize(400, 600)), 388);
    EXPECT_EQ(shown->pageLayout()->narrowBoardSide(QSize(400, 300)), 220);
}

class GoAiWidePageFixture : public GoAiPageFixture {
protected:
    // The window size has to be set when the driver is built, hence a fixture of its own.
    GoAiWidePageFixture() : GoAiPageFixture(QSize(1000, 600)) {}
};

TEST_F(GoAiWidePageFixture, AThousandBySixHundredPageIsWideWithA400Column)
{
    GoAiPage* shown = push(services());
    shown->resize(1000, 600);
    driver.settle(50ms);
    ASSERT_TRUE(shown->pageLayout()->isWide());
    const QWidget* top = driver.find(QStringLiteral("go-bar-computer"));
    ASSERT_NE(top, nullptr);
    // The column of 400 is at the right edge, so the computer's bar starts at 1000 - 400 = 600,
    // and the board must end by there.
    EXPECT_EQ(top->mapTo(shown->pageLayout(), QPoint()).x(), 600);
    EXPECT_LE(shown->board()->geometry().right(), 600);
}

TEST_F(GoAiPageFixture, PlaysAWholeGameAgainstTheComputer)
{
    GoAiServices s = services();
    // Empty functions take the place of the queues, so the page runs its own search and estimate
    // for this game.
    s.aiMove = {};
    s.estimate = {};
    open(s);
    driver.click(driver.find<QAbstractButton>(QStringLiteral("level-chip-1")));
    start();
    GoAiPage* shown = page();
    ASSERT_NE(shown, nullptr);
    shown->board()->setFocus(Qt::TabFocusReason);
    LocalGoGame* game = shown->game();
    // The keyboard steps below press Return twice per stone, which fits only while moves need
    // confirming.
    ASSERT_TRUE(shown->settings()->confirmMoves());
    while (game->phase() == GoPhase::playing) {
        // Waits for the human's turn or the end of play. The phase is looked at again afterwards,
        // because the computer's pass may have opened the count during the wait.
        ASSERT_TRUE(driver.pumpUntil([&] { return game->humanToMove() || game->phase() != GoPhase::playing; }, 150ms));
        if (game->phase() != GoPhase::playing) break;
        // Stops a game that does not come to an end, instead of letting the loop run forever.
        ASSERT_LT(game->position().history().size(), 400u);
        const std::vector<int> moves = game->position().moveList();
        // The human side also plays by the search, at level 1. The value 31 plus the move count
        // differs from turn to turn but is the same in each run.
        const GoAiReply chosen = goAiMoveSync(9, moves, 0, std::nullopt, 1, 31 + std::int64_t(moves.size()), false);
        const std::size_t before = moves.size();
        // A negative move stands for a pass, which goes through the button and its confirmation as
        // it would for a user.
        if (chosen.move < 0) {
            driver.click(action("go-pass"));
            driver.settle(300ms);
            driver.click(driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
            driver.settle(100ms);
            // Greater than, not one more: the computer may already have answered.
            ASSERT_GT(game->position().history().size(), before);
            continue;
        }
        const int from = shown->board()->cursorPoint();
        // Points turn into column and row, in that order: 32 is column 32 % 9 = 5 and row 32 / 9 =
        // 3.
        driver.moveCursor(shown->board()->frame(), QPoint(from % 9, from / 9), QPoint(chosen.move % 9, chosen.move / 9));
        // The first Return only previews the stone, the second one places it.
        driver.press(shown->board()->frame(), Qt::Key_Return);
        EXPECT_EQ(shown->controller()->preview(), std::optional<int>(chosen.move));
        driver.press(shown->board()->frame(), Qt::Key_Return);
        ASSERT_GT(game->position().history().size(), before) << chosen.move;
        // The entry at the old length is the human's stone, even if the computer's reply has been
        // added after it.
        EXPECT_EQ(game->position().history()[before].point, chosen.move);
    }
    ASSERT_EQ(game->phase(), GoPhase::scoring);
    // The proposal of dead stones must be in before the count can be accepted.
    ASSERT_TRUE(driver.pumpUntil([&] { return !game->estimating(); }, 50ms));
    driver.click(shown->scoringPanel()->acceptButton());
    ASSERT_TRUE(driver.pumpUntil([this] { return resultSheet() != nullptr; }, 50ms));
    EXPECT_EQ(game->end(), GoEnd::counted);
    const GameAiResults counts = GoAiRecord::get(driver.store(), 9, 1);
    // Who wins is left open. The sum shows that the finished game was recorded exactly once, under
    // its size and level.
    EXPECT_EQ(counts.wins + counts.losses, 1);
}

TEST_F(GoAiPageFixture, TheSearchesRunOffTheInterfaceThread)
{
    auto gate = std::make_shared<std::counting_semaphore<8>>(0);
    GoGateRelease release{gate};
    GoAiServices s = services();
    // Both searches wait for a permit on a worker. If one ran on the interface thread instead, the
    // test would hang at acquire and not reach the checks below.
    s.aiMove = [workers = &driver.workers, gate](int size, std::vector<int> moves, int level, int handicap, double komi, bool hint) {
        return games::runGameAi(*workers, [gate, size, moves, level, handicap, komi, hint] {
            gate->acquire();
            return goAiMoveSync(size, moves, handicap, komi, level, 1, hint);
        });
    };
    s.estimate = [workers = &driver.workers, gate](int size, std::vector<int> moves, int handicap, double komi, int playouts) {
        return games::runGameAi(*workers, [gate, size, moves, handicap, komi, playouts] {
            gate->acquire();
            return goEstimateSync(size, moves, handicap, komi, playouts, 1);
        });
    };
    GoAiPage* shown = push(s);
    ASSERT_TRUE(shown->game()->playHuman(on9(4, 4)));
    driver.settle(600ms);
    ASSERT_TRUE(shown->game()->thinking());
    EXPECT_TRUE(shown->bar(kGoWhite)->isThinking());
    EXPECT_TRUE(shown->bar(kGoWhite)->dots()->isVisible());
    EXPECT_TRUE(shown->bar(kGoWhite)->dots()->isTicking());
    EXPECT_EQ(shown->statusLine()->shownText(), QStringLiteral("Thinking… · Move 2"));
    // Painting the page has to work while the search is held.
    EXPECT_FALSE(shown->grab().isNull());
    (void)showGoSettings(shown, driver.feedback, *shown->settings());
    driver.settle(300ms);
    EXPECT_NE(driver.find(QStringLiteral("go-coords-switch")), nullptr) << "the sheet opens while the computer thinks";
    driver.overlay()->back();
    driver.settle();
    // One permit lets exactly one search through, the computer's reply; the estimate requested
    // later waits again.
    gate->release();
    ASSERT_TRUE(driver.pumpUntil([shown] { return shown->game()->position().history().size() == 2; }));
    EXPECT_FALSE(shown->bar(kGoWhite)->isThinking());
    // A held estimate shows its word and blocks nothing.
    driver.click(action("go-estimate"));
    driver.settle(50ms);
    EXPECT_TRUE(shown->game()->estimating());
    EXPECT_EQ(shown->statusText(), goText(nullptr, QStringLiteral("estimating")));
    EXPECT_FALSE(action("go-estimate")->isEnabled());
    EXPECT_TRUE(shown->game()->humanToMove());
    shown->settings()->setConfirmMoves(false);
    // The computer's reply comes from a real search, so a free point is taken from the legal moves
    // and not fixed in advance.
    const int free = shown->game()->position().legalMoves().front();
    EXPECT_TRUE(shown->game()->playHuman(free));
    // Two searches are waiting by now: the estimate and the computer's answer to the stone just
    // played.
    gate->release(2);
    ASSERT_TRUE(driver.pumpUntil([shown] { return !shown->game()->estimating() && !shown->game()->thinking(); }));
    // The estimate belongs to the position before that stone, so its late result is dropped and
    // not shown over a changed board.
    EXPECT_FALSE(shown->game()->estimate()) << "the board moved on";
}

} // namespace
