// The chess online view over the contract fixture: moves by mouse and keys as action maps, the room states
// it reads, refusals, the result sheet, cues, clocks, the banner and the buttons.
#include "games/chess/chess_online_view.h"

#include "games/chess/chess_board.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_server_view.h"
#include "games/chess/chess_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_clock_view.h"
#include "games/shell/game_texts.h"
#include "games/shell/game_line_text.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_navigator.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::chess;
using namespace std::chrono_literals;
using Answer = kavo::test::OnlineContractFixture::Answer;

namespace {

// A 64-cell board from rank 8 down: every text of the map on its square, the rest empty.
Json boardOf(std::initializer_list<std::pair<const char*, const char*>> pieces, std::size_t cells = 64)
{
    Json board = Json::array();
    for (std::size_t i = 0; i < cells; ++i) board.push_back(nullptr);
    for (const auto& [square, piece] : pieces) {
        const Square sq = parseSquare(square);
        // Square counts ranks upwards from rank 1, the room's list runs downwards from rank 8. e4
        // has rank 3 and file 4, so its index is (7 - 3) * 8 + 4 = 36; a8 is 0 and h1 is 63.
        const std::size_t index = std::size_t((7 - rankOf(sq)) * 8 + fileOf(sq));
        // A shorter list, such as the 63 cells used for a malformed board, simply loses the pieces
        // that fall past its end.
        if (index < cells) board[index] = piece;
    }
    return board;
}

// A running game with white on seat 0 and no moves yet. Entries in extra replace the defaults of
// the same name.
Json playingRoom(Json extra = Json::object())
{
    Json room{{"family", "chess"}, {"status", "playing"}, {"white_seat", 0}, {"turn", 0}, {"moves", Json::array()}, {"v", 1}};
    // A null in extra is stored as null and does not remove the key. Tests use this to switch off
    // "moves" or "v"; a state that must lack a key is written out as its own Json instead.
    for (const auto& [key, value] : extra.items()) room[key] = value;
    return room;
}

// Each test opens a room, feeds it server states with next, and reads back what the view sent
// (f.actions), played (f.cues) and shows. The view pointer is null until open is called and is
// replaced by each later call, so the helpers that use it need an open room.
class ChessOnlineViewTest : public ::testing::Test {
protected:
    // Registers the view before a room is opened, and hands it the driver's own feedback, store
    // and clock, which lets the tests read the cues and step through time.
    ChessOnlineViewTest() { registerChessOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    // Seat 0 is the local player unless told otherwise; -1 opens the room as a spectator.
    ChessOnlineView* open(Json room, int seat = 0)
    {
        view = f.open<ChessOnlineView>(QStringLiteral("chess"), f.contract(std::move(room), 1, seat));
        return view;
    }
    void next(Json room) { f.next(std::move(room)); }
    // The rectangle is asked of the board, so tests name squares and hold no pixel positions.
    QPoint centre(const char* name) const { return view->board()->squareRect(parseSquare(name)).center().toPoint(); }
    void tap(const char* name)
    {
        QTest::mouseClick(view->board(), Qt::LeftButton, {}, centre(name));
        f.driver.flush();
    }
    // Picks the piece up (its own cue), then moves it.
    void moveBy(const char* from, const char* to)
    {
        tap(from);
        // Leaves just the cues of the second tap in the list, so a test can compare them exactly.
        f.clearCues();
        tap(to);
    }
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return f.driver.find<T>(name);
    }
    // Counts instead of finding, which tells a sheet shown twice from one shown once.
    int sheets(const char* name) { return int(f.driver.window().findChildren<QWidget*>(QString::fromLatin1(name)).size()); }

    test::OnlineContractFixture f;
    ChessOnlineView* view = nullptr;
};

TEST_F(ChessOnlineViewTest, MovesByMouseAndKeysBecomeTheActionMapsAndTheEchoPlaysNothing)
{
    open(playingRoom());
    moveBy("e2", "e4");
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "move"}, {"from", "e2"}, {"to", "e4"}}));
    // The shown position already has the pawn on e4 although no new room state has come in; the
    // move is displayed ahead of the server's answer.
    EXPECT_EQ(view->shownPosition().pieceAt(parseSquare("e4")), makePiece(kWhite, kPawn));
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::move});
    // The server's answer carries the move: the board shows its position, no second cue.
    next(playingRoom({{"moves", {"e4"}}, {"turn", 1}}));
    // The server's list now holds the move, so the pending one is gone and the board's own
    // position must have the pawn.
    EXPECT_FALSE(view->pendingMove());
    EXPECT_EQ(view->board()->position().pieceAt(parseSquare("e4")), makePiece(kWhite, kPawn));
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::move});
    // The opponent's move: its cue, then the turn at half volume.
    f.clearCues();
    next(playingRoom({{"moves", {"e4", "d5"}}}));
    const std::vector<std::pair<GameCue, double>> opponent{{GameCue::move, 1.0}, {GameCue::turn, 0.5}};
    EXPECT_EQ(f.cues(), opponent);

    // A promotion by the keys: the picker's second choice is the knight.
    next(playingRoom({{"moves", nullptr}, {"board", boardOf({{"a7", "wp"}, {"e1", "wk"}, {"h8", "bk"}})}}));
    ChessBoardView* board = view->board();
    board->setFocus(Qt::TabFocusReason);
    const Square cursor = board->cursorSquare();
    // The cursor is moved in columns and rows counted from the top left: a7 has file 0 and rank 6,
    // so it is at (0, 7 - 6) = (0, 1), and a8 is at (0, 0).
    f.driver.moveCursor(board, QPoint(fileOf(cursor), 7 - rankOf(cursor)), QPoint(0, 1));
    f.driver.press(board, Qt::Key_Return);
    f.driver.moveCursor(board, QPoint(0, 1), QPoint(0, 0));
    f.driver.press(board, Qt::Key_Return);
    // The return key on a8 opens the picker and sends nothing yet; the action count goes to 2
    // after a piece is chosen.
    ASSERT_EQ(board->promotionChoices().size(), 4u);
    f.driver.press(board, Qt::Key_Down);
    f.driver.press(board, Qt::Key_Return);
    ASSERT_EQ(f.actions.size(), 2u);
    // Unlike the e4 move, the map carries a promotion letter, the same lower-case letter as in
    // UCI.
    EXPECT_EQ(f.actions[1], (Json{{"type", "move"}, {"from", "a7"}, {"to", "a8"}, {"promotion", "n"}}));
}

TEST(ChessRoomReadingTest, TheRoomStatesGiveTheirPositions)
{
    const Json homes = boardOf({{"e1", "wk"}, {"a1", "wr"}, {"h1", "wr"}, {"e8", "bk"}, {"a8", "br"}, {"h8", "br"}, {"d4", "wp"}});
    const Json noRookH1 = boardOf({{"e1", "wk"}, {"a1", "wr"}, {"e8", "bk"}, {"a8", "br"}, {"h8", "br"}});
    const std::string start(kChessStartFen);
    struct Case {
        const char* what;
        Json state;
        std::string fen;
    };
    // The sources are tried in order: a move list that parses to its end, then the board, then the
    // starting position. An empty list counts as a valid one and beats the board. A board gives
    // castling rights wherever king and rook stand on their home squares, so dropping the h1 rook
    // turns KQkq into Qkq. A board with the wrong number of cells, a missing king or an unreadable
    // cell is given up as a whole.
    const Case cases[] = {
        {"empty moves over another board", {{"moves", Json::array()}, {"board", homes}}, start},
        {"an entry that does not parse falls back to the board", {{"moves", {"e4", "Qh9"}}, {"board", homes}, {"turn", 1}},
         "r3k2r/8/8/8/3P4/8/8/R3K2R b KQkq - 0 1"},
        {"all four castling rights, black to move", {{"board", homes}, {"turn", 1}, {"white_seat", 0}},
         "r3k2r/8/8/8/3P4/8/8/R3K2R b KQkq - 0 1"},
        {"no rook on h1, no white king side", {{"board", noRookH1}}, "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1"},
        {"63 cells", {{"board", boardOf({{"e1", "wk"}, {"e8", "bk"}}, 63)}}, start},
        {"no black king", {{"board", boardOf({{"e1", "wk"}, {"e5", "wq"}})}}, start},
        {"a cell of one letter", {{"board", boardOf({{"e1", "wk"}, {"e8", "bk"}, {"d4", "w"}})}}, start},
        {"a white seat of 5 reads as 0", {{"board", noRookH1}, {"turn", 0}, {"white_seat", 5}}, "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1"},
        {"wrongly typed turn and seat", {{"board", noRookH1}, {"turn", "one"}, {"white_seat", {1}}}, "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1"},
        {"no moves, no board", Json::object(), start},
    };
    for (const Case& c : cases) EXPECT_EQ(fen(chessPositionFromView(c.state)), c.fen) << c.what;

    // Black's king walks from e8 to g6, which leaves e8 empty, so the pawn promotes there without
    // a capture.
    const Json toQueen = {"d4", "e5", "dxe5", "Ke7", "e6", "Kf6", "e7", "Kg6", "e8=Q"};
    const Json e7e8 = {{"from", "e7"}, {"to", "e8"}};
    // The room's "last" names two squares and no promotion, so this is the most that can be known
    // without the move list.
    const Move plain = packMove(parseSquare("e7"), parseSquare("e8"));
    struct Last {
        const char* what;
        Json state;
        std::optional<Move> move;
    };
    ChessPosition beforeQueen;
    // Plays the first eight of the nine moves and stops before e8=Q, because SAN has to be parsed
    // in the position where the move is made.
    for (std::size_t i = 0; i + 1 < toQueen.size(); ++i) beforeQueen.makeMove(*parseSan(beforeQueen, toQueen[i].get<std::string>()));
    const Move queen = *parseSan(beforeQueen, "e8=Q");
    // The squares in "last" are replaced by the full move when the list can be replayed and ends
    // in it. A list that does not parse leaves the plain squares, and a square that does not exist
    // gives no move at all.
    const Last lasts[] = {
        {"refined by the moves to e8=Q", {{"moves", toQueen}, {"last", e7e8}}, queen},
        {"without moves the plain squares", {{"last", e7e8}}, plain},
        {"an unparsable entry keeps the squares", {{"moves", {"e4", "Qh9"}}, {"last", e7e8}}, plain},
        {"z9 gives none", {{"moves", toQueen}, {"last", {{"from", "z9"}, {"to", "e8"}}}}, std::nullopt},
        {"a last that is no map", {{"last", "e7e8"}}, std::nullopt},
    };
    for (const Last& c : lasts) EXPECT_EQ(chessLastMoveOf(c.state), c.move) << c.what;
    EXPECT_EQ(movePromotion(queen), kQueen);
}

TEST_F(ChessOnlineViewTest, ARefusalRestoresTheServersBoardOnlyWhileTheMoveIsStillPending)
{
    // newerStateFirst decides whether a server state that already contains e4 overtakes the
    // refusal.
    struct Case {
        Answer answer;
        bool newerStateFirst;
        std::vector<GameCue> cuesAfterAnswer;
    };
    const Case cases[] = {
        {Answer::refuse, false, {GameCue::illegal}},
        {Answer::raise, false, {GameCue::illegal}},
        {Answer::refuse, true, {}},
    };
    for (const Case& c : cases) {
        open(playingRoom());
        f.answers = {c.answer};
        // Holds the answer back until release, so that the pending state in between can be
        // examined.
        f.hold();
        moveBy("e2", "e4");
        ASSERT_TRUE(view->pendingMove());
        EXPECT_TRUE(view->busy());
        EXPECT_FALSE(view->mayMove());
        // With e4 and e5 in the server's list the move has been accepted, so the late refusal must
        // neither play the illegal cue nor take the pawn back.
        if (c.newerStateFirst) next(playingRoom({{"moves", {"e4", "e5"}}}));
        // Clears the cues of the move and of the newer state, so what follows comes from the
        // answer alone.
        f.clearCues();
        f.release();
        EXPECT_EQ(f.cueNames(), c.cuesAfterAnswer);
        EXPECT_FALSE(view->busy());
        EXPECT_FALSE(view->pendingMove());
        const bool moved = view->board()->position().pieceAt(parseSquare("e4")) == makePiece(kWhite, kPawn);
        // The pawn is on e4 just in the case where the newer state put it there; otherwise the
        // board is back at the start.
        EXPECT_EQ(moved, c.newerStateFirst);
        (void)f.driver.navigator().pop();
        // Lets the closed room go before the loop opens the next one in the same window.
        f.driver.settle(50ms);
        f.actions.clear();
    }
}

TEST_F(ChessOnlineViewTest, TheResultSheetComesOnce450MsAfterTheGameEndsAndNotForAFinishedOrResumedGame)
{
    // The game is over when the room opens, so there is no change from playing to finished and no
    // sheet, even after a full second.
    open(playingRoom({{"status", "white_won"}, {"winner", 0}, {"reason", "resign"}}));
    f.driver.settle(1000ms);
    EXPECT_EQ(sheets("game-result"), 0);
    (void)f.driver.navigator().pop();
    f.driver.settle(50ms);

    open(playingRoom({{"moves", {"e4"}}, {"turn", 1}}));
    next(playingRoom({{"status", "white_won"}, {"winner", 0}, {"reason", "resign"}, {"moves", {"e4"}}}));
    // 432 ms is just short of the 450 ms delay, and 32 ms more makes 464 ms, just past it.
    f.driver.settle(432ms);
    EXPECT_EQ(sheets("game-result"), 0);
    f.driver.settle(32ms);
    EXPECT_EQ(sheets("game-result"), 1);
    EXPECT_EQ(f.cueNames().back(), GameCue::win);
    // A later state of the same finished game schedules nothing more.
    next(playingRoom({{"status", "white_won"}, {"winner", 0}, {"reason", "resign"}, {"moves", {"e4"}}, {"rematch", {false, true}}}));
    f.driver.settle(1000ms);
    EXPECT_EQ(sheets("game-result"), 1);
    f.driver.click(find<QPushButton>(QStringLiteral("game-result-primary")));
    f.driver.settle(400ms);
    EXPECT_EQ(f.actions.back(), (Json{{"type", "rematch"}}));

    // Playing again within the 450 ms: no sheet.
    next(playingRoom());
    next(playingRoom({{"status", "draw"}, {"reason", "agreement"}}));
    f.driver.settle(200ms);
    // The game resumes 200 ms after the draw, so the sheet still waiting must be dropped.
    next(playingRoom({{"moves", {"d4"}}, {"turn", 1}}));
    f.driver.settle(1000ms);
    EXPECT_EQ(sheets("game-result"), 0);
}

TEST_F(ChessOnlineViewTest, ADrawOfferByTheOpponentCuesOnceAndItsBannerAnswersIt)
{
    open(playingRoom());
    f.clearCues();
    next(playingRoom({{"draw_offer", 1}}));
    const std::vector<std::pair<GameCue, double>> once{{GameCue::turn, 1.0}};
    EXPECT_EQ(f.cues(), once);
    // A new state that repeats the same offer, here with a changed clock, must not cue again: the
    // cue belongs to the change, not to the value.
    next(playingRoom({{"draw_offer", 1}, {"clock", {{"left", {1000, 1000}}}}}));
    EXPECT_EQ(f.cues(), once);
    auto* banner = find<BoardRoomBanner>(QStringLiteral("chess-banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->message(), gameText(view, QStringLiteral("opp_offers_draw")));
    auto* accept = find<QPushButton>(QStringLiteral("chess-draw-accept"));
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->accessibleName(), gameText(view, QStringLiteral("accept")));
    EXPECT_TRUE(accept->focusPolicy() & Qt::TabFocus);
    f.driver.click(accept);
    EXPECT_EQ(f.actions.back(), (Json{{"type", "draw_accept"}}));
    // An own offer plays nothing.
    f.clearCues();
    // The number is the seat that offers. Seat 0 is the local player, who gets no banner to answer
    // and cannot offer a second time.
    next(playingRoom({{"draw_offer", 0}}));
    EXPECT_TRUE(f.cues().empty());
    EXPECT_EQ(find<QWidget>(QStringLiteral("chess-banner")), nullptr);
    EXPECT_FALSE(find<GameActionButton>(QStringLiteral("chess-draw"))->isEnabled());
    // A dropped connection shows only that.
    f.setLive(false);
    EXPECT_EQ(find<BoardRoomBanner>(QStringLiteral("chess-banner"))->message(), gameText(view, QStringLiteral("reconnecting")));
}

TEST_F(ChessOnlineViewTest, AClockCountsDownFromTheArrivalAndReloadsAtZeroAndAPendingMoveStopsBoth)
{
    // The second entry of "left" is black's, with 3000 ms, and it is the one running.
    open(playingRoom({{"moves", {"e4"}}, {"turn", 1}, {"clock", {{"left", {60000, 3000}}, {"running", 1}}}}));
    GameClockView* black = view->clock(kBlack);
    ASSERT_NE(black, nullptr);
    EXPECT_TRUE(black->state().running);
    EXPECT_FALSE(view->clock(kWhite)->state().running);
    f.driver.settle(1000ms);
    // The view counts down by itself between states: 3000 - 1000 leaves 2000 ms, with 40 ms
    // allowed for the tick.
    EXPECT_NEAR(double(black->left()), 2000.0, 40.0);
    EXPECT_EQ(f.reloads, 0);
    // Brings the total to 3100 ms, past black's 3000. The clock stays at 0 instead of going
    // negative, and the room is reloaded once to learn the result.
    f.driver.settle(2100ms);
    EXPECT_EQ(black->left(), 0);
    EXPECT_EQ(f.reloads, 1);

    next(playingRoom({{"moves", {"e4", "e5"}}, {"clock", {{"left", {60000, 3000}}, {"running", 0}}}}));
    EXPECT_TRUE(view->clock(kWhite)->state().running);
    f.hold();
    moveBy("d2", "d4");
    // White has moved but the server has not answered, so neither side's time can be shown as
    // running.
    EXPECT_FALSE(view->clock(kWhite)->state().running);
    EXPECT_FALSE(view->clock(kBlack)->state().running);
    f.release();

    // Wrongly typed entries show no clock; a white seat of 5 reads as 0.
    next(playingRoom({{"white_seat", 5}, {"clock", {{"left", {"soon", 3000.7}}, {"running", "x"}}}, {"winner", "x"},
                      {"draw_offer", "x"}, {"last", 3}}));
    EXPECT_EQ(view->clock(kWhite), nullptr);
    ASSERT_NE(view->clock(kBlack), nullptr);
    // A fractional time is cut to whole milliseconds: 3000.7 becomes 3000.
    EXPECT_EQ(view->clock(kBlack)->state().remainingMillis, 3000);
    EXPECT_EQ(view->bar(kWhite)->nameText()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(view->bar(kBlack)->nameText()->text(), QStringLiteral("Bob"));
}

TEST_F(ChessOnlineViewTest, WithoutAVersionTheDrawAndRematchButtonsAreOffButTheSheetStillOffersRematch)
{
    // The null replaces the default version. Draw needs a version and goes off; resigning and
    // flipping do not.
    open(playingRoom({{"v", nullptr}, {"moves", {"e4"}}, {"turn", 1}}));
    EXPECT_FALSE(find<GameActionButton>(QStringLiteral("chess-draw"))->isEnabled());
    EXPECT_TRUE(find<GameActionButton>(QStringLiteral("chess-resign"))->isEnabled());
    EXPECT_TRUE(find<GameActionButton>(QStringLiteral("chess-flip"))->isEnabled());
    // Written without playingRoom so that "v" is absent here, not null.
    next(Json{{"status", "black_won"}, {"winner", 1}, {"moves", {"e4"}}});
    EXPECT_FALSE(find<GameActionButton>(QStringLiteral("chess-rematch"))->isEnabled());
    f.driver.settle(500ms);
    EXPECT_EQ(f.cueNames().back(), GameCue::lose);
    f.driver.click(find<QPushButton>(QStringLiteral("game-result-primary")));
    f.driver.settle(400ms);
    EXPECT_EQ(f.actions.back(), (Json{{"type", "rematch"}}));
}

TEST_F(ChessOnlineViewTest, TheReasonLineKnowsItsWordsAndSaysNothingForAnUnknownOne)
{
    open(playingRoom());
    const QString lost = gameText(view, QStringLiteral("you_lost"));
    struct Case {
        Json reason;
        const char* status;
        QString line;
    };
    const Case cases[] = {
        {"timeout", "black_won", lost + QStringLiteral(" · ") + gameText(view, QStringLiteral("reason_timeout"))},
        {"perpetual_check", "black_won", lost + QStringLiteral(" · ") + gameText(view, QStringLiteral("reason_perpetual"))},
        {nullptr, "black_won", lost + QStringLiteral(" · ") + gameText(view, QStringLiteral("reason_checkmate"))},
        {nullptr, "draw", gameText(view, QStringLiteral("draw")) + QStringLiteral(" · ") + gameText(view, QStringLiteral("draw"))},
        {"meteor", "black_won", lost},
        {"meteor", "draw", gameText(view, QStringLiteral("draw"))},
    };
    // One view goes through the states in turn, so each line must come from the new state with
    // nothing kept from the one before.
    for (const Case& c : cases) {
        // The winner stays 1 even for the draws, which shows that the status decides the first
        // half of the line. A null reason reads as checkmate after a win and as a draw after a
        // draw, while an unknown word adds nothing.
        next(Json{{"status", c.status}, {"winner", 1}, {"reason", c.reason}});
        EXPECT_EQ(view->statusLine(), c.line) << c.reason.dump();
    }
}

TEST_F(ChessOnlineViewTest, ASpectatorSeesSeatZeroAtTheBottomMayOnlyFlipAndGetsTheSpectatorsSheet)
{
    open(playingRoom({{"white_seat", 1}}), -1);
    EXPECT_TRUE(view->spectator());
    EXPECT_EQ(view->orientation(), kBlack); // seat 0 plays black here
    ASSERT_NE(find<GameSpectatorBar>(QStringLiteral("chess-spectator-bar")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("chess-actions")), nullptr);
    EXPECT_EQ(view->bar(kWhite)->nameText()->text(), QStringLiteral("Bob"));
    // With an empty move list white is to move, and white is seat 1 here, so the line names Bob.
    EXPECT_EQ(view->statusLine(), chessTexts().text(view, QStringLiteral("seat_to_move"), {GameTextArg(QStringLiteral("name"), QStringLiteral("Bob"))}));
    tap("e2");
    EXPECT_FALSE(view->board()->selected());
    find<QAbstractButton>(QStringLiteral("chess-flip"))->click();
    EXPECT_EQ(view->orientation(), kWhite);
    // No number in "winner": the draw outcome.
    next(Json{{"status", "over"}, {"white_seat", 1}, {"winner", nullptr}, {"moves", Json::array()}});
    f.driver.settle(500ms);
    EXPECT_EQ(sheets("spectator-result"), 1);
    EXPECT_EQ(view->outcomeText(), gameText(view, QStringLiteral("draw")));
    EXPECT_TRUE(f.actions.empty());
}

} // namespace
