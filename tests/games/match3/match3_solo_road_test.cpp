// The solo road: the level map from the hall's entry, the level page with its tries, guard and result,
// the progress remembered across runs, and the map's answer to a pack that cannot be read.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "games/match3/match3_game.h"
#include "games/match3/match3_level_page.h"
#include "games/match3/match3_levels_page.h"
#include "games/match3/match3_registration.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_services.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_route_still.h"
#include "verad/verad_scroll_bar_look.h"
#include "verad/verad_style.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace kavo::match3 {
namespace {

using namespace std::chrono_literals;

// Runs the solo pages of the game inside a driven window, from the registered hall entry to the
// stored progress. A test may first write a JSON progress record under this key, then builds a
// SoloRun, opens the map, and finds pages and buttons by object name. The driver owns the
// preferences and the window, so it has to outlive the SoloRun, and progress passes from one run
// to the next through it. Opening a level shows the start card first, and a level page exists
// after Play is pressed. Input is followed by a settle or a pump, because the pages change over
// time.
const QString kRoadProgressKey = QString::fromLatin1(kMatch3ProgressKey.data());

// One run of the program: the services registered as the games module does, seeds counted from 1.
struct SoloRun {
    explicit SoloRun(test::VsComputerDriver& driver, QString resource = QString::fromLatin1(kMatch3LevelPackResource))
        : window(driver.window()), games(driver.clock, driver.workers)
    {
        // The store callback holds the driver by reference and looks the preferences up at each
        // call. The seed callback holds this, so a SoloRun has to stay where it was built: a
        // copied or moved one would still count in the old object.
        Match3Services services;
        services.store = [&driver]() -> Preferences& { return driver.preferences(); };
        services.seeds = [this] { return ++seedsTaken; };
        services.packResource = std::move(resource);
        registerMatch3Game(games, std::move(services));
    }

    // Uses the entry the constructor registered, through the call that hands over no way to create
    // rooms. Tests that need the score challenge call soloPageCreating themselves.
    void openMap(test::VsComputerDriver& driver, const Json& game = Json::object())
    {
        games.hallEntries.find(QStringLiteral("match3"))->soloPage(driver.home(), game);
        driver.settle();
    }

    // The pages this road opened hold the registration's road by reference: they go before it.
    ~SoloRun()
    {
        // A destructor's body runs before the members are destroyed, so games is still alive while
        // these pages go. The map pages are looked up after the level pages have been deleted, so
        // the second list holds no widget that the first step destroyed.
        qDeleteAll(window.findChildren<Match3LevelPage*>());
        qDeleteAll(window.findChildren<Match3LevelsPage*>());
    }

    QWidget& window;
    GameServices games;
    // Incremented before it is returned, so the first try gets seed 1 and the next one 2. The
    // tests read the seed to tell whether a new try was started.
    std::uint32_t seedsTaken = 0;
};

// The page type picks the object name to look for, and a type other than the level page falls to
// the map's name. Tests use a null result as proof that a page has closed, so a renamed page would
// make those checks pass for the wrong reason.
template <typename T>
T* topPage(test::VsComputerDriver& driver)
{
    return driver.find<T>(std::is_same_v<T, Match3LevelPage> ? QStringLiteral("match3-level-page") : QStringLiteral("match3-levels"));
}

// Presses Play on the start card the map shows for an open level.
void play(test::VsComputerDriver& driver)
{
    // The card appears after openLevel returns, so the button is looked up once things have
    // settled. A failed ASSERT here leaves this helper and not the test that called it.
    driver.settle();
    auto* button = driver.find<QPushButton>(QStringLiteral("m3-play"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Play"));
    driver.click(button);
    driver.settle(1500ms);
}

// Asks through maybePop, which lets a page hold the route back, where pop is the plain closing
// used elsewhere. The navigator is passed as a parameter because a coroutine keeps its parameters
// in its own frame, while captures would live in the temporary lambda and be gone after a
// suspension.
void back(test::VsComputerDriver& driver)
{
    VeradNavigator* navigator = &driver.navigator();
    (void)driver.run([](VeradNavigator* nav) -> QCoro::Task<void> { (void)co_await nav->maybePop(); }(navigator));
}

// Plays the engine's hint through the board, as a player's swaps, until the game is over and the page
// has taken its end (a short moment after the last move settles).
void playToTheEnd(test::VsComputerDriver& driver, Match3LevelPage& page)
{
    // Each round makes one swap and waits until the board is idle, or until the page has ended.
    // The loop stops on a loss as well as a win, so callers check the status themselves.
    while (page.game()->status() == Match3Status::playing) {
        const auto hint = page.game()->hint();
        ASSERT_TRUE(hint.has_value());
        ASSERT_TRUE(page.board()->trySwap((*hint)[0], (*hint)[1]));
        // Read after the swap and compared again once the board is idle: the move is counted when
        // the swap is accepted, and the cascades that follow must not add to it.
        const int made = page.movesMade();
        ASSERT_TRUE(driver.pumpUntil([&] { return !page.board()->model().busy() || page.ended(); }));
        ASSERT_EQ(page.movesMade(), made);
    }
    // The status leaves playing before the page has taken the end, so the result panel may be
    // looked for after this wait and not straight after the loop.
    ASSERT_TRUE(driver.pumpUntil([&] { return page.ended(); }));
}

// Nodes are indexed from 0 and levels counted from 1. With 13 cleared, nodes()[12] is level 13
// with its two stars, nodes()[13] is the open level 14, and nodes()[14] is level 15, locked until
// 14 is cleared.
TEST(Match3LevelMap, ShowsTheTrailFromTheProgress)
{
    test::VsComputerDriver driver(QSize(420, 760));
    driver.preferences().setString(kRoadProgressKey, QStringLiteral(R"({"cleared": 13, "tutorial": true, "best": {"13": 5000}, "stars": {"13": 2}})"));
    SoloRun run(driver);
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->nodes().size(), 30u);
    const Match3LevelNode* thirteen = map->nodes()[12];
    EXPECT_EQ(thirteen->stars(), 2);
    EXPECT_FALSE(thirteen->locked());
    EXPECT_TRUE(map->nodes()[13]->current());
    EXPECT_TRUE(map->nodes()[14]->locked());
    EXPECT_EQ(map->nodes()[14]->accessibleName(), QStringLiteral("Level 15, Locked, Clear level 14 to unlock"));
    EXPECT_EQ(map->scroller()->verticalScrollBar()->value(), Match3LevelsPage::initialOffset(13, 30));
}

// The map's bar names the game, counts the stars and leads back to the hall.
TEST(Match3LevelMap, TheBarCountsTheStarsAndLeadsBack)
{
    test::VsComputerDriver driver;
    driver.preferences().setString(kRoadProgressKey, QStringLiteral(R"({"cleared": 2, "stars": {"1": 3, "2": 1}})"));
    SoloRun run(driver);
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    auto* title = driver.find<GameLineText>(QStringLiteral("game-title"));
    auto* subtitle = driver.find<GameLineText>(QStringLiteral("game-subtitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Match 3"));
    // Three stars and one make 4, out of three for each of the pack's 30 levels.
    EXPECT_EQ(subtitle->text(), QStringLiteral("4 / 90 stars"));
    EXPECT_NE(driver.find<QWidget>(QStringLiteral("game-rules")), nullptr);
    EXPECT_NE(driver.find<QWidget>(QStringLiteral("game-settings")), nullptr);
    auto* leave = driver.find<QAbstractButton>(QStringLiteral("game-back"));
    ASSERT_NE(leave, nullptr);
    driver.click(leave);
    driver.settle(1500ms);
    EXPECT_EQ(topPage<Match3LevelsPage>(driver), nullptr);
}

// The trail leaves a node straight down and bends over to the next one; a cleared level's segment is gold.
TEST(Match3LevelMap, TheTrailBendsDownFromEachNode)
{
    test::VsComputerDriver driver(QSize(520, 900));
    driver.preferences().setString(kRoadProgressKey, QStringLiteral(R"({"cleared": 2})"));
    SoloRun run(driver);
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    // Taken before the nodes are hidden. They are hidden, with the banner if there is one, so that
    // gold found in the picture comes from the trail and not from a disc or a star.
    const QPoint first = map->nodes()[0]->geometry().topLeft() + QPoint(36, 40);
    for (Match3LevelNode* node : map->nodes()) node->hide();
    if (map->challengeBanner() != nullptr) map->challengeBanner()->hide();
    const QImage canvas = map->scroller()->widget()->grab().toImage();
    const auto goldIn = [&](const QRect& box) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = canvas.pixelColor(x, y);
                // A band of colours and not one exact value, since antialiased edges mix the gold
                // with the backdrop.
                if (c.red() > 200 && c.green() > 150 && c.green() < 220 && c.blue() < 130) ++n;
            }
        return n;
    };
    // Below the first node the curve still runs close to its centre line; a straight line would be 30 off.
    EXPECT_GT(goldIn(QRect(first.x() - 2, first.y() + 16, 14, 20)), 0);
}

// The trail runs behind a node's stars, not through them: an unlit star shows no gold of the trail.
TEST(Match3LevelMap, TheTrailLeavesTheStarsClear)
{
    test::VsComputerDriver driver(QSize(420, 900));
    driver.preferences().setString(kRoadProgressKey, QStringLiteral(R"({"cleared": 3, "stars": {"1": 1, "2": 1, "3": 1}})"));
    SoloRun run(driver);
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    QWidget* content = map->scroller()->widget();
    // The three cleared levels, each with one star lit. The nodes stay visible here, because the
    // check is about what shows through them.
    for (Match3LevelNode* node : std::vector<Match3LevelNode*>(map->nodes().begin(), map->nodes().begin() + 3)) {
        ASSERT_EQ(node->stars(), 1);
        // Where the second and third stars of the row under the disc are drawn, unlit.
        const QRect unlit(node->geometry().topLeft() + QPoint(30, 68), QSize(28, 16));
        // Grabbing a part of the content draws the trail and the nodes together, and the image
        // starts at the part's corner, so the loops count from 0.
        const QImage row = content->grab(unlit).toImage();
        int gold = 0;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x) {
                const QColor c = row.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 150 && c.green() < 220 && c.blue() < 130) ++gold;
            }
        EXPECT_EQ(gold, 0) << "level " << node->level();
    }
}

// The map scrolls under the design system's slim bar on the backdrop, in either theme.
TEST(Match3LevelMap, ScrollsUnderTheSlimBar)
{
    test::VsComputerDriver driver;
    SoloRun run(driver);
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    QScrollBar* bar = map->scroller()->verticalScrollBar();
    // The style is checked on the bar itself, as the extent is asked of that style. The viewport
    // and the content must not fill their backgrounds, or they would cover the backdrop.
    ASSERT_NE(qobject_cast<VeradStyle*>(bar->style()), nullptr);
    EXPECT_EQ(bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar), kVeradScrollBarExtent);
    EXPECT_FALSE(map->scroller()->viewport()->autoFillBackground());
    EXPECT_FALSE(map->scroller()->widget()->autoFillBackground());
}

// The offset grows by 96 a level and by a further 64 for each ten levels begun: index 8 has one
// 64, index 12 two and index 24 three. With nothing cleared the sum is 64 + 96 + 48 - 300 = -92,
// which is held at 0. With 40 cleared of 25 the index stops at 24, the last level. A node's centre
// is measured within its group of ten, so index 13 lies at 3.5 rows.
TEST(Match3LevelMap, InitialOffsetAndNodeCentres)
{
    struct Case {
        std::int64_t cleared;
        int levels;
        int offset;
    };
    const Case cases[] = {{0, 30, 0}, {8, 30, 0 > (64 + 96 + 8 * 96 + 48 - 300) ? 0 : 64 + 96 + 8 * 96 + 48 - 300},
                          {12, 25, 2 * 64 + 96 + 12 * 96 + 48 - 300}, {40, 25, 3 * 64 + 96 + 24 * 96 + 48 - 300}};
    for (const Case& c : cases) EXPECT_EQ(Match3LevelsPage::initialOffset(c.cleared, c.levels), c.offset) << c.cleared;
    EXPECT_DOUBLE_EQ(Match3LevelsPage::nodeCentre(0, 520).x(), 260);
    EXPECT_DOUBLE_EQ(Match3LevelsPage::nodeCentre(13, 400).y(), 3.5 * 96);
}

TEST(Match3LevelMap, ALockedLevelSaysHowToOpenIt)
{
    // Seven cleared levels leave 8 open, so 9 is the nearest locked one. The message names the
    // level just before the tapped one, which need not be the open one: tapping 12 answers with
    // 11.
    test::VsComputerDriver driver;
    driver.preferences().setString(kRoadProgressKey, QStringLiteral(R"({"cleared": 7})"));
    SoloRun run(driver);
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    driver.clearSounds();
    map->openLevel(9);
    driver.settle();
    EXPECT_EQ(topPage<Match3LevelPage>(driver), nullptr);
    auto* snack = driver.find<QLabel>(QStringLiteral("m3-snack"));
    EXPECT_EQ(snack->text(), QStringLiteral("Clear level 8 to unlock"));
    EXPECT_TRUE(snack->isVisible());
    // The hint lasts two seconds; a second tap shows it afresh for as long.
    driver.settle(1500ms);
    map->openLevel(12);
    // By now at least three seconds have passed since the first tap, so the label would be hidden
    // if the second tap had not restarted its time. Another 600 ms brings the second showing to
    // 2.1 seconds, past its end.
    driver.settle(1500ms);
    EXPECT_EQ(snack->text(), QStringLiteral("Clear level 11 to unlock"));
    EXPECT_TRUE(snack->isVisible());
    driver.settle(600ms);
    EXPECT_FALSE(snack->isVisible());
}

// The fault: an unreadable pack left the map empty and silent.
TEST(Match3LevelMap, AnUnreadablePackSaysSoAndTriesAgain)
{
    test::VsComputerDriver driver;
    SoloRun run(driver, QStringLiteral(":/no/such/levels.json"));
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->packShown());
    EXPECT_TRUE(map->message()->isVisible());
    EXPECT_EQ(map->message()->text(), QStringLiteral("The levels could not be loaded"));
    ASSERT_TRUE(map->retryButton()->isVisible());
    EXPECT_EQ(map->retryButton()->text(), QStringLiteral("Try again"));
    // The path is still the same, so the second attempt fails too, and the message has to remain.
    driver.click(map->retryButton());
    EXPECT_TRUE(map->message()->isVisible());
}

TEST(Match3LevelPage, BackIsGuardedOnlyWhileATryRuns)
{
    test::VsComputerDriver driver;
    SoloRun run(driver);
    run.openMap(driver);
    topPage<Match3LevelsPage>(driver)->openLevel(1);
    play(driver);
    auto* page = topPage<Match3LevelPage>(driver);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->seed(), 1u);
    // Before the first move the page leaves at once.
    back(driver);
    driver.settle();
    EXPECT_EQ(topPage<Match3LevelPage>(driver), nullptr);

    // The map stayed beneath the closed page and can open the level again. This time one move is
    // made, and back then brings up an overlay while the level page stays.
    topPage<Match3LevelsPage>(driver)->openLevel(1);
    play(driver);
    page = topPage<Match3LevelPage>(driver);
    const auto hint = page->game()->hint();
    ASSERT_TRUE(page->board()->trySwap((*hint)[0], (*hint)[1]));
    driver.pumpUntil([&] { return !page->board()->model().busy(); });
    EXPECT_EQ(page->movesMade(), 1);
    back(driver);
    driver.settle();
    ASSERT_NE(driver.overlay(), nullptr);
    EXPECT_NE(topPage<Match3LevelPage>(driver), nullptr);
}

TEST(Match3LevelPage, EveryRetryAndNextLevelTakesANewSeed)
{
    test::VsComputerDriver driver;
    SoloRun run(driver);
    run.openMap(driver);
    topPage<Match3LevelsPage>(driver)->openLevel(1);
    play(driver);
    auto* page = topPage<Match3LevelPage>(driver);
    // A retry keeps the level and raises the count of tries, while next moves to level 2 and sets
    // that count back to 0. Both draw a seed, so the numbers run 1, 2, 3.
    page->retry();
    EXPECT_EQ(page->seed(), 2u);
    EXPECT_EQ(page->tries(), 1);
    page->next();
    EXPECT_EQ(page->seed(), 3u);
    EXPECT_EQ(page->level(), 2);
    EXPECT_EQ(page->tries(), 0);
    // Abandoned tries record nothing.
    EXPECT_FALSE(driver.preferences().contains(kRoadProgressKey));
}

TEST(Match3LevelMap, TheChallengeBannerClosesTheMapAndAsksTheHallForARoom)
{
    test::VsComputerDriver driver(QSize(420, 760));
    SoloRun run(driver);
    // Keeps each call, so the size shows that the hall was asked once, and the optional tells an
    // empty object from no options at all.
    std::vector<std::optional<Json>> asked;
    run.games.hallEntries.find(QStringLiteral("match3"))
        ->soloPageCreating(driver.home(), Json::object(), [&](QWidget* hall, std::optional<Json> options) {
            // The hall creates rooms only while its own page is the current one and shown again.
            EXPECT_TRUE(veradRouteIsCurrent(hall));
            EXPECT_TRUE(hall->isVisible());
            asked.push_back(std::move(options));
        });
    driver.settle();
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    QAbstractButton* banner = map->challengeBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->accessibleName(), QStringLiteral("Score challenge"));
    EXPECT_EQ(banner->focusPolicy(), Qt::StrongFocus);
    banner->click();
    driver.settle();
    EXPECT_EQ(topPage<Match3LevelsPage>(driver), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Json::object()); // no level from the banner
}

TEST(Match3LevelMap, TheStartCardsChallengeClosesTheCardThenAsksForARoomOnItsLevel)
{
    test::VsComputerDriver driver(QSize(420, 760));
    driver.preferences().setString(kRoadProgressKey, QStringLiteral(R"({"cleared": 4})"));
    SoloRun run(driver);
    std::vector<std::optional<Json>> asked;
    // Recorded inside the callback, since after the settle the card would be closed in either
    // order. It starts false, so a callback that does not run cannot pass. A dismissed card counts
    // as closed even if its widget still exists.
    bool cardClosedFirst = false;
    run.games.hallEntries.find(QStringLiteral("match3"))->soloPageCreating(driver.home(), Json::object(), [&](QWidget* hall, std::optional<Json> options) {
        EXPECT_TRUE(veradRouteIsCurrent(hall));
        EXPECT_TRUE(hall->isVisible());
        auto* card = driver.find<VeradOverlay>(QStringLiteral("m3-start-card-sheet"));
        cardClosedFirst = card == nullptr || card->isDismissed();
        asked.push_back(std::move(options));
    });
    driver.settle();
    topPage<Match3LevelsPage>(driver)->openLevel(5);
    driver.settle();
    auto* challenge = driver.find<QPushButton>(QStringLiteral("m3-start-challenge"));
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->text(), QStringLiteral("Score challenge"));
    EXPECT_NE(challenge->focusPolicy(), Qt::NoFocus);
    driver.click(challenge);
    driver.settle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(cardClosedFirst);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(asked[0], (Json{{"level", 5}}));
    EXPECT_EQ(topPage<Match3LevelPage>(driver), nullptr);
    EXPECT_EQ(topPage<Match3LevelsPage>(driver), nullptr);
}

TEST(Match3LevelMap, WithoutTheHallsCreationTheStartCardOffersNoChallenge)
{
    test::VsComputerDriver driver(QSize(420, 760));
    SoloRun run(driver);
    run.openMap(driver);
    topPage<Match3LevelsPage>(driver)->openLevel(1);
    driver.settle();
    // Finding Play proves that the card is up, so the missing challenge button is not just a
    // missing card.
    EXPECT_NE(driver.find<QPushButton>(QStringLiteral("m3-play")), nullptr);
    EXPECT_EQ(driver.find<QPushButton>(QStringLiteral("m3-start-challenge")), nullptr);
}

TEST(Match3LevelMap, WithoutTheHallsCreationThereIsNoBanner)
{
    test::VsComputerDriver driver(QSize(420, 760));
    SoloRun run(driver);
    run.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->challengeBanner(), nullptr);
}

TEST(Match3Levels, PlaysFromTheMap)
{
    test::VsComputerDriver driver(QSize(1000, 900));
    {
        // The inner scope ends the first run, pages and services included, before a second one is
        // registered on the same driver. What the second run knows of the first comes from the
        // preferences.
        SoloRun run(driver);
        run.openMap(driver);
        auto* map = topPage<Match3LevelsPage>(driver);
        ASSERT_TRUE(map->nodes()[0]->current());
        map->nodes()[0]->setFocus();
        driver.press(map->nodes()[0], Qt::Key_Return);
        play(driver);
        auto* page = topPage<Match3LevelPage>(driver);
        ASSERT_NE(page, nullptr);
        // The first try of level 1 shows the guide; following it marks the guide done.
        ASSERT_TRUE(page->guided());
        ASSERT_TRUE(page->board()->params().guideSwap.has_value());
        // The win rests on the seed, the level and the engine's hints, so a change to one of them
        // can turn it into a loss and fail the status check below.
        playToTheEnd(driver, *page);
        EXPECT_FALSE(page->guided());
        ASSERT_EQ(page->game()->status(), Match3Status::won);
        ASSERT_NE(page->resultPanel(), nullptr);
        auto* next = driver.find<QPushButton>(QStringLiteral("m3-next"));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->text(), QStringLiteral("Next level"));
        driver.click(next);
        driver.settle(1500ms);
        // Next level reuses the page, which is why the old pointer still serves and now reports
        // level 2.
        EXPECT_EQ(page->level(), 2);
        playToTheEnd(driver, *page);
        ASSERT_EQ(page->game()->status(), Match3Status::won);
        driver.click(driver.find<QPushButton>(QStringLiteral("m3-levels")));
        driver.settle();
        EXPECT_EQ(topPage<Match3LevelPage>(driver), nullptr);
        // The map was open beneath the level page all along, and its nodes must show the two wins
        // without being opened again.
        EXPECT_TRUE(map->nodes()[2]->current());
        EXPECT_GE(map->nodes()[1]->stars(), 1);
        driver.navigator().pop();
        driver.settle();
    }
    // A new run reads the stored stars.
    SoloRun again(driver);
    again.openMap(driver);
    auto* map = topPage<Match3LevelsPage>(driver);
    EXPECT_GE(map->nodes()[0]->stars(), 1);
    EXPECT_GE(map->nodes()[1]->stars(), 1);
    EXPECT_TRUE(map->nodes()[2]->current());
    // The guide was done in the first run: level 1 is not guided again.
    map->openLevel(1);
    play(driver);
    auto* page = topPage<Match3LevelPage>(driver);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->guided());
}

} // namespace
} // namespace kavo::match3
