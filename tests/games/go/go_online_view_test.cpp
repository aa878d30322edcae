// The go online view on the room frame: taps and marks become actions, the own stone's echo, the local
// legality test, refusals, pass notices and dialogs, the counting phase with its marks, acceptances,
// resumption and countdown, estimates that the room outran, version 1 and finished rooms, clocks, and a
// malformed state kept out.
#include "games/go/go_online_view.h"

#include "base/errors.h"
#include "games/go/go_scoring_countdown.h"
#include "games/go/go_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_clock_view.h"
#include "games/shell/game_texts.h"
#include "games/shell/zoomable_board.h"
#include "server/go_referee.h"
#include "tests/games/support/online_contract_fixture.h"
#include "tests/support/gate.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::go;
using namespace std::chrono_literals;
using Answer = kavo::test::OnlineContractFixture::Answer;

namespace {

constexpr int kRoomLines = 9;
// Row-major index with rows and columns from 0, so roomAt(4, 4) is 4 * 9 + 4 = 40, the centre. The
// server's lists of choices and of dead stones use the same index.
constexpr int roomAt(int row, int col) { return row * kRoomLines + col; }

// An 81-entry board with the stones given as (point, 'b' or 'w').
Json goBoard(std::initializer_list<std::pair<int, char>> stones)
{
    // Null stands for an empty point. All 81 entries are laid down first, so the stones can be
    // given in any order, and a point given twice keeps the last one.
    Json board = Json::array();
    for (int i = 0; i < kRoomLines * kRoomLines; ++i) board.push_back(nullptr);
    for (const auto& [point, stone] : stones) board[std::size_t(point)] = stone == 'b' ? "b" : "w";
    return board;
}

// Splits the index back into row and column, so 40 becomes row 4, column 4. The captured stones
// are a list of row and column objects, not of indices.
Json lastAt(int point, const char* stone, Json captured = Json::array())
{
    return Json{{"row", point / kRoomLines}, {"col", point % kRoomLines}, {"stone", stone}, {"captured", std::move(captured)}};
}

// A pass has a kind and no row or column, which sets it apart from a placed stone.
Json lastPass(const char* stone) { return Json{{"kind", "pass"}, {"stone", stone}}; }

// A running version 2 room with an empty board, Black on seat 0 and to move. The extra keys
// replace whole values and are not merged into them: a test that gives "scoring" has to give all
// of it.
Json goRoom(Json extra = Json::object())
{
    Json made{{"status", "playing"}, {"turn", 0}, {"board", goBoard({})}, {"seat_stones", {"black", "white"}}, {"v", 2}};
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

// Fetches the expected wording by its key, so a change of wording needs no change in the tests.
QString goWordOf(const char* key) { return goText(nullptr, QString::fromLatin1(key)); }

// Registers the go view with an estimate source of the fixture's own and shows it on a position
// written as JSON. tap() and confirm() act as the user, f.next() delivers the following state, and
// f.actions holds what the view sent to the room. hold() and release() of the contract fixture
// keep an answer back in between.
class GoOnlineFixture : public ::testing::Test {
protected:
    GoOnlineFixture()
    {
        registerGoOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock},
                             [this](GoCells board, int ko, int size, int toMove, double komi) { return scripted(board, ko, size, toMove, komi); });
    }

    // Seat 0 or 1 opens the room as a player, seat -1 as a spectator. Each call replaces the view
    // pointer, so nothing taken from the earlier view should be used afterwards.
    GoOnlineView* open(Json position, int seat = 0)
    {
        GameOnlineContract made = f.contract(std::move(position), 1, seat);
        made.gameId = QStringLiteral("go_9");
        made.boardSize = 9;
        view = f.open<GoOnlineView>(QStringLiteral("go_9"), std::move(made));
        // With the confirmation of moves off, a single tap sends the stone. The tests count on one
        // action per tap.
        view->settings()->setConfirmMoves(false);
        f.driver.flush();
        return view;
    }
    void tap(int point)
    {
        // The click goes to the board's frame, so the point's centre has to be in that widget's
        // coordinates. It is rounded to whole pixels for the mouse event.
        QTest::mouseClick(view->board()->frame(), Qt::LeftButton, {}, view->board()->pointCentre(point).toPoint());
        f.driver.flush();
        f.driver.settle(50ms);
    }
    // Looks just for the first 24 characters of the text, so two texts have to differ within those
    // to be told apart. Without an open dialog the answer is false.
    bool confirmSays(const QString& text) const
    {
        QWidget* confirm = f.driver.find(QStringLiteral("game-confirm"));
        if (confirm == nullptr) return false;
        for (const QLabel* label : confirm->findChildren<QLabel*>())
            if (label->text().contains(text.left(24))) return true;
        return false;
    }
    void confirm()
    {
        f.driver.click(f.driver.find<QPushButton>(QStringLiteral("game-confirm-ok")));
        f.driver.settle(400ms);
    }

    QCoro::Task<GoEstimate> scripted(GoCells board, int, int size, int, double komi)
    {
        ++estimates;
        // Thrown before the wait, so a refused board fails even while the gate is closed.
        if (refuseEstimate) throw ArgumentError("refused board");
        co_await estimateGate.wait();
        GoEstimate made;
        made.ownership.assign(std::size_t(size * size), 0.5f);
        // Counted from the board the view handed over, with no dead stones, so the score belongs
        // to the position that was asked about.
        made.score = goScore(board, size, {}, komi);
        made.lead = 3;
        co_return made;
    }

    test::OnlineContractFixture f;
    GoOnlineView* view = nullptr;
    // Closed at first, which holds an estimate back until the test opens it. Once open it lets
    // later requests through as well.
    test::Gate estimateGate;
    bool refuseEstimate = false;
    int estimates = 0;
};

TEST_F(GoOnlineFixture, ATapBecomesAPlaceActionAndOnlyTheOpponentsReplyCues)
{
    open(goRoom());
    EXPECT_TRUE(view->myTurn());
    f.clearCues();
    tap(roomAt(4, 4));
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "place"}, {"row", 4}, {"col", 4}}));
    // The cue belongs to the tap: the own stone sounds when it is set and not when the server
    // confirms it.
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::place});
    f.clearCues();
    // The own stone comes back: no second cue.
    f.next(goRoom({{"board", goBoard({{roomAt(4, 4), 'b'}})}, {"last", lastAt(roomAt(4, 4), "black")}, {"turn", 1}}));
    EXPECT_EQ(view->board()->inputs().board[std::size_t(roomAt(4, 4))], kGoBlack);
    EXPECT_TRUE(f.cueNames().empty());
    // Own stone and reply in one state: the reply cues.
    f.next(goRoom({{"board", goBoard({{roomAt(4, 4), 'b'}})}, {"last", lastAt(roomAt(4, 4), "black")}, {"turn", 0}}));
    tap(roomAt(2, 2));
    f.clearCues();
    // One state brings the echo of the own stone on (2,2) and the reply on (6,6). The last move is
    // White's, so a placing cue is due although the own stone has already had its sound.
    f.next(goRoom({{"board", goBoard({{roomAt(4, 4), 'b'}, {roomAt(2, 2), 'b'}, {roomAt(6, 6), 'w'}})}, {"last", lastAt(roomAt(6, 6), "white")}, {"turn", 0}}));
    EXPECT_NE(std::find(f.cueNames().begin(), f.cueNames().end(), GameCue::place), f.cueNames().end());
    EXPECT_EQ(view->board()->inputs().board[std::size_t(roomAt(6, 6))], kGoWhite);
}

TEST_F(GoOnlineFixture, TheLocalTestRefusesOccupiedAndSuicideAndFollowsTheServersChoices)
{
    // White at (0,1) and (1,0) close the corner to Black.
    const Json board = goBoard({{roomAt(0, 1), 'w'}, {roomAt(1, 0), 'w'}});
    struct Case {
        Json choices;
        int point;
        std::optional<GoIllegal> want;
    };
    // Where a list of choices names points, an empty point missing from it counts as suicide, as
    // (7,7) does although the local rules would allow it. An occupied point stays occupied with or
    // without a list.
    const Case cases[] = {
        {nullptr, roomAt(0, 1), GoIllegal::occupied},
        {nullptr, roomAt(0, 0), GoIllegal::suicide},
        {nullptr, roomAt(8, 8), std::nullopt},
        {Json::array(), roomAt(0, 0), GoIllegal::suicide},
        {Json::array({roomAt(8, 8)}), roomAt(7, 7), GoIllegal::suicide},
        {Json::array({roomAt(8, 8)}), roomAt(8, 8), std::nullopt},
        {Json::array({roomAt(8, 8)}), roomAt(0, 1), GoIllegal::occupied},
    };
    open(goRoom({{"board", board}}));
    for (const Case& c : cases) {
        Json state = goRoom({{"board", board}});
        // A null case leaves the key out altogether, which stands for a server that sends no
        // choices.
        if (!c.choices.is_null()) state["choices"] = c.choices;
        f.next(state);
        EXPECT_EQ(view->illegal(c.point), c.want) << c.choices.dump() << " at " << c.point;
    }
    // The last state is still shown, with (8,8) as the one choice. The refused tap sends nothing
    // and explains itself in a toast.
    tap(roomAt(0, 0));
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->toast()->title(), goRejectionText(nullptr, GoTapRejection::suicide).title);
}

TEST_F(GoOnlineFixture, TheKoPointIsRefusedAsKoWithAndWithoutChoices)
{
    // Black captured a lone white stone at (0,1) by playing (0,2)... with (0,0) Black's; White may not retake.
    const Json board = goBoard({{roomAt(0, 0), 'b'}, {roomAt(0, 2), 'b'}, {roomAt(1, 1), 'b'}, {roomAt(1, 2), 'w'}, {roomAt(0, 3), 'w'}});
    // Names (0,1) as the one stone just taken by (0,2). The ko point is read from this move. The
    // black stone on (0,2) has (0,1) as its single liberty, so White playing there would take it
    // straight back.
    const Json last = lastAt(roomAt(0, 2), "black", Json::array({Json{{"row", 0}, {"col", 1}}}));
    // Opened on seat 1 with White to move, since the ko binds the side that lost the stone.
    open(goRoom({{"board", board}, {"last", last}, {"turn", 1}}), 1);
    ASSERT_EQ(view->reading().koPoint(), std::optional<int>(roomAt(0, 1)));
    EXPECT_EQ(view->illegal(roomAt(0, 1)), GoIllegal::ko);
    f.next(goRoom({{"board", board}, {"last", last}, {"turn", 1}, {"choices", Json::array({roomAt(8, 8)})}}));
    // The point is missing from the choices, which would otherwise make it a suicide. Ko has to be
    // recognised first to give the right reason.
    EXPECT_EQ(view->illegal(roomAt(0, 1)), GoIllegal::ko);
    tap(roomAt(0, 1));
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->toast()->title(), goRejectionText(nullptr, GoTapRejection::ko).title);
}

TEST_F(GoOnlineFixture, ACapturingStoneShowsAtOnceAndARefusalBringsTheServerBoardBack)
{
    // The white stone at (0,0) has one liberty left at (0,1).
    const Json board = goBoard({{roomAt(0, 0), 'w'}, {roomAt(1, 0), 'b'}});
    open(goRoom({{"board", board}}));
    f.answers = {Answer::refuse};
    // Keeps the refusal back, so the board can be examined while the stone is still pending.
    f.hold();
    f.clearCues();
    // Fills the last liberty of the corner stone, whose other neighbour (1,0) is already black.
    tap(roomAt(0, 1));
    ASSERT_EQ(view->pendingPoint(), std::optional<int>(roomAt(0, 1)));
    EXPECT_EQ(view->board()->inputs().board[std::size_t(roomAt(0, 0))], kGoEmpty) << "the capture shows at once";
    EXPECT_EQ(view->board()->inputs().board[std::size_t(roomAt(0, 1))], kGoBlack);
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::capture});
    EXPECT_TRUE(view->bar(1)->isActive()) << "the opponent is shown to move";
    f.clearCues();
    f.release();
    f.driver.settle(50ms);
    // The refusal undoes both halves of the early display: the pending stone goes and the captured
    // one returns, because the board is again the server's.
    EXPECT_FALSE(view->pendingPoint());
    EXPECT_EQ(view->board()->inputs().board[std::size_t(roomAt(0, 0))], kGoWhite);
    EXPECT_EQ(view->board()->inputs().board[std::size_t(roomAt(0, 1))], kGoEmpty);
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::illegal});
    EXPECT_EQ(view->toast()->title(), goWordOf("move_failed"));
}

TEST_F(GoOnlineFixture, PassNoticesForPlayersAndSpectators)
{
    struct Case {
        int seat;
        Json next;
        QString title;
        bool body;
        std::vector<GameCue> cues;
    };
    const QString seatPassed = goText(nullptr, QStringLiteral("seat_passed"), {GameTextArg(QStringLiteral("name"), QStringLiteral("Bob"))});
    // A player is told that the opponent passed, with a further line while play goes on and
    // without it once the pass has opened the counting. A spectator has no opponent, so the notice
    // names the seat.
    const Case cases[] = {
        {0, goRoom({{"last", lastPass("white")}}), goWordOf("opp_passed"), true, {GameCue::pass}},
        {0, goRoom({{"last", lastPass("white")}, {"scoring", {{"dead", Json::array()}, {"accepted", {false, false}}}}}),
         goWordOf("opp_passed"), false, {GameCue::pass, GameCue::scoring}},
        {-1, goRoom({{"last", lastPass("white")}}), seatPassed, false, {GameCue::pass}},
    };
    for (const Case& c : cases) {
        open(goRoom({{"turn", 1}}), c.seat);
        f.clearCues();
        f.next(c.next);
        EXPECT_EQ(view->toast()->title(), c.title) << c.next.dump();
        EXPECT_EQ(view->toast()->body().has_value(), c.body) << c.next.dump();
        std::vector<GameCue> played = f.cueNames();
        // The turn cue is left out of the comparison, which keeps it to the pass and counting cues
        // and their order.
        played.erase(std::remove(played.begin(), played.end(), GameCue::turn), played.end());
        EXPECT_EQ(played, c.cues) << c.next.dump();
        (void)f.driver.navigator().pop();
        f.driver.settle(50ms);
    }
}

TEST_F(GoOnlineFixture, ThePassDialogSpeaksByTheRoomsRuleAndSendsThePass)
{
    struct Case {
        Json extra;
        const char* body;
    };
    // What a pass leads to depends on the last move and on the presence of the "scoring" key.
    // After the opponent's pass, a key that is null still announces a counting phase, while a
    // missing key means that the room counts by itself.
    const Case cases[] = {
        {Json::object(), "pass_body"},
        {{{"last", lastPass("white")}, {"scoring", nullptr}}, "pass_body_scoring"},
        {{{"last", lastPass("white")}}, "pass_body_auto"},
    };
    for (const Case& c : cases) {
        f.actions.clear();
        open(goRoom(c.extra));
        f.driver.click(view->passButton());
        f.driver.settle(300ms);
        EXPECT_TRUE(confirmSays(goWordOf(c.body))) << c.body;
        confirm();
        ASSERT_EQ(f.actions.size(), 1u) << c.body;
        EXPECT_EQ(f.actions[0], (Json{{"type", "pass"}}));
        // The server's state still has turn 0. The view itself has to remember that its pass is
        // out, or the user could act twice.
        EXPECT_FALSE(view->myTurn()) << "the own pass is on its way";
        (void)f.driver.navigator().pop();
        f.driver.settle(50ms);
    }
}

// A room in its counting phase, with the phase's own object as given. The extra keys go in last
// and can override the board, the last move or the scoring. A second white stone on (3,0) is not
// joined to (1,1), so group marks and region marks give different results.
Json counting(Json scoring, Json extra = Json::object())
{
    // Black's wall on column 2, White's on column 6, a lone white stone at (1,1) in Black's area.
    Json made = goRoom({{"board", goBoard({{roomAt(0, 2), 'b'}, {roomAt(1, 2), 'b'}, {roomAt(2, 2), 'b'}, {roomAt(3, 2), 'b'}, {roomAt(4, 2), 'b'},
                                             {roomAt(5, 2), 'b'}, {roomAt(6, 2), 'b'}, {roomAt(7, 2), 'b'}, {roomAt(8, 2), 'b'}, {roomAt(0, 6), 'w'},
                                             {roomAt(1, 6), 'w'}, {roomAt(2, 6), 'w'}, {roomAt(3, 6), 'w'}, {roomAt(4, 6), 'w'}, {roomAt(5, 6), 'w'},
                                             {roomAt(6, 6), 'w'}, {roomAt(7, 6), 'w'}, {roomAt(8, 6), 'w'}, {roomAt(1, 1), 'w'}, {roomAt(3, 0), 'w'}})},
                        {"last", lastPass("white")},
                        {"scoring", std::move(scoring)}});
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

TEST_F(GoOnlineFixture, TheTopBarSaysTheCountingPhaseNotWhoseMoveItIs)
{
    struct Case {
        const char* name;
        Json position;
        int seat;
        const char* says;
    };
    // The state carries a turn during the counting too. The cases try it with both values and with
    // a spectator, and the bar must not read it as somebody's move.
    const std::vector<Case> cases = {
        {"player, the opponent's turn", counting({{"dead", Json::array()}}, {{"turn", 1}}), 0, "scoring"},
        {"player, the own turn", counting({{"dead", Json::array()}}, {{"turn", 0}}), 0, "scoring"},
        {"spectator", counting({{"dead", Json::array()}}, {{"turn", 1}}), -1, "scoring"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.position, c.seat);
        auto* bar = f.driver.find<GameTopBar>(QStringLiteral("game-top-bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->subtitle().contains(goWordOf(c.says))) << bar->subtitle().toStdString();
        EXPECT_FALSE(bar->subtitle().contains(gameText(nullptr, QStringLiteral("their_move")))) << bar->subtitle().toStdString();
        EXPECT_FALSE(bar->subtitle().contains(gameText(nullptr, QStringLiteral("your_move")))) << bar->subtitle().toStdString();
    }
}

TEST_F(GoOnlineFixture, MarksInTheCountingPhaseChangeTheCountAtOnceAndGoToTheServer)
{
    open(counting({{"dead", Json::array()}, {"accepted", {false, false}}}));
    ASSERT_TRUE(view->reading().inScoring());
    ASSERT_TRUE(view->scoringPanel()->isVisible());
    // A copy of the count before any mark, to compare with after the region tap.
    const GoScore before = *view->count();
    // With the answer held back, the mark shown below comes from the view and not from the server.
    f.hold();
    tap(roomAt(1, 1));
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "toggle_dead"}, {"row", 1}, {"col", 1}}));
    EXPECT_EQ(view->shownDead(), std::vector<int>{roomAt(1, 1)});
    f.release();
    f.driver.settle(50ms);
    // Region mode flips both white stones of Black's area and says so.
    view->setRegionMode(true);
    // A fresh state without marks, so the region tap starts from none and sets both stones. With
    // (1,1) still marked it would take marks off.
    f.next(counting({{"dead", Json::array()}, {"accepted", {false, false}}}));
    tap(roomAt(1, 1));
    ASSERT_EQ(f.actions.size(), 2u);
    // One action goes out for the whole region. It names the tapped point and the scope, not the
    // list of stones.
    EXPECT_EQ(f.actions[1], (Json{{"type", "toggle_dead"}, {"row", 1}, {"col", 1}, {"scope", "region"}}));
    EXPECT_EQ(view->shownDead().size(), 2u);
    // Columns 0 and 1 hold 18 points. Before the marks, the 16 empty ones touch both colours and
    // count for nobody, and two carry white stones. With those two dead, all 18 are Black's on top
    // of the nine stones of the wall.
    EXPECT_EQ(view->count()->black, before.black + 18) << "the count follows the pending marks: Black's area is whole";
    // A spectator's taps on stones do nothing.
    open(counting({{"dead", Json::array()}, {"accepted", {false, false}}}), -1);
    tap(roomAt(1, 1));
    EXPECT_EQ(f.actions.size(), 2u);
}

TEST_F(GoOnlineFixture, EnterTogglesTheStoneUnderTheCursorAndTheCountingControlsTakeTheTabKey)
{
    // The centre point (4,4) holds a white stone in the counting position.
    Json state = counting({{"dead", Json::array()}, {"accepted", {false, false}}});
    // The keyboard cursor starts on the centre, which is empty in the usual counting position.
    // Without this stone Enter would have nothing to mark.
    state["board"][std::size_t(roomAt(4, 4))] = "w";
    open(state);
    // The board must have the focus for the key press to reach it.
    view->board()->frame()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->board()->frame()->hasFocus());
    f.driver.press(view->board()->frame(), Qt::Key_Return);
    f.driver.settle(50ms);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "toggle_dead"}, {"row", 4}, {"col", 4}}));
    const GoScoringPanel* panel = view->scoringPanel();
    for (QWidget* control : {static_cast<QWidget*>(panel->regionChip()), static_cast<QWidget*>(panel->resumeButton()),
                             static_cast<QWidget*>(panel->acceptButton())}) {
        EXPECT_TRUE(control->isVisible());
        // The focus policy is a set of flags, so the Tab bit is tested by itself. A control that
        // also takes focus by a click passes too.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
    }
}

TEST_F(GoOnlineFixture, AcceptancesOwnAndOpponents)
{
    open(counting({{"dead", Json::array()}, {"accepted", {false, false}}}));
    f.hold();
    f.driver.click(view->scoringPanel()->acceptButton());
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "accept_score"}}));
    // The note comes from the click itself, as the room's answer is still held back.
    EXPECT_EQ(*view->scoringPanel()->inputs().note, goWordOf("you_accepted"));
    f.release();
    f.driver.settle(50ms);
    // The acceptances are listed by seat, so the first entry is the user's own.
    f.next(counting({{"dead", Json::array()}, {"accepted", {true, false}}}));
    EXPECT_FALSE(view->scoringPanel()->acceptButton()->isEnabled()) << "accepted once";
    // A new own mark takes back the acceptance the room has not shown yet.
    f.next(counting({{"dead", Json::array()}, {"accepted", {false, false}}}));
    f.driver.click(view->scoringPanel()->acceptButton());
    f.driver.settle(50ms);
    EXPECT_EQ(*view->scoringPanel()->inputs().note, goWordOf("you_accepted"));
    // An acceptance holds for the marks it was given for, so a new mark of the user's own
    // withdraws it in the view without waiting for the server.
    tap(roomAt(1, 1));
    EXPECT_NE(*view->scoringPanel()->inputs().note, goWordOf("you_accepted"));
    // The opponent's acceptance cues once.
    f.clearCues();
    f.next(counting({{"dead", Json::array()}, {"accepted", {false, true}}}));
    f.next(counting({{"dead", Json::array({roomAt(1, 1)})}, {"accepted", {false, true}}}));
    const std::vector<GameCue> cues = f.cueNames();
    // Both states show the opponent's acceptance, but it is new just in the first. The second
    // brings a changed mark and must stay silent.
    EXPECT_EQ(std::count(cues.begin(), cues.end(), GameCue::select), 1);
    EXPECT_EQ(*view->scoringPanel()->inputs().note, goWordOf("opp_accepted"));
}

TEST_F(GoOnlineFixture, LeavingTheCountingPhaseByResumption)
{
    struct Case {
        int seat;
        bool own;
        std::optional<QString> toast;
    };
    // The opponent's resumption is announced to the player, the user's own is not, and a spectator
    // gets a text that takes no side.
    const Case cases[] = {
        {0, false, goWordOf("opp_resumed")},
        {0, true, std::nullopt},
        {-1, false, goWordOf("play_resumed")},
    };
    for (const Case& c : cases) {
        open(counting({{"dead", Json::array()}, {"accepted", {false, false}}}), c.seat);
        // Removes a notice that opening the room may have brought up, so that shown() below speaks
        // of the resumption alone.
        view->toast()->hide();
        if (c.own) {
            // The new state has to arrive while the own action is still unanswered. That is how
            // the view can tell its own resumption from the opponent's.
            f.hold();
            f.driver.click(view->scoringPanel()->resumeButton());
            EXPECT_EQ(f.actions.back(), (Json{{"type", "resume"}}));
        }
        Json resumed = goRoom({{"turn", 1}});
        // The stones stay as they were and the scoring key is gone, so the end of the phase is
        // what the view has to notice.
        resumed["board"] = counting(Json::object())["board"];
        f.next(resumed);
        if (c.own) {
            f.release();
            f.driver.settle(50ms);
        }
        EXPECT_EQ(view->toast()->shown(), c.toast.has_value()) << c.seat << c.own;
        if (c.toast) {
            EXPECT_EQ(view->toast()->title(), *c.toast);
        }
        (void)f.driver.navigator().pop();
        f.driver.settle(50ms);
    }
}

TEST(GoScoringLeftTest, TheServersDeadlineAgainstTheServersClockLessTheLocalTime)
{
    const GameInstant received{Timestamp::fromMillis(1'000'000), 5'000'000};
    // Moves the wall time and the monotonic time by the same amount. The first counts in
    // milliseconds and the second in microseconds, hence the factor of 1000.
    const auto later = [&](std::int64_t ms) { return GameInstant{received.wall.plusMillis(ms), received.monotonicMicros + ms * 1000}; };
    struct Case {
        std::int64_t deadline;
        std::optional<std::int64_t> serverNow;
        std::int64_t elapsed;
        std::int64_t left;
    };
    // The start value is the deadline less the server's time, or less the local wall time of
    // receipt when the server gave none. It is capped at 120 000 ms, then the local time since
    // receipt comes off, and the result does not fall below 0. A deadline of 1 010 000 leaves 10
    // 000, which after 20 000 ms gives 0.
    const Case cases[] = {
        {1'090'000, std::nullopt, 0, 90'000},
        {1'090'000, std::nullopt, 10'000, 80'000},
        {5'000'000, std::nullopt, 0, 120'000},       // capped
        {5'000'000, std::nullopt, 1'000, 119'000},   // capped before the local time comes off
        {2'060'000, 2'000'000, 0, 60'000},           // the server's clock, not ours
        {1'000'000, 2'000'000, 0, 0},
        {1'010'000, std::nullopt, 20'000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goScoringLeft(c.deadline, c.serverNow, received, later(c.elapsed)), c.left) << c.deadline << " " << c.elapsed;
}

TEST_F(GoOnlineFixture, TheCountdownCapsTurnsToDangerAndReloadsOnceAfterZero)
{
    const std::int64_t now = gameNow(f.driver.clock).wall.millis();
    open(counting({{"dead", Json::array()}, {"accepted", {false, false}}, {"deadline_at", now + 600'000}}));
    ASSERT_NE(view->countdown(), nullptr);
    // The deadline lies ten minutes off, and the countdown starts at its cap of two minutes.
    EXPECT_EQ(view->countdown()->left(), 120'000);
    EXPECT_FALSE(view->countdown()->danger());
    // Read again because opening the room has moved the clock on. The new deadline has to be
    // counted from the present time.
    const std::int64_t later = gameNow(f.driver.clock).wall.millis();
    f.next(counting({{"dead", Json::array()}, {"accepted", {false, false}}, {"deadline_at", later + 50 + 21'000}}));
    EXPECT_FALSE(view->countdown()->danger());
    // About 21 s were left, and this step takes the countdown below 20 s, where it shows danger.
    f.driver.settle(1500ms);
    EXPECT_TRUE(view->countdown()->danger());
    EXPECT_EQ(f.reloads, 0);
    f.driver.settle(20'000ms);
    // The deadline has now passed by a fraction of a second. The display stops at 0, and the
    // reload waits a little longer.
    EXPECT_EQ(view->countdown()->left(), 0);
    EXPECT_EQ(f.reloads, 0) << "the grace after zero";
    f.driver.settle(1600ms);
    EXPECT_EQ(f.reloads, 1);
    f.driver.settle(5000ms);
    EXPECT_EQ(f.reloads, 1) << "once per deadline";
    const std::int64_t third = gameNow(f.driver.clock).wall.millis();
    // Another deadline arms the reload again. It runs out one second later, and the 3 s that
    // follow cover the grace as well.
    f.next(counting({{"dead", Json::array()}, {"accepted", {false, false}}, {"deadline_at", third + 50 + 1000}}));
    f.driver.settle(3000ms);
    EXPECT_EQ(f.reloads, 2) << "a new deadline expires again";
}

TEST_F(GoOnlineFixture, TheCountdownOfARefereedRoomRunsOnTheServersClock)
{
    // The position comes from the server's own referee and not from hand-written JSON, so the view
    // is tested on the fields that the referee really sends.
    const gameserver::GoReferee referee(9);
    gameserver::GameRandom random(3);
    // The server's clock is an hour ahead of this computer's: only the server's times count.
    const std::int64_t opened = gameNow(f.driver.clock).wall.millis() + 3'600'000;
    Json position = referee.start(2, {{"colors", "host_white"}, {"scoring", "agree"}}, random);
    const Json stone{{"type", "place"}, {"row", 4}, {"col", 4}};
    const Json reply{{"type", "place"}, {"row", 0}, {"col", 0}};
    const Json pass{{"type", "pass"}};
    for (const Json& action : {stone, reply, pass, pass}) {
        // The acting seat is taken from the position before each move, so the loop works whichever
        // seat has which colour. The two passes at the end open the counting.
        gameserver::GameReferee::Outcome played =
            referee.applyAt(position, position["turn"].get<int>(), action, gameserver::GameMoment{opened, random});
        ASSERT_TRUE(played.position) << played.refusal.toStdString();
        // Each action is applied to the position the one before it returned. Without this step
        // both stones and both passes would be tried on the opening position.
        position = std::move(*played.position);
    }
    open(referee.view(position, 0, opened + 30'000));
    ASSERT_NE(view->countdown(), nullptr);
    // The view is made 30 s after the counting opened, which leaves 90 of the 120 s. Measured
    // against the local clock, an hour behind, the deadline would be far off and the cap would
    // show 120 s.
    EXPECT_EQ(view->countdown()->left(), 90'000);
    f.driver.settle(10'000ms);
    EXPECT_EQ(view->countdown()->left(), 80'000);
    EXPECT_EQ(f.reloads, 0);
}

TEST_F(GoOnlineFixture, AnEstimateTheRoomOutranIsDroppedAndARefusedBoardLeavesNone)
{
    open(goRoom());
    // The gate is still closed, so the request stays open while the next state comes in.
    f.driver.click(view->estimateButton());
    EXPECT_TRUE(view->estimating());
    EXPECT_EQ(view->statusStrip()->shownText(), goWordOf("estimating"));
    // The opponent's stone arrives first and the gate opens after it, so the finished estimate
    // belongs to a board that is no longer shown.
    f.next(goRoom({{"board", goBoard({{roomAt(4, 4), 'w'}})}, {"last", lastAt(roomAt(4, 4), "white")}}));
    estimateGate.open();
    f.driver.settle(50ms);
    EXPECT_FALSE(view->estimating());
    EXPECT_FALSE(view->estimate()) << "the opponent's move came first";
    // Now on an unchanged room: shown, then hidden by the same action.
    f.clearCues();
    f.driver.click(view->estimateButton());
    f.driver.settle(50ms);
    ASSERT_TRUE(view->estimate());
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::select});
    EXPECT_NE(view->board()->inputs().ownership, nullptr);
    // The button works both ways: with an estimate on the board it takes it off and asks for no
    // new one.
    f.driver.click(view->estimateButton());
    EXPECT_FALSE(view->estimate());
    // From here on the source throws. The view has to end its waiting state as well, or the button
    // would stay in use for a request that is over.
    refuseEstimate = true;
    f.driver.click(view->estimateButton());
    f.driver.settle(50ms);
    EXPECT_FALSE(view->estimate());
    EXPECT_FALSE(view->estimating());
}

TEST_F(GoOnlineFixture, AVersionOneRoomKeepsDrawAndRematchDisabled)
{
    Json old = goRoom();
    // A room without the version key is read as version 1.
    old.erase("v");
    open(old);
    EXPECT_EQ(view->reading().version(), 1);
    auto* draw = view->actionArea()->findChild<QAbstractButton*>(QStringLiteral("go-draw"));
    ASSERT_NE(draw, nullptr);
    EXPECT_FALSE(draw->isEnabled());
    Json over = old;
    over["status"] = "finished";
    over["winner"] = 1;
    over["reason"] = "resign";
    // The same view goes on from play to the finished state, so the rematch button is looked up
    // after the change.
    f.next(over);
    auto* rematch = view->actionArea()->findChild<QAbstractButton*>(QStringLiteral("go-rematch"));
    ASSERT_NE(rematch, nullptr);
    EXPECT_FALSE(rematch->isEnabled());
    // The result sheet has one button, and it leads back.
    f.driver.settle(700ms);
    QWidget* sheet = f.driver.find(QStringLiteral("game-result"));
    ASSERT_NE(sheet, nullptr);
    QStringList labels;
    for (const QPushButton* button : sheet->findChildren<QPushButton*>()) labels << button->text();
    EXPECT_EQ(labels, QStringList{gameText(nullptr, QStringLiteral("back"))});
}

TEST_F(GoOnlineFixture, AFinishedRoomOpensWithoutASheetAndAnEndShowsItAfterHalfASecond)
{
    Json over = counting(Json::object(), {{"status", "finished"}, {"winner", 0}, {"reason", "territory"}});
    // A finished room has no counting phase, so the key is removed and not left as an empty
    // object.
    over.erase("scoring");
    open(over);
    // Twice the usual delay of the result sheet, and still none: the room was already over when it
    // was opened, so no end has been watched.
    f.driver.settle(1000ms);
    EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr);
    EXPECT_TRUE(view->statusStrip()->shownText().startsWith(gameText(nullptr, QStringLiteral("you_won"))));
    (void)f.driver.navigator().pop();
    f.driver.settle(50ms);
    open(goRoom());
    f.next(over);
    // Just under half a second after the end there is no sheet yet, and the next 80 ms take the
    // clock past that mark.
    f.driver.settle(460ms);
    EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr);
    f.driver.settle(80ms);
    EXPECT_NE(f.driver.find(QStringLiteral("game-result")), nullptr);
}

TEST_F(GoOnlineFixture, ClocksShowOnlyForSeatsThatClockLeftHolds)
{
    open(goRoom());
    EXPECT_EQ(view->clock(0), nullptr);
    EXPECT_EQ(view->clock(1), nullptr);
    // The list of times has one entry, for seat 0. Seat 1 has none, so it gets no clock, although
    // the room as a whole has one.
    f.next(goRoom({{"clock", {{"left", {30'000}}, {"running", 0}}}}));
    EXPECT_NE(view->clock(0), nullptr);
    EXPECT_EQ(view->clock(1), nullptr);
}

TEST_F(GoOnlineFixture, AKomiThatIsNoNumberKeepsTheLastReadingAndReloadsOncePerRevision)
{
    // A valid state comes first, so there is a reading with a stone on the centre for the view to
    // fall back on.
    open(goRoom({{"board", goBoard({{roomAt(4, 4), 'b'}})}, {"turn", 1}}));
    f.next(goRoom({{"scores", {{"komi", "lots"}}}}));
    EXPECT_TRUE(view->unavailable());
    EXPECT_EQ(view->reading().board()[std::size_t(roomAt(4, 4))], kGoBlack);
    EXPECT_EQ(view->statusStrip()->shownText(), gameText(nullptr, QStringLiteral("game_unavailable")));
    EXPECT_EQ(f.reloads, 1);
    // The same malformed state under the same revision number. A second reload here would let a
    // room that stays malformed be asked for again and again.
    f.update(goRoom({{"scores", {{"komi", "lots"}}}}), f.current().revision);
    EXPECT_EQ(f.reloads, 1) << "the same revision again";
    // A new revision may have been put right, so it earns one more reload although this one is
    // malformed too.
    f.next(goRoom({{"scores", {{"komi", "more"}}}}));
    EXPECT_EQ(f.reloads, 2);
    f.next(goRoom({{"board", goBoard({{roomAt(4, 4), 'b'}})}, {"turn", 1}}));
    EXPECT_FALSE(view->unavailable());
    // First use: an empty board of the room's size.
    open(goRoom({{"scores", {{"komi", true}}}}));
    // There is no earlier reading to keep, so the view shows 9 * 9 = 81 points from the room's
    // board size.
    EXPECT_TRUE(view->unavailable());
    EXPECT_EQ(view->reading().board().size(), 81u);
}

} // namespace
