// The ludo game against the computer: the stored choice and its fall-backs, the set-up sheet, the pause
// before each computer action, leaving with one pending, and whole matches played with the keyboard.
#include "games/ludo/ludo_ai_page.h"
#include "games/ludo/ludo_board.h"
#include "games/ludo/ludo_registration.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_table.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_services.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include <stdexcept>

using namespace kavo;
using namespace kavo::ludo;
using namespace std::chrono_literals;

namespace {

// One window with a navigator; the ludo game against the computer opened from its home page.
struct AiRun {
    explicit AiRun(std::chrono::milliseconds animationFrame = 16ms) : driver(QSize(420, 760), false, animationFrame) {}
    LudoAiServices services(std::uint64_t seed = 5)
    {
        LudoAiServices s;
        s.store = driver.store();
        s.clock = &driver.clock;
        s.random = ludoSeededRandom(seed);
        return s;
    }
    std::shared_ptr<bool> open(LudoAiServices s)
    {
        auto done = driver.run(openLudoAi(driver.home(), std::move(s)));
        driver.settle(300ms);
        return done;
    }
    void start(const char* rule, int computers)
    {
        driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-rule-") + QLatin1String(rule)));
        driver.click(driver.find<QAbstractButton>(QStringLiteral("ludo-computers-%1").arg(computers)));
        driver.click(driver.find<QPushButton>(QStringLiteral("ludo-ai-setup-start")));
        ASSERT_TRUE(driver.pumpUntil([this] { return page() != nullptr && !driver.navigator().isTransitioning(); }));
    }
    LudoAiPage* page() const { return driver.find<LudoAiPage>(QStringLiteral("ludo-ai-page")); }
    QWidget* resultSheet() const { return driver.find(QStringLiteral("ludo-result-sheet")); }
    test::VsComputerDriver driver;
};

// The first seed whose match against the computers starts with a computer, or with the user.
std::uint64_t seedWhere(int computers, bool computerFirst)
{
    test::VirtualClock clock;
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        LudoLocalGame game(computers, "flight", clock, ludoSeededRandom(seed));
        if (game.computerToMove() == computerFirst) return seed;
    }
    throw std::runtime_error("no seed");
}

} // namespace

TEST(LudoAiPage, TheStoredChoiceFallsBackRuleByRuleAndKeepsTheDefaultOnAFailingStore)
{
    struct Case {
        std::optional<QString> rule;
        std::optional<int> computers;
        LudoAiChoice offered;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, {"flight", 3}},
        {QStringLiteral("ludo"), 7, {"ludo", 3}},
        {QStringLiteral("flight"), 0, {"flight", 1}},
        {QStringLiteral("chess"), 2, {"flight", 2}},
        {QStringLiteral("ludo"), std::nullopt, {"ludo", 3}},
    };
    for (const Case& c : cases) {
        test::VsComputerDriver driver;
        if (c.rule) driver.preferences().setString(QStringLiteral("games.ludo.ai_rule"), *c.rule);
        if (c.computers) driver.preferences().setInt(QStringLiteral("games.ludo.ai_computers"), *c.computers);
        EXPECT_EQ(readLudoAiChoice(driver.store()), c.offered) << c.rule.value_or(QString()).toStdString();
    }
    const std::function<Preferences&()> failing = []() -> Preferences& { throw std::runtime_error("locked"); };
    EXPECT_EQ(readLudoAiChoice(failing), LudoAiChoice{});
    storeLudoAiChoice(failing, LudoAiChoice{"ludo", 1}); // swallowed
}

TEST(LudoAiPage, AFirstOpeningOffersFlightWithThreeAndDismissingStoresNothing)
{
    AiRun run;
    auto done = run.open(run.services());
    ASSERT_NE(run.driver.find<LudoRuleCard>(QStringLiteral("ludo-rule-flight")), nullptr);
    EXPECT_TRUE(run.driver.find<LudoRuleCard>(QStringLiteral("ludo-rule-flight"))->isSelected());
    EXPECT_FALSE(run.driver.find<LudoRuleCard>(QStringLiteral("ludo-rule-ludo"))->isSelected());
    EXPECT_TRUE(run.driver.find<GameChoiceChip>(QStringLiteral("ludo-computers-3"))->isSelected());
    run.driver.overlay()->back();
    run.driver.settle();
    EXPECT_TRUE(*done);
    EXPECT_FALSE(run.driver.preferences().contains(QStringLiteral("games.ludo.ai_rule")));
    EXPECT_FALSE(run.driver.preferences().contains(QStringLiteral("games.ludo.ai_computers")));
    EXPECT_EQ(run.driver.navigator().depth(), 1);
}

TEST(LudoAiPage, StartingStoresTheChoiceBeforeThePageOpens)
{
    AiRun run;
    run.open(run.services());
    run.start("ludo", 1);
    EXPECT_EQ(run.driver.preferences().getString(QStringLiteral("games.ludo.ai_rule")), QStringLiteral("ludo"));
    EXPECT_EQ(run.driver.preferences().getInt(QStringLiteral("games.ludo.ai_computers")), 1);
    EXPECT_EQ(run.page()->game().rule(), "ludo");
    EXPECT_EQ(run.page()->game().computers(), 1);
}

TEST(LudoAiPage, TheFirstComputerActsTheDelayAfterTheFirstFrameAndNeverDuringAnAnimation)
{
    AiRun run;
    run.open(run.services(seedWhere(3, true)));
    run.start("flight", 3);
    LudoAiPage* page = run.page();
    ASSERT_TRUE(page->game().computerToMove());
    // The page was pushed on a transition; the first computer action follows its first frame.
    const std::int64_t opened = page->game().revision();
    ASSERT_TRUE(run.driver.pumpUntil([page, opened] { return page->game().revision() != opened; }, 10ms));
    // From now on, every computer action starts only when the table's scene is idle.
    for (int i = 0; i < 30 && page->game().computerToMove(); ++i) {
        const std::int64_t before = page->game().revision();
        ASSERT_TRUE(run.driver.pumpUntil([page] { return page->computerPending() || !page->game().computerToMove(); }, 5ms));
        if (!page->game().computerToMove()) break;
        EXPECT_TRUE(page->table().scene().idle());
        run.driver.settle(400ms);
        EXPECT_EQ(page->game().revision(), before) << "too early";
        run.driver.settle(40ms);
        EXPECT_NE(page->game().revision(), before);
    }
}

TEST(LudoAiPage, OnTheUsersTurnNothingIsScheduledAndLeavingCancelsAPendingAction)
{
    AiRun run;
    run.open(run.services(seedWhere(3, false)));
    run.start("flight", 3);
    LudoAiPage* page = run.page();
    run.driver.settle(2000ms);
    EXPECT_FALSE(page->game().computerToMove());
    EXPECT_FALSE(page->computerPending());
    EXPECT_TRUE(page->table().canRoll());
    // Roll; whoever is next, a pending action dies with the page.
    run.driver.press(&page->table(), Qt::Key_R);
    ASSERT_TRUE(run.driver.pumpUntil([page] { return page->computerPending() || page->table().view().phase == "select"; }, 5ms));
    const QPointer<LudoAiPage> gone(page);
    run.driver.navigator().pop();
    run.driver.settle(1500ms);
    EXPECT_TRUE(gone.isNull());
}

// Plays every own turn with the keyboard: R, then the digit of the first offered choice and Enter. The
// clock moves a quarter of a second a step: every flight and computer pause still runs at its time, in a
// few painted frames each instead of a few dozen.
void playToResult(AiRun& run, bool trust)
{
    LudoAiPage* page = run.page();
    if (trust) {
        ASSERT_TRUE(page->game().act(Json{{"type", "trust"}}));
    }
    for (int i = 0; i < 4000 && run.resultSheet() == nullptr; ++i) {
        LudoTableView& table = page->table();
        ASSERT_TRUE(run.driver.pumpUntil([&] {
            return run.resultSheet() != nullptr || table.canRoll()
                   || (table.view().phase == "select" && table.view().turn == 0 && table.scene().idle() && !table.view().choices.empty()
                       && !page->game().computerToMove());
        }, 250ms, 120'000));
        if (run.resultSheet() != nullptr) break;
        if (table.canRoll()) {
            run.driver.press(&table, Qt::Key_R);
            continue;
        }
        const int piece = table.view().choices.front().piece;
        run.driver.press(&table, Qt::Key_1 + piece);
        run.driver.press(&table, Qt::Key_Return);
    }
    ASSERT_NE(run.resultSheet(), nullptr);
    // The ranking the table shows is the engine's.
    const LudoView final = LudoView::parse(page->game().view());
    ASSERT_TRUE(final.ranking.has_value());
    EXPECT_EQ(page->table().view().ranking, final.ranking);
    EXPECT_EQ(final.ranking->size(), std::size_t(page->game().computers() + 1));
}

// Whole matches, every move's flight animated and its frames pumped on the virtual clock. The window asks
// for reduced motion, as the system setting does: the flights run at their top speed without lift or spin
// (the scene's own tests cover the full motion); and an animation frame comes every 64 ms of the clock, so a
// match ticks and paints a fraction of the frames. Each match is a suite of its own, so that CTest runs the
// matches beside each other and beside the page's other cases.
struct WholeMatch {
    const char* rule;
    int computers;
    bool trust;
};

class LudoAiMatches : public ::testing::TestWithParam<WholeMatch> {};

TEST_P(LudoAiMatches, PlaysAWholeMatchAndItsRematchStarts)
{
    const WholeMatch& c = GetParam();
    AiRun run(64ms);
    (new VeradAnimationPreferenceScope(&run.driver.window()))->setSystemDisableAnimations(true);
    run.open(run.services(7));
    run.start(c.rule, c.computers);
    playToResult(run, c.trust);
    if (HasFatalFailure()) return;
    run.driver.click(run.driver.find<QPushButton>(QStringLiteral("ludo-result-rematch")));
    LudoAiPage* page = run.page();
    ASSERT_TRUE(run.driver.pumpUntil([page] { return page->table().view().round == 2; }));
    EXPECT_EQ(page->table().view().status, "playing");
    run.driver.settle(600ms);
    EXPECT_EQ(run.resultSheet(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FlightWithThreeComputers, LudoAiMatches, ::testing::Values(WholeMatch{"flight", 3, false}));
INSTANTIATE_TEST_SUITE_P(LudoWithOneComputer, LudoAiMatches, ::testing::Values(WholeMatch{"ludo", 1, false}));
INSTANTIATE_TEST_SUITE_P(FlightOnAutoPlay, LudoAiMatches, ::testing::Values(WholeMatch{"flight", 1, true}));

TEST(LudoAiPage, TheGameRegistersItsComputerPageUnderLudo)
{
    test::VsComputerDriver driver;
    GameServices games(driver.clock, driver.workers);
    registerLudoGame(games, LudoAiServices{driver.store(), nullptr, ludoSeededRandom(3)});
    const GamePieces pieces = games.piecesOf(QStringLiteral("ludo"));
    ASSERT_NE(pieces.hallEntry, nullptr);
    ASSERT_TRUE(bool(pieces.hallEntry->computerPage));
    pieces.hallEntry->computerPage(driver.home(), Json::object());
    driver.settle(300ms);
    EXPECT_NE(driver.find(QStringLiteral("ludo-ai-setup")), nullptr);
}

TEST(LudoAiPage, ResigningAsksFirstAndSendsResign)
{
    AiRun run;
    run.open(run.services(seedWhere(3, false)));
    run.start("flight", 3);
    LudoAiPage* page = run.page();
    auto* more = run.driver.find<QAbstractButton>(QStringLiteral("ludo-more"));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    run.driver.click(more);
    run.driver.settle(300ms);
    run.driver.click(run.driver.find<QPushButton>(QStringLiteral("game-confirm-cancel")));
    run.driver.settle(300ms);
    EXPECT_TRUE(page->game().state().retired.empty());
    run.driver.click(more);
    run.driver.settle(300ms);
    run.driver.click(run.driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
    run.driver.settle(300ms);
    const auto& retired = page->game().state().retired;
    EXPECT_NE(std::find(retired.begin(), retired.end(), 0), retired.end());
}
