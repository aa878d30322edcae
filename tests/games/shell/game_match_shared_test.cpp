// The pieces of pages played against the computer: the record, the computer's turn, the keyboard cursor,
// the board's refusals, the move strip and the page layout.
#include "games/shell/board_key_cursor.h"
#include "games/shell/board_rejections.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_ai_choice.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_side_panel.h"
#include "games/shell/game_move_strip.h"
#include "games/shell/local_match_turn.h"
#include "verad/verad_color.h"
#include "platform/preferences.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/support/gate.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace kavo;
using namespace std::chrono_literals;

namespace {

TEST(GameAiRecordTest, ReadsZerosForAnythingButTheRightCountsAndAddsByReadingFirst)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("p.json")));
    // The record opens the store through the callback on use, and the last argument is how many
    // counts it keeps under the key.
    const GameAiRecord record([&]() -> Preferences& { return preferences; }, QStringLiteral("games.go.ai.9.2"), 2);
    EXPECT_EQ(record.get(), (std::vector<int>{0, 0}));
    // One count too few, one too many, and one that is not a number. Each makes the whole list
    // read as zeros, so the valid "1" is not kept either.
    for (const QStringList& bad : {QStringList{"1"}, QStringList{"1", "2", "3"}, QStringList{"1", "two"}}) {
        preferences.setStringList(record.key(), bad);
        EXPECT_EQ(record.get(), (std::vector<int>{0, 0}));
    }
    // The store still holds the bad list "1", "two". It is read as 0, 0, so adding to index 1
    // writes 0, 1 and replaces the bad list with a good one.
    record.add(1);
    EXPECT_EQ(preferences.getStringList(record.key()), (QStringList{"0", "1"}));
    record.add(0);
    record.add(1);
    EXPECT_EQ(record.get(), (std::vector<int>{1, 2}));
    // A failing store reads as zeros and loses the update silently.
    const GameAiRecord broken([]() -> Preferences& { throw std::runtime_error("no store"); }, QStringLiteral("k"), 3);
    EXPECT_EQ(broken.get(), (std::vector<int>{0, 0, 0}));
    // Returning normally is the whole check: an exception that escaped add() would fail the test.
    broken.add(0);
}

TEST(GameAiChoiceTest, TheUserPlaysSecondOnTheSecondSideOrWhenTheCoinSaysNotFirst)
{
    // One side setting with the coin's answer and whether the user then moves second. Unknown and
    // empty sides count as playing first.
    struct Case {
        const char* side;
        std::optional<bool> coin; // none: a coin that must not be asked
        bool second;
    };
    for (const Case& c : {Case{"white", std::nullopt, true}, Case{"black", std::nullopt, false}, Case{"", std::nullopt, false},
                          Case{"blue", std::nullopt, false}, Case{"random", true, false}, Case{"random", false, true}}) {
        int asked = 0;
        const std::function<bool()> coin = [&] {
            ++asked;
            // When the coin must not be asked, this answer is only a filler, and the count below
            // is what catches the call. A true coin means the user goes first, so the expected
            // result is its opposite.
            return c.coin.value_or(true);
        };
        EXPECT_EQ(gameAiPlaysSecond(QString::fromLatin1(c.side), QLatin1String("white"), coin), c.second) << c.side;
        EXPECT_EQ(asked, c.coin ? 1 : 0) << c.side;
    }
}

TEST(GameAiChoiceTest, AStoredLevelIsClampedIntoTheGamesOwnRange)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("p.json")));
    const GameAiRecord::StoreOpener store = [&]() -> Preferences& { return preferences; };
    GameAiDescription game;
    game.prefix = QStringLiteral("test");
    game.defaultLevel = 2;
    game.sides = {{QStringLiteral("first"), {}, {}}, {QStringLiteral("random"), {}, {}}};
    // Nothing is stored yet, so the level is the game's default and the side is the first in its
    // list.
    EXPECT_EQ(readGameAiChoice(store, game).level, 2);
    EXPECT_EQ(readGameAiChoice(store, game).side, QStringLiteral("first"));
    struct Case {
        GameAiLevelRange levels;
        int stored;
        int read;
    };
    // The limit is applied on reading and follows the game's own range: 8 in 1..6 reads as 6, 0 in
    // 1..4 as 1, and 5 in 1..6 stays 5. A level stored under a wider range therefore still gives
    // one the game has.
    for (const Case& c : {Case{{1, 6}, 8, 6}, Case{{1, 6}, 7, 6}, Case{{1, 4}, 5, 4}, Case{{1, 4}, 0, 1}, Case{{1, 8}, 9, 8},
                          Case{{1, 8}, -3, 1}, Case{{1, 6}, 5, 5}}) {
        game.levels = c.levels;
        preferences.setInt(QStringLiteral("games.test.ai_level"), c.stored);
        EXPECT_EQ(readGameAiChoice(store, game).level, c.read) << c.stored << " in 1.." << c.levels.last;
    }
}

QCoro::Task<std::optional<int>> answer(std::optional<int> value, test::Gate* gate, bool fail)
{
    if (gate != nullptr) co_await gate->wait();
    if (fail) throw std::runtime_error("failed");
    co_return value;
}

// Where a coroutine leaves its result for the test to look at. The value must be default
// constructible, because it exists before the result does.
template <typename T>
struct Held {
    bool done = false;
    T value{};
};

// Awaits the task and stores its result. The task and the shared slot are taken by value, so the
// coroutine's frame keeps both alive while it is suspended. done is set last, so a true done means
// the value is there, and it stays false if the task throws.
QCoro::Task<void> hold(QCoro::Task<LocalTurnResult<int>> task, std::shared_ptr<Held<LocalTurnResult<int>>> out)
{
    out->value = co_await std::move(task);
    out->done = true;
}

// The fixture holds what a turn depends on: the virtual clock, the 450 ms floor, the owner's life
// and the generation that marks older turns as stale. Tests start a turn with take(), then move
// the clock, open a gate, advance the generation or end the life, and read the outcome from the
// slot.
class LocalMatchTurnTest : public ::testing::Test {
protected:
    std::shared_ptr<Held<LocalTurnResult<int>>> take(LocalTurnRequest<int> request)
    {
        auto out = std::make_shared<Held<LocalTurnResult<int>>>();
        // The returned task is dropped on purpose: a QCoro task starts at once and goes on running
        // without its handle, so the test can drive the clock meanwhile.
        hold(turn.take(life, generation, std::move(request)), out);
        return out;
    }
    test::VirtualClock clock;
    LocalMatchTurn turn{clock, 450ms};
    LifeGuard life;
    Generation generation;
};

TEST_F(LocalMatchTurnTest, AnAnswerLandsAfterTheFloorAndAStaleOneIsDropped)
{
    LocalTurnRequest<int> request;
    request.ask = [] { return answer(7, nullptr, false); };
    auto held = take(request);
    // Taking a turn claims a new generation by itself, which is how a newer turn makes an older
    // one stale.
    EXPECT_EQ(generation.current(), 1u);
    // The answer is ready at once, so the wait up to 450 ms is the floor alone.
    clock.advance(449ms);
    EXPECT_FALSE(held->done);
    clock.advance(1ms);
    ASSERT_TRUE(held->done);
    EXPECT_EQ(held->value.outcome, LocalTurnOutcome::answered);
    EXPECT_EQ(held->value.reply, 7);

    test::Gate gate;
    request.ask = [&gate] { return answer(8, &gate, false); };
    auto stale = take(request);
    // The generation moves on while the answer is still held at the gate. After that both the gate
    // and the floor are passed, so stale is the only reason left for losing the 8. The turn still
    // completes, so its caller is not left waiting.
    generation.advance();
    gate.open();
    clock.advance(1s);
    ASSERT_TRUE(stale->done);
    EXPECT_EQ(stale->value.outcome, LocalTurnOutcome::stale);
}

TEST_F(LocalMatchTurnTest, AnUnusableOrFailedAnswerIsRetriedAsAllowedThenFallsBack)
{
    int asked = 0;
    LocalTurnRequest<int> request;
    // The first request gives no answer and the second gives 5, which the single retry allows.
    request.ask = [&asked] { return answer(++asked == 1 ? std::optional<int>() : 5, nullptr, false); };
    request.usable = [](const int& value) { return value != 0; };
    request.retries = 1;
    auto second = take(request);
    // One 450 ms step is enough for both requests, so a retry does not add a second floor.
    clock.advance(450ms);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(second->value.reply, 5);

    // With no retries left, a thrown error becomes the fallback outcome instead of reaching the
    // caller.
    request.ask = [] { return answer(1, nullptr, true); };
    request.retries = 0;
    auto failed = take(request);
    clock.advance(450ms);
    ASSERT_TRUE(failed->done);
    EXPECT_EQ(failed->value.outcome, LocalTurnOutcome::fallback);

    // The owner went away during the wait: stale, and nothing of it is asked.
    bool checked = false;
    request.ask = [] { return answer(3, nullptr, false); };
    request.usable = [&checked](const int&) { return checked = true; };
    auto gone = take(request);
    // The answer is already there, but the floor has not passed, so the life ends in the middle of
    // the wait and the result must be stale.
    life.end();
    clock.advance(450ms);
    EXPECT_EQ(gone->value.outcome, LocalTurnOutcome::stale);
}

// Waits before it either throws or answers, so the test can look at the gate's busy state while
// the action is in flight.
QCoro::Task<bool> gatedAnswer(test::Gate* gate, bool accepted, bool fail)
{
    co_await gate->wait();
    if (fail) throw std::runtime_error("refused");
    co_return accepted;
}

// Does for a plain bool what hold() does for a turn's result.
QCoro::Task<void> holdAct(QCoro::Task<bool> task, std::shared_ptr<Held<bool>> out)
{
    out->value = co_await std::move(task);
    out->done = true;
}

TEST(GameActionGateTest, OneActionAtATimeAThrownOneIsRefusedAndAGoneOwnerIsNotTouched)
{
    int changes = 0;
    test::Gate gate;
    // Held by pointer so that the test can destroy the gate while an action is still running.
    auto owner = std::make_unique<GameActionGate>([&changes] { ++changes; });
    const GameActionGate::Send send = [&gate](Json) { return gatedAnswer(&gate, true, false); };
    auto first = std::make_shared<Held<bool>>();
    holdAct(owner->act(send, Json{{"type", "bid"}}), first);
    // The action is in flight as soon as act() returns, and its start has already sent one change
    // notice.
    EXPECT_TRUE(owner->busy());
    EXPECT_EQ(changes, 1);
    // A second seat's action while the first is in flight is not sent.
    auto second = std::make_shared<Held<bool>>();
    holdAct(owner->act(send, Json{{"type", "pass"}}), second);
    // The refusal completes without waiting for the first action. It also sends no notice: the
    // count of 2 further down is the start and the end of the first action alone.
    ASSERT_TRUE(second->done);
    EXPECT_FALSE(second->value);
    gate.open();
    ASSERT_TRUE(first->done);
    EXPECT_TRUE(first->value);
    EXPECT_FALSE(owner->busy());
    EXPECT_EQ(changes, 2);

    test::Gate failing;
    auto thrown = std::make_shared<Held<bool>>();
    // The sender throws after the wait. The caller gets false, and busy must be cleared on this
    // path too, or every later action would be refused.
    holdAct(owner->act([&failing](Json) { return gatedAnswer(&failing, true, true); }, Json{{"type", "play"}}), thrown);
    failing.open();
    ASSERT_TRUE(thrown->done);
    EXPECT_FALSE(thrown->value);
    EXPECT_FALSE(owner->busy());

    auto none = std::make_shared<Held<bool>>();
    // An empty sender is refused at once, not called.
    holdAct(owner->act({}, Json{{"type", "play"}}), none);
    EXPECT_TRUE(none->done);
    EXPECT_FALSE(none->value);

    test::Gate late;
    auto orphan = std::make_shared<Held<bool>>();
    holdAct(owner->act([&late](Json) { return gatedAnswer(&late, true, false); }, Json{{"type", "bid"}}), orphan);
    // Taken after the action has started, so its start notice is already counted and any further
    // one would come from the gate that is gone.
    const int before = changes;
    owner.reset();
    late.open();
    ASSERT_TRUE(orphan->done);
    // The sender accepted, so its answer still reaches the caller although the owner was
    // destroyed. Only the change callback is skipped.
    EXPECT_TRUE(orphan->value);
    EXPECT_EQ(changes, before);
}

TEST(GameResultOnceTest, TheSheetIsScheduledOncePerEndAndAgainAfterAGameInPlay)
{
    test::VirtualClock clock;
    int shown = 0;
    GameResultOnce result(clock, 450ms, [&shown] { ++shown; });
    // A game in play is seen first, so the next call is a real change to finished and starts the
    // 450 ms wait.
    result.observe(false);
    result.observe(true);
    EXPECT_TRUE(result.scheduled());
    clock.advance(449ms);
    EXPECT_EQ(shown, 0);
    clock.advance(1ms);
    EXPECT_EQ(shown, 1);
    // Later snapshots of the same end schedule nothing.
    result.observe(true);
    clock.advance(1s);
    EXPECT_EQ(shown, 1);
    // A rematch in play, then its end.
    result.observe(false);
    // Seeing a game in play again rearms the object, which is what lets the rematch show its own
    // sheet.
    EXPECT_FALSE(result.scheduled());
    result.observe(true);
    clock.advance(450ms);
    EXPECT_EQ(shown, 2);
    // A table opened on a finished game stays quiet; a new game drops a pending sheet.
    GameResultOnce opened(clock, 450ms, [&shown] { ++shown; });
    // The first finished state is taken as already shown. After reset() the next one is scheduled,
    // and the second reset() cancels it before its 450 ms are over, so the count stays at 2.
    opened.markShown();
    opened.observe(true);
    opened.reset();
    opened.observe(true);
    opened.reset();
    clock.advance(1s);
    EXPECT_EQ(shown, 2);
}

TEST(BoardKeyCursorTest, ArrowsMoveWithinTheGridAndTheOtherKeysAct)
{
    // Nine columns and ten rows with the cursor in the bottom left corner, so Left and Down have
    // nowhere to go and report none, not moved.
    BoardKeyCursor cursor(9, 10, QPoint(0, 9));
    const auto key = [&](int k) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        return cursor.handle(event);
    };
    EXPECT_EQ(key(Qt::Key_Left), BoardKeyCursor::Key::none);
    EXPECT_EQ(key(Qt::Key_Down), BoardKeyCursor::Key::none);
    EXPECT_EQ(key(Qt::Key_Up), BoardKeyCursor::Key::moved);
    EXPECT_EQ(key(Qt::Key_Right), BoardKeyCursor::Key::moved);
    // Up took the row from 9 to 8, and Right took the column from 0 to 1.
    EXPECT_EQ(cursor.cell(), QPoint(1, 8));
    EXPECT_EQ(key(Qt::Key_Return), BoardKeyCursor::Key::activate);
    EXPECT_EQ(key(Qt::Key_Space), BoardKeyCursor::Key::activate);
    EXPECT_EQ(key(Qt::Key_Escape), BoardKeyCursor::Key::cancel);
    EXPECT_EQ(key(Qt::Key_A), BoardKeyCursor::Key::none);
    // A cell set from outside is clamped on each axis: column 20 to 8, the last of nine, and row
    // -3 to 0.
    cursor.setCell(QPoint(20, -3));
    EXPECT_EQ(cursor.cell(), QPoint(8, 0));
}

class GameMatchWidgetsTest : public test::GameShellTest {};

TEST_F(GameMatchWidgetsTest, TheStripNumbersEveryOtherMoveAndScrollsToItsEnd)
{
    auto* strip = new GameMoveStrip(&window);
    strip->setGeometry(0, 0, 200, GameMoveStrip::kHeight);
    strip->show();
    strip->setMoves({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7"});
    EXPECT_GT(strip->maxOffset(), 0);
    // The strip glides to its end. At 50 ms it must still be on the way, and at 110 ms it must
    // have arrived.
    advance(50);
    EXPECT_LT(strip->offset(), strip->maxOffset());
    advance(60);
    EXPECT_DOUBLE_EQ(strip->offset(), strip->maxOffset());
    EXPECT_LE(strip->chipRect(9).right(), 200);
    const QImage image = snapshot(*strip);
    // The probe is 2 px inside the left edge of the last chip at half its height, beside the text.
    // The chip's soft accent is expected as it looks laid over the surface colour, within a
    // tolerance of 12.
    EXPECT_TRUE(near(probe(image, strip->chipRect(9).topLeft() + QPointF(2, strip->chipRect(9).height() / 2)),
                     veradOver(tokens().accentSoft, tokens().surface), 12));
}

// A strip scrolled to its end fades the move its left edge cuts, instead of showing a stray piece of it
// ("-1", "8") at a hard edge.
TEST_F(GameMatchWidgetsTest, TheStripFadesTheMoveItsEdgeCuts)
{
    auto* strip = new GameMoveStrip(&window);
    strip->setGeometry(0, 0, 200, GameMoveStrip::kHeight);
    strip->show();
    // Finds the strongest ink in the leftmost 6 px, in half-pixel steps and leaving out 4 px at
    // the top and bottom. Alpha is enough to tell, for the reason given inside.
    const auto inkAtTheLeft = [&] {
        const QImage image = snapshot(*strip);
        int most = 0;
        // The strip paints no background of its own: its ink is what it covers.
        for (double x = 0; x < 6; x += 0.5)
            for (double y = 4; y < GameMoveStrip::kHeight - 4; y += 0.5) most = std::max(most, probe(image, QPointF(x, y)).alpha());
        return most;
    };
    strip->setMoves(QStringList(12, QStringLiteral("MMMMMMMM")));
    advance(200);
    // Without any scrolling no move would be cut at the left edge, and the check below would prove
    // nothing.
    ASSERT_GT(strip->offset(), 0);
    // Full ink has an alpha of 255, so staying below 90 means that the cut move is clearly faded.
    EXPECT_LT(inkAtTheLeft(), 90);
}

TEST_F(GameMatchWidgetsTest, TheStripNumbersFromWhereTheGameBeganAndInksTheFirstPlayersMoves)
{
    auto* strip = new GameMoveStrip(&window);
    strip->setGeometry(0, 0, 400, GameMoveStrip::kHeight);
    strip->show();
    // A game that began with the second player to move at move 12.
    strip->setMoves({"e5", "Nf3", "Nc6", "Bb5"}, GameMoveNumbering{12, true});
    EXPECT_EQ(strip->numberBefore(0), QStringLiteral("12…"));
    EXPECT_EQ(strip->numberBefore(1), QStringLiteral("13."));
    EXPECT_EQ(strip->numberBefore(2), QString());
    EXPECT_EQ(strip->numberBefore(3), QStringLiteral("14."));
    // Leaving out the numbering goes back to a game that starts at move 1 with the first player.
    strip->setMoves({"a", "b", "c"});
    EXPECT_EQ(strip->numberBefore(0), QStringLiteral("1."));
    EXPECT_EQ(strip->numberBefore(1), QString());
    EXPECT_EQ(strip->numberBefore(2), QStringLiteral("2."));
    // The first player's chips in their own ink, the other's in the ink, the latest in the accent.
    strip->setFirstPlayerInk([](const VeradTokens&) { return QRgb(0xFFBE2A1E); });
    strip->setMoves({"WWWW", "WWWW", "WWWW", "WWWW"});
    advance(200);
    const QImage image = snapshot(*strip);
    // Returns the darkest solid pixel of a chip, which lies in the strokes of its text. Pixels
    // with an alpha of 200 or less are skipped, because half-covered edges would give a mixed
    // colour. The wide letters leave enough solid ink to find.
    const auto darkest = [&](int index) {
        const QRectF chip = strip->chipRect(index);
        QColor best = Qt::white;
        for (double x = chip.left(); x < chip.right(); x += 0.5)
            for (double y = chip.top(); y < chip.bottom(); y += 0.5) {
                const QColor c = probe(image, QPointF(x, y));
                if (c.alpha() > 200 && c.lightness() < best.lightness()) best = c;
            }
        return best;
    };
    const QColor red = darkest(0);
    // The ink set above has red 0xBE and blue 0x1E, that is 190 and 30, so a gap of over 60 leaves
    // room for blending. The other player's ink is close to grey, with red and blue less than 40
    // apart.
    EXPECT_GT(red.red(), red.blue() + 60);
    const QColor ink = darkest(1);
    EXPECT_LT(std::abs(ink.red() - ink.blue()), 40);
    // Index 2 belongs to the first player again. Index 3 is left out because the latest move has
    // the accent ink instead.
    EXPECT_GT(darkest(2).red(), darkest(2).blue() + 60);
}

TEST_F(GameMatchWidgetsTest, TheLayoutPutsTheBoardBesideOrBetweenTheBars)
{
    GameBoardPageLayout layout({}, &window);
    auto* board = new QWidget;
    auto* upper = new QWidget;
    auto* lower = new QWidget;
    auto* actions = new QWidget;
    upper->setFixedHeight(50);
    lower->setFixedHeight(50);
    actions->setFixedHeight(60);
    layout.setBoard(board);
    layout.setPlayers(upper, lower);
    layout.setActions(actions);
    layout.show();
    layout.resize(1000, 600);
    EXPECT_TRUE(layout.isWide());
    EXPECT_EQ(board->width(), board->height());
    // In the wide layout the board is a square limited by the height: 600 less 24 in margins gives
    // 576. The side column takes the rightmost 380 px and so starts at 620.
    EXPECT_EQ(board->width(), 600 - 24);
    EXPECT_EQ(upper->mapTo(&layout, QPoint()).x(), 1000 - 380);
    layout.resize(400, 800);
    EXPECT_FALSE(layout.isWide());
    // In the narrow layout the width is the limit: 400 less 16 gives 384.
    EXPECT_EQ(board->width(), 400 - 16);
    EXPECT_LT(upper->geometry().bottom(), board->y());
    EXPECT_GT(lower->y(), board->geometry().bottom());
    // The bars and actions alone take 50 + 50 + 60 = 160 of the 300 px, leaving at most 140. The
    // result of 200 is therefore a minimum side and not the space that is left.
    EXPECT_EQ(layout.narrowBoardSide(QSize(400, 300)), 200);
    // The same two widgets can trade places, as when the board is turned, so the layout must go by
    // the latest roles and not by the order of creation.
    layout.setPlayers(lower, upper);
    EXPECT_LT(lower->geometry().bottom(), board->y());
}

// A narrow board keeps its place when one player bar grows (Chinese chess's captured pieces under a name):
// the bar grows away from the board into the room the block leaves, and the board moves only when that
// room runs out, never under a bar.
TEST_F(GameMatchWidgetsTest, ANarrowBoardKeepsItsPlaceWhenOneBarGrows)
{
    GameBoardPageShape shape = gameCompactBoardShape();
    shape.boardAspect = 109.0 / 93.0;
    GameBoardPageLayout layout(shape, &window);
    auto* top = new QWidget;
    auto* board = new QWidget;
    auto* upper = new QWidget;
    auto* lower = new QWidget;
    auto* strip = new QWidget;
    auto* actions = new QWidget;
    top->setFixedHeight(56);
    strip->setFixedHeight(34);
    actions->setFixedHeight(60);
    layout.setTopBar(top);
    layout.setBoard(board);
    layout.setPlayers(upper, lower);
    layout.setStrip(strip);
    layout.setActions(actions);
    layout.show();
    const struct {
        const char* name;
        QSize size;
    } cases[] = {{"a phone", {400, 820}}, {"a tall window", {600, 1100}}, {"a short one", {420, 640}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop below leaves the bars at other heights, so they go back to 56 before the
        // resting place of the board is taken for the next size.
        upper->setFixedHeight(56);
        lower->setFixedHeight(56);
        layout.resize(c.size);
        // The bars' heights are changed from outside, so the layout is asked to place its parts
        // now, before their geometry is read.
        layout.relayout();
        ASSERT_FALSE(layout.isWide());
        const QRect still = board->geometry();
        // One bar grown by 19 px on either side, both grown together, and the upper one grown by
        // 38.
        for (const auto& [upperHeight, lowerHeight] : {std::pair{75, 56}, std::pair{56, 75}, std::pair{75, 75}, std::pair{94, 56}}) {
            SCOPED_TRACE(std::to_string(upperHeight) + " over " + std::to_string(lowerHeight));
            upper->setFixedHeight(upperHeight);
            lower->setFixedHeight(lowerHeight);
            layout.relayout();
            // QRect::bottom() is the last row inside the rectangle, one less than y plus height,
            // so this check and the next each allow one pixel of slack around the gap.
            EXPECT_LE(upper->geometry().bottom(), board->y() - shape.gap);
            EXPECT_GE(lower->y(), board->geometry().bottom() + shape.gap);
            EXPECT_GT(upper->y(), top->geometry().bottom());
            // Where the block has room for both bars beside the board, the board stays where it was.
            if (c.size.height() >= 820) {
                EXPECT_LT(lower->geometry().bottom(), strip->y());
                EXPECT_EQ(board->geometry(), still);
            }
        }
    }
}

TEST_F(GameMatchWidgetsTest, AWideSideColumnRestsItsFootAtTheBottomAndScrollsWhenTheWindowIsShort)
{
    GameBoardPageLayout layout({}, &window);
    auto* top = new QWidget;
    auto* upper = new QWidget;
    auto* strip = new QWidget;
    auto* lower = new QWidget;
    auto* actions = new QPushButton(QStringLiteral("Resign"));
    top->setFixedHeight(60);
    upper->setFixedHeight(50);
    strip->setFixedHeight(200);
    lower->setFixedHeight(50);
    actions->setFixedHeight(60);
    layout.setTopBar(top);
    layout.setBoard(new QWidget);
    layout.setPlayers(upper, lower);
    layout.setStrip(strip);
    layout.setActions(actions);
    layout.show();
    // In the wide layout the parts may sit inside the scrolling side panel, where their own
    // coordinates are relative to it. Mapping them gives positions that can be compared with the
    // page.
    const auto inLayout = [&](QWidget* part) { return QRect(part->mapTo(&layout, QPoint()), part->size()); };

    // Tall enough: the lower group rests at the foot, the margin under it.
    layout.resize(1000, 600);
    ASSERT_NE(layout.sidePanel(), nullptr);
    EXPECT_FALSE(layout.sidePanel()->scrolls());
    // The margin is 12, and the extra 1 is there because bottom() names the last row inside: 600 -
    // 12 - 1 = 587.
    EXPECT_EQ(inLayout(actions).bottom(), 600 - 12 - 1);
    EXPECT_EQ(inLayout(top).y(), 0);

    // Too short for the column: nothing overlaps, the column scrolls, and the foot can be scrolled to.
    layout.resize(1000, 320);
    ASSERT_TRUE(layout.isWide());
    EXPECT_TRUE(layout.sidePanel()->scrolls());
    EXPECT_GT(layout.sidePanel()->verticalScrollBar()->maximum(), 0);
    // These parts share one parent here, so their own coordinates can be compared without mapping.
    EXPECT_GT(lower->y(), strip->geometry().bottom());
    EXPECT_GT(actions->y(), lower->geometry().bottom());
    layout.sidePanel()->ensureWidgetVisible(actions, 0, 0);
    EXPECT_LE(inLayout(actions).bottom(), 320);
    EXPECT_GE(inLayout(actions).top(), 0);

    // Narrow again: the parts are back on the page and no panel is left.
    layout.resize(400, 800);
    EXPECT_EQ(layout.sidePanel(), nullptr);
    EXPECT_EQ(actions->parentWidget(), &layout);
    // Moving a widget to another parent hides it in Qt, so the layout must show the parts again
    // after taking them back from the panel.
    EXPECT_TRUE(actions->isVisible());
}

// A page that takes a board's refusals, with the point or without it.
class RefusalTaker : public QObject {
public:
    void withPoint(int point, int why) { taken.emplace_back(point, why); }
    // The -1 marks a refusal that came without a point, so one list can hold the calls of both
    // methods.
    void whyOnly(int why) { taken.emplace_back(-1, why); }
    std::vector<std::pair<int, int>> taken;
};

TEST(BoardRejectionsTest, TheRefusalReachesItsOwnerWhileItLivesAndNothingOnceItHasGone)
{
    // Created on the heap so that the test can delete it while both callbacks still exist.
    auto* owner = new RefusalTaker;
    const std::function<void(int, int)> both = boardRejections(owner, &RefusalTaker::withPoint);
    // The callback keeps the two-argument form the board uses, even for a method that takes only
    // the reason. The point is dropped on the way, so why(4, 8) arrives as 8 alone.
    const std::function<void(int, int)> why = boardRejections(owner, &RefusalTaker::whyOnly);
    both(3, 7);
    why(4, 8);
    EXPECT_EQ(owner->taken, (std::vector<std::pair<int, int>>{{3, 7}, {-1, 8}}));
    delete owner;
    // A board's callback that runs after its page has gone touches nothing.
    both(5, 9);
    why(6, 10);
}

} // namespace
