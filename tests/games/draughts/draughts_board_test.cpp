// The draughts board view by mouse and keyboard on fixture boards: what a tap selects, plays, offers or
// refuses, the capture routes and their badges, waypoints, confirm-moves, drags, the per-hop cues of an
// animation, the controller's notifications, new inputs, and which changes repaint the still layer.
#include "games/draughts/draughts_board.h"

#include "draughts_test_support.h"
#include "games/shell/game_feedback.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace kavo;
using namespace kavo::draughts;
using namespace kavo::draughts::testing;

namespace {

struct HeardCue {
    QString name;
    double volume;
    std::int64_t atMicros;
};

// An English white man at (6,3) takes two pieces to (2,3) by either side.
DraughtsBoard twoRoutes()
{
    return boardOf(DraughtsVariant::english, {{6, 3, W}, {5, 2, B}, {5, 4, B}, {3, 2, B}, {3, 4, B}, {7, 0, W}});
}

// A russian white man at (3,2) reaches (1,4) by one capture or round the ring of four and through it.
DraughtsBoard ringRoutes()
{
    return boardOf(DraughtsVariant::russian, {{3, 2, W}, {2, 3, B}, {4, 3, B}, {6, 3, B}, {6, 1, B}, {4, 1, B}});
}

std::vector<DraughtsMove> movesOf(DraughtsVariant variant, DraughtsBoard board, int colour = kWhite)
{
    return DraughtsMoveGen::of(variant).generate(board, colour);
}

class DraughtsBoardTest : public test::GameShellTest {
public:
    DraughtsBoardTest() : GameShellTest(std::chrono::milliseconds(1)), feedback(clock, recorder())
    {
        (void)feedback.load();
        QCoreApplication::processEvents();
    }
    // The view goes before the controller and the feedback it was given.
    ~DraughtsBoardTest() override { delete view; }

    std::shared_ptr<MethodChannelGameSoundPlayer> recorder()
    {
        auto player = std::make_shared<MethodChannelGameSoundPlayer>();
        player->setObserver({{}, [this](const QString& name, double volume) {
                                 heard.push_back({name, volume, clock.monotonicMicros()});
                             }});
        return player;
    }

    DraughtsBoardParams params(DraughtsVariant variant, DraughtsBoard board, std::vector<DraughtsMove> legal)
    {
        DraughtsBoardParams p;
        p.variant = variant;
        p.board = std::move(board);
        p.legalMoves = std::move(legal);
        p.narrowing = DraughtsNarrowing::none;
        p.controller = &controller;
        p.onMove = [this](const DraughtsMove& m) { played.push_back(m); };
        p.onRejected = [this](int square, DraughtsTapRejection why) { rejected.emplace_back(square, why); };
        p.semanticLabel = QStringLiteral("Draughts board");
        return p;
    }

    DraughtsBoardView& show(DraughtsBoardParams p)
    {
        view = new DraughtsBoardView(&feedback, std::move(p), &window);
        view->setGeometry(10, 10, 400, 400);
        view->show();
        QCoreApplication::processEvents();
        // A choice left by the view before: the screens cancel it at a new game.
        controller.cancel();
        return *view;
    }

    DraughtsBoardView& show(DraughtsVariant variant, DraughtsBoard board)
    {
        auto legal = movesOf(variant, board);
        auto p = params(variant, std::move(board), std::move(legal));
        if (!p.legalMoves.empty() && p.legalMoves.front().isCapture()) p.narrowing = DraughtsNarrowing::capture;
        return show(std::move(p));
    }

    void tap(int square)
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, view->pointOf(square).toPoint());
        advance(5);
    }
    void drag(int from, int to)
    {
        const QPoint a = view->pointOf(from).toPoint();
        const QPoint b = view->pointOf(to).toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, a);
        QTest::mouseMove(view, a + QPoint(12, -12));
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, {}, b);
        advance(5);
    }
    void key(Qt::Key k) { QTest::keyClick(view, k); }
    int heardOf(GameCue cue) const
    {
        int count = 0;
        for (const HeardCue& h : heard) count += gameCueVariants(cue).contains(h.name) ? 1 : 0;
        return count;
    }

    GameFeedback feedback;
    DraughtsBoardController controller;
    DraughtsBoardView* view = nullptr;
    std::vector<DraughtsMove> played;
    std::vector<std::pair<int, DraughtsTapRejection>> rejected;
    std::vector<HeardCue> heard;
};

TEST_F(DraughtsBoardTest, FrameTapsAndTheOpponentsTurn)
{
    show(params(DraughtsVariant::english, twoRoutes(), {}));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(15, 200));
    tap(sq8(4, 1));
    EXPECT_TRUE(rejected.empty());
    EXPECT_FALSE(view->flashing());
    tap(sq8(6, 3));
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0], std::make_pair(sq8(6, 3), DraughtsTapRejection::notYourTurn));
    EXPECT_TRUE(view->flashing());
    EXPECT_FALSE(view->flashesMovable());
    EXPECT_EQ(heardOf(GameCue::illegal), 1);
}

TEST_F(DraughtsBoardTest, OneMovablePieceIsSelectedBeforeTheFirstFrameAndToldAfterIt)
{
    QSignalSpy told(&controller, &DraughtsBoardController::changed);
    auto p = params(DraughtsVariant::english, twoRoutes(), movesOf(DraughtsVariant::english, twoRoutes()));
    view = new DraughtsBoardView(&feedback, std::move(p), &window);
    EXPECT_EQ(controller.selected(), sq8(6, 3));
    EXPECT_EQ(told.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(told.count(), 1);
    view->setGeometry(10, 10, 400, 400);
    view->show();
    QCoreApplication::processEvents();
    // Tapping the lone movable piece again keeps it selected.
    tap(sq8(6, 3));
    EXPECT_EQ(controller.selected(), sq8(6, 3));
}

TEST_F(DraughtsBoardTest, ADestinationTappedDirectly)
{
    const DraughtsBoard board = boardOf(DraughtsVariant::english, {{5, 0, W}, {5, 2, W}, {0, 1, B}});
    show(DraughtsVariant::english, board);
    EXPECT_EQ(controller.selected(), std::nullopt);
    // Two pieces reach (4,1): no move, pick a piece.
    tap(sq8(4, 1));
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].second, DraughtsTapRejection::pickPiece);
    // Only (5,2) reaches (4,3).
    tap(sq8(4, 3));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].toString(), std::to_string(sq8(5, 2)) + "-" + std::to_string(sq8(4, 3)));
    // The opponent's piece with nothing selected.
    tap(sq8(0, 1));
    EXPECT_EQ(rejected.back().second, DraughtsTapRejection::notYours);
}

TEST_F(DraughtsBoardTest, TwoRoutesToOneSquare)
{
    const DraughtsMove left{sq8(6, 3), {sq8(4, 1), sq8(2, 3)}, {sq8(5, 2), sq8(3, 2)}, false};
    const DraughtsMove right{sq8(6, 3), {sq8(4, 5), sq8(2, 3)}, {sq8(5, 4), sq8(3, 4)}, false};
    struct Pick {
        const char* name;
        std::function<void(DraughtsBoardTest&)> pick;
        std::optional<DraughtsMove> plays;
    };
    const Pick picks[] = {
        {"badge 1", [](DraughtsBoardTest& t) { t.tap(sq8(4, 1)); }, left},
        {"badge 2", [](DraughtsBoardTest& t) { t.tap(sq8(4, 5)); }, right},
        {"a piece only one route takes", [](DraughtsBoardTest& t) { t.tap(sq8(3, 4)); }, right},
        {"chooseRoute(1)", [](DraughtsBoardTest& t) { t.controller.chooseRoute(1); }, right},
        {"chooseRoute(2)", [](DraughtsBoardTest& t) { t.controller.chooseRoute(2); }, std::nullopt},
        {"chooseRoute(-1)", [](DraughtsBoardTest& t) { t.controller.chooseRoute(-1); }, std::nullopt},
        {"key 1", [](DraughtsBoardTest& t) { t.key(Qt::Key_1); }, left},
        {"the common square again", [](DraughtsBoardTest& t) { t.tap(sq8(2, 3)); }, std::nullopt},
    };
    for (const Pick& p : picks) {
        played.clear();
        delete view;
        show(DraughtsVariant::english, twoRoutes());
        tap(sq8(2, 3));
        ASSERT_EQ(controller.routes().size(), 2u) << p.name;
        EXPECT_EQ(controller.routes()[0], left) << p.name;
        EXPECT_EQ(view->badges(), (std::vector<int>{sq8(4, 1), sq8(4, 5)})) << p.name;
        p.pick(*this);
        if (p.plays) {
            ASSERT_EQ(played.size(), 1u) << p.name;
            EXPECT_EQ(played[0], *p.plays) << p.name;
            EXPECT_TRUE(controller.routes().empty()) << p.name;
            EXPECT_EQ(controller.selected(), std::nullopt) << p.name;
        } else {
            EXPECT_TRUE(played.empty()) << p.name;
            EXPECT_EQ(controller.routes().size(), 2u) << p.name;
        }
    }
    // The routes' painting: fanned out, badges in list order.
    const DraughtsPaintInputs top = view->paintInputs(DraughtsLayer::top);
    EXPECT_EQ(top.badges, (std::vector<int>{sq8(4, 1), sq8(4, 5)}));
    // Escape cancels the choice; the lone movable piece is selected again.
    key(Qt::Key_Escape);
    EXPECT_TRUE(controller.routes().empty());
    EXPECT_EQ(controller.selected(), sq8(6, 3));
    // A digit with no routes offered plays nothing.
    key(Qt::Key_1);
    EXPECT_TRUE(played.empty());
}

TEST_F(DraughtsBoardTest, RoutesOfDifferentLengths)
{
    show(DraughtsVariant::russian, ringRoutes());
    tap(sq8(1, 4));
    ASSERT_EQ(controller.routes().size(), 3u);
    std::vector<std::size_t> lengths;
    for (const DraughtsMove& m : controller.routes()) lengths.push_back(m.captured.size());
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 5, 5}));
    // The short route's badge is the piece it takes, which the long ones take too but later.
    const auto shortOne = std::find_if(controller.routes().begin(), controller.routes().end(),
                                       [](const DraughtsMove& m) { return m.captured.size() == 1; });
    const int index = int(shortOne - controller.routes().begin());
    EXPECT_EQ(view->badges()[std::size_t(index)], sq8(2, 3));
    const DraughtsMove expected = *shortOne;
    tap(sq8(2, 3));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], expected);
}

TEST_F(DraughtsBoardTest, Waypoints)
{
    // A landing only the right route makes plays it at once.
    show(DraughtsVariant::english, twoRoutes());
    tap(sq8(4, 5));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path.front(), sq8(4, 5));
    delete view;
    played.clear();
    // Round the ring, (5,4) is a landing of both long routes: the waypoint narrows to them.
    show(DraughtsVariant::russian, ringRoutes());
    tap(sq8(5, 4));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(view->waypoints(), std::vector<int>{sq8(5, 4)});
    EXPECT_EQ(controller.selected(), sq8(3, 2));
    EXPECT_EQ(view->paintInputs(DraughtsLayer::top).selectedMoves.size(), 2u);
    // The selected piece again clears the waypoints and keeps the selection.
    tap(sq8(3, 2));
    EXPECT_TRUE(view->waypoints().empty());
    EXPECT_EQ(controller.selected(), sq8(3, 2));
    // An empty square no move uses.
    tap(sq8(4, 5));
    EXPECT_EQ(rejected.back().second, DraughtsTapRejection::badTarget);
    EXPECT_FALSE(view->flashesMovable());
}

TEST_F(DraughtsBoardTest, ConfirmMoves)
{
    auto p = params(DraughtsVariant::english, twoRoutes(), movesOf(DraughtsVariant::english, twoRoutes()));
    p.confirmMoves = true;
    show(std::move(p));
    tap(sq8(4, 5));
    EXPECT_TRUE(played.empty());
    ASSERT_TRUE(controller.pending().has_value());
    EXPECT_EQ(controller.pending()->path.front(), sq8(4, 5));
    EXPECT_EQ(controller.selected(), sq8(6, 3));
    tap(sq8(2, 3));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FALSE(controller.pending().has_value());
    // confirm() plays the pending move once.
    played.clear();
    controller.cancel();
    tap(sq8(4, 1));
    ASSERT_TRUE(controller.pending().has_value());
    controller.confirm();
    controller.confirm();
    EXPECT_EQ(played.size(), 1u);
    // A tap elsewhere drops it and counts as a tap of its own: (4,5) is not on the route through (4,1).
    played.clear();
    controller.cancel();
    tap(sq8(4, 1));
    ASSERT_TRUE(controller.pending().has_value());
    tap(sq8(4, 5));
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(controller.pending().has_value());
    EXPECT_EQ(rejected.back().second, DraughtsTapRejection::badTarget);
    // Escape cancels the pending move.
    controller.cancel();
    tap(sq8(4, 5));
    ASSERT_TRUE(controller.pending().has_value());
    key(Qt::Key_Escape);
    EXPECT_FALSE(controller.pending().has_value());
}

TEST_F(DraughtsBoardTest, Drags)
{
    const DraughtsBoard board = boardOf(DraughtsVariant::english, {{5, 0, W}, {5, 2, W}, {7, 0, W}, {6, 1, W}, {0, 1, B}});
    show(DraughtsVariant::english, board);
    // A piece that cannot move does not start a drag.
    drag(sq8(7, 0), sq8(4, 3));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(controller.selected(), std::nullopt);
    // A drop back on the start square keeps the piece selected.
    drag(sq8(5, 2), sq8(5, 2));
    EXPECT_EQ(controller.selected(), sq8(5, 2));
    EXPECT_TRUE(played.empty());
    // While held, the piece is not drawn on its square.
    const QPoint a = view->pointOf(sq8(5, 0)).toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, a + QPoint(15, -15));
    EXPECT_EQ(view->paintInputs(DraughtsLayer::top).dragFrom, sq8(5, 0));
    EXPECT_TRUE(view->paintInputs(DraughtsLayer::top).dragPoint.has_value());
    QTest::mouseMove(view, view->pointOf(sq8(4, 1)).toPoint());
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->pointOf(sq8(4, 1)).toPoint());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].from, sq8(5, 0));
    EXPECT_EQ(played[0].to(), sq8(4, 1));
}

TEST_F(DraughtsBoardTest, RefusalsAndWhichRingTheMovablePieces)
{
    struct Case {
        DraughtsNarrowing narrowing;
        bool chainLocked;
        DraughtsTapRejection expected;
    };
    const Case cases[] = {
        {DraughtsNarrowing::capture, false, DraughtsTapRejection::mustCapture},
        {DraughtsNarrowing::mostCaptured, false, DraughtsTapRejection::mustCaptureMost},
        {DraughtsNarrowing::none, false, DraughtsTapRejection::cannotMove},
        {DraughtsNarrowing::none, true, DraughtsTapRejection::chain},
        {DraughtsNarrowing::mostCaptured, true, DraughtsTapRejection::chain},
    };
    for (const Case& c : cases) {
        delete view;
        rejected.clear();
        auto p = params(DraughtsVariant::english, twoRoutes(), movesOf(DraughtsVariant::english, twoRoutes()));
        p.narrowing = c.narrowing;
        p.chainLocked = c.chainLocked;
        show(std::move(p));
        // The man at (7,0) has no move while the capture is due.
        tap(sq8(7, 0));
        ASSERT_EQ(rejected.size(), 1u);
        EXPECT_EQ(rejected[0].second, c.expected) << draughtsTapRejectionName(c.expected).toStdString();
        EXPECT_TRUE(view->flashesMovable());
        EXPECT_EQ(view->paintInputs(DraughtsLayer::top).flashMovable, std::vector<int>{sq8(6, 3)});
        EXPECT_EQ(controller.selected(), sq8(6, 3));
    }
    // An opponent's piece with a piece selected.
    tap(sq8(5, 2));
    EXPECT_EQ(rejected.back().second, DraughtsTapRejection::notYours);
    EXPECT_FALSE(view->flashesMovable());
    advance(400);
    EXPECT_FALSE(view->flashing());
    EXPECT_TRUE(view->paintInputs(DraughtsLayer::top).flashMovable.empty());
}

TEST_F(DraughtsBoardTest, TheControllerTellsOnlyChanges)
{
    QSignalSpy told(&controller, &DraughtsBoardController::changed);
    controller.set({std::optional<int>(), draughtsNoRoutes(), std::nullopt, true});
    EXPECT_EQ(told.count(), 0);
    controller.set({std::optional<int>(4), std::nullopt, std::nullopt, false});
    EXPECT_EQ(told.count(), 1);
    // A new list object counts, even with the same content.
    controller.set({std::nullopt, std::make_shared<const std::vector<DraughtsMove>>(), std::nullopt, false});
    EXPECT_EQ(told.count(), 2);
    // Only routes, or only a pending move, keep the selection.
    controller.set({std::nullopt, std::nullopt, DraughtsMove{4, {13}, {}, false}, false});
    EXPECT_EQ(told.count(), 3);
    EXPECT_EQ(controller.selected(), 4);
    // An equal pending move (same path, other captures) is no change.
    controller.set({std::nullopt, std::nullopt, DraughtsMove{4, {13}, {9}, false}, false});
    EXPECT_EQ(told.count(), 3);
    // Deferred: one notification after the frame for several changes.
    controller.setDeferNotify(true);
    controller.set({std::optional<int>(5), std::nullopt, std::nullopt, false});
    controller.set({std::optional<int>(6), std::nullopt, std::nullopt, false});
    controller.setDeferNotify(false);
    EXPECT_EQ(told.count(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(told.count(), 4);
    // Without a view the requests do nothing.
    controller.confirm();
    controller.chooseRoute(0);
    controller.cancel();
    EXPECT_EQ(controller.selected(), 6);
}

TEST_F(DraughtsBoardTest, CuesOfAnAnimationPlayOnce)
{
    const DraughtsBoard before = boardOf(DraughtsVariant::english, {{7, 0, W}, {6, 1, B}, {4, 3, B}, {2, 5, B}});
    auto animation = std::make_shared<DraughtsAnimation>();
    animation->id = 7;
    animation->before = before;
    animation->move = DraughtsMove{sq8(7, 0), {sq8(5, 2), sq8(3, 4), sq8(1, 6)}, {sq8(6, 1), sq8(4, 3), sq8(2, 5)}, false};
    auto p = params(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{1, 6, W}}), {});
    p.animation = animation;
    const std::int64_t start = clock.monotonicMicros();
    show(std::move(p));
    EXPECT_TRUE(view->animating());
    advance(700);
    std::vector<std::pair<std::int64_t, double>> captures;
    for (const HeardCue& h : heard)
        if (gameCueVariants(GameCue::capture).contains(h.name)) captures.emplace_back((h.atMicros - start) / 1000, h.volume);
    ASSERT_EQ(captures.size(), 3u);
    EXPECT_EQ(captures[0].first, 133);
    EXPECT_EQ(captures[1].first, 215 + 133);
    EXPECT_EQ(captures[2].first, 430 + 133);
    EXPECT_NEAR(captures[0].second, 0.75, 1e-9);
    EXPECT_NEAR(captures[1].second, 0.83, 1e-9);
    EXPECT_NEAR(captures[2].second, 0.91, 1e-9);
    EXPECT_FALSE(view->animating());
    // The same id again, or another object with that id, replays nothing.
    auto again = view->params();
    auto twin = std::make_shared<DraughtsAnimation>(*animation);
    again.animation = twin;
    view->setParams(again);
    advance(700);
    EXPECT_EQ(heardOf(GameCue::capture), 3);
    EXPECT_FALSE(view->animating());

    // A crowning step: the move cue 20 ms before the hop ends, the promote cue 30 ms after it.
    auto crown = std::make_shared<DraughtsAnimation>();
    crown->id = 8;
    crown->before = boardOf(DraughtsVariant::english, {{1, 0, W}});
    crown->move = DraughtsMove{sq8(1, 0), {sq8(0, 1)}, {}, true};
    again.animation = crown;
    heard.clear();
    const std::int64_t crownStart = clock.monotonicMicros();
    view->setParams(again);
    advance(500);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(gameCueVariants(GameCue::move).contains(heard[0].name));
    EXPECT_EQ((heard[0].atMicros - crownStart) / 1000, 125);
    EXPECT_TRUE(gameCueVariants(GameCue::promote).contains(heard[1].name));
    EXPECT_EQ((heard[1].atMicros - crownStart) / 1000, 175);
}

TEST_F(DraughtsBoardTest, ATapEndsARunningAnimation)
{
    auto animation = std::make_shared<DraughtsAnimation>();
    animation->id = 1;
    animation->before = boardOf(DraughtsVariant::english, {{5, 0, W}, {0, 1, B}});
    animation->move = DraughtsMove{sq8(5, 0), {sq8(4, 1)}, {}, false};
    auto p = params(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{4, 1, W}, {0, 1, B}}), {});
    p.animation = animation;
    show(std::move(p));
    EXPECT_TRUE(view->animating());
    tap(sq8(2, 1));
    EXPECT_FALSE(view->animating());
}

TEST_F(DraughtsBoardTest, NewInputs)
{
    show(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{5, 0, W}, {5, 2, W}, {0, 1, B}}));
    tap(sq8(5, 2));
    EXPECT_EQ(controller.selected(), sq8(5, 2));
    // The same moves in a new list keep the choice.
    DraughtsBoardParams next = view->params();
    next.legalMoves = std::vector<DraughtsMove>(next.legalMoves);
    view->setParams(next);
    EXPECT_EQ(controller.selected(), sq8(5, 2));
    // Other moves clear it, the controller told after the frame.
    QSignalSpy told(&controller, &DraughtsBoardController::changed);
    next.legalMoves.pop_back();
    view->setParams(next);
    EXPECT_EQ(controller.selected(), std::nullopt);
    EXPECT_EQ(told.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(told.count(), 1);
    // A hint pulses; without one the pulse stops.
    next.hint = next.legalMoves.front();
    view->setParams(next);
    EXPECT_TRUE(view->pulsing());
    advance(1500);
    EXPECT_TRUE(view->pulsing());
    next.hint.reset();
    view->setParams(next);
    EXPECT_FALSE(view->pulsing());
    // Another controller is bound at once; the old one is left without a view.
    DraughtsBoardController other;
    next.controller = &other;
    view->setParams(next);
    EXPECT_TRUE(other.bound());
    EXPECT_FALSE(controller.bound());
    delete view;
    view = nullptr;
    EXPECT_FALSE(other.bound());
    // A controller that goes first leaves the view nothing to unbind.
    auto* early = new DraughtsBoardController;
    next.controller = early;
    show(next);
    delete early;
    delete view;
    view = nullptr;
}

TEST_F(DraughtsBoardTest, TheStillLayerRepaintsOnlyForItsInputs)
{
    show(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{5, 0, W}, {5, 2, W}, {0, 1, B}}));
    advance(50);
    const int settled = view->stillPaints();
    EXPECT_GE(settled, 1);
    tap(sq8(5, 2));
    drag(sq8(5, 0), sq8(5, 0));
    DraughtsBoardParams next = view->params();
    next.board[std::size_t(sq8(0, 1))] = 0;
    view->setParams(next);
    advance(50);
    EXPECT_EQ(view->stillPaints(), settled);
    auto animation = std::make_shared<DraughtsAnimation>();
    animation->id = 1;
    animation->before = view->params().board;
    animation->move = DraughtsMove{sq8(5, 0), {sq8(4, 1)}, {}, false};
    next.animation = animation;
    next.lastMove = animation->move;
    view->setParams(next);
    advance(20);
    const int started = view->stillPaints();
    EXPECT_GT(started, settled);
    advance(50);
    EXPECT_EQ(view->stillPaints(), started);
    advance(200);
    EXPECT_GT(view->stillPaints(), started);
}

TEST_F(DraughtsBoardTest, TheKeyboardCursor)
{
    show(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{5, 0, W}, {5, 2, W}, {0, 1, B}}));
    view->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Draughts board"));
    // The cursor starts on the bottom-left dark square and steps diagonally up.
    EXPECT_EQ(view->cursorSquare(), sq8(7, 0));
    key(Qt::Key_Up);
    EXPECT_EQ(view->cursorSquare(), sq8(6, 1));
    key(Qt::Key_Up);
    EXPECT_EQ(view->cursorSquare(), sq8(5, 2));
    EXPECT_TRUE(view->accessibleDescription().startsWith(QStringLiteral("22, White")));
    key(Qt::Key_Return);
    EXPECT_EQ(controller.selected(), sq8(5, 2));
    key(Qt::Key_Up);
    EXPECT_EQ(view->cursorSquare(), sq8(4, 3));
    key(Qt::Key_Left);
    EXPECT_EQ(view->cursorSquare(), sq8(4, 1));
    key(Qt::Key_Return);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].to(), sq8(4, 1));
    EXPECT_TRUE(view->showsCursor());
    EXPECT_EQ(view->paintInputs(DraughtsLayer::top).cursor, sq8(4, 1));
}

TEST_F(DraughtsBoardTest, TheKeyboardOnATurnedBoard)
{
    auto p = params(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{2, 1, B}, {0, 1, W}}),
                    movesOf(DraughtsVariant::english, boardOf(DraughtsVariant::english, {{2, 1, B}, {0, 1, W}}), kBlack));
    p.flipped = true;
    p.myColor = kBlack;
    show(std::move(p));
    view->setFocus(Qt::TabFocusReason);
    // Bottom left of the turned board is square 7, Up steps towards White's side as the user sees it.
    EXPECT_EQ(view->cursorSquare(), sq8(0, 7));
    key(Qt::Key_Up);
    EXPECT_EQ(view->cursorSquare(), sq8(1, 6));
    const QPointF before = view->pointOf(sq8(0, 7));
    const QPointF after = view->pointOf(sq8(1, 6));
    EXPECT_LT(after.y(), before.y());
    EXPECT_GT(after.x(), before.x());
}

} // namespace
