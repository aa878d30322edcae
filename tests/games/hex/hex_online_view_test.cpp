// The hex online view on the room frame: taps become place actions, the swap is sent only after its
// confirmation and flips the colours at once (and back when refused), the swap texts of the three viewers
// of one position, the swap notices, the reasons, version 1 rooms, the echo of the own stone, and a
// malformed state kept out.
#include "games/hex/hex_online_view.h"

#include "games/hex/hex_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_texts.h"
#include "games/shell/zoomable_board.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::hex;
using namespace std::chrono_literals;
using Answer = kavo::test::OnlineContractFixture::Answer;

namespace {

constexpr int kSide = 9;

// A 9 × 9 board with the stones given as (cell, "black"/"white"): black is red, white is blue.
Json hexBoardOf(std::initializer_list<std::pair<int, const char*>> stones)
{
    Json board = Json::array();
    for (int i = 0; i < kSide * kSide; ++i) board.push_back(0);
    for (const auto& [cell, stone] : stones) board[std::size_t(cell)] = stone;
    return board;
}

// A version 2 room in play with seat 0 as red and to move. Extra keys replace whole values and are
// not merged into them: passing a board drops the empty one, and seat_stones must be given in
// full.
Json hexRoom(Json extra = Json::object())
{
    Json made{{"status", "playing"}, {"turn", 0},   {"size", kSide},  {"board", hexBoardOf({})},
              {"seat_stones", {"black", "white"}}, {"v", 2},       {"swapped", false}};
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
}

// One red stone on the centre: blue (seat 1) may swap.
Json swapOffer() { return hexRoom({{"board", hexBoardOf({{40, "black"}})}, {"last", 40}, {"turn", 1}, {"can_swap", true}}); }

// Opens the view through the same registration a room uses, with the driver's clock, preferences
// and feedback. The view pointer names the room opened last; a test that opens several pops the
// earlier page and lets it settle first.
class HexOnlineFixture : public ::testing::Test {
protected:
    HexOnlineFixture() { registerHexOnlineView(f.views, {&f.driver.feedback, f.driver.store(), &f.driver.clock}); }

    // A seat of 0 or 1 is a player and -1 a spectator.
    HexOnlineView* open(Json position, int seat = 0)
    {
        GameOnlineContract made = f.contract(std::move(position), 1, seat);
        made.gameId = QStringLiteral("hex");
        view = f.open<HexOnlineView>(QStringLiteral("hex"), std::move(made));
        // Without this a tap would just preview the cell, and tests expecting one action per tap
        // would find none.
        view->settings()->setConfirmMoves(false);
        return view;
    }
    // Clicks the frame at the cell's centre, mapped from the board's coordinates, then lets the
    // action and the work that follows it run.
    void tap(int cell)
    {
        QTest::mouseClick(view->board()->frame(), Qt::LeftButton, {},
                          view->board()->frame()->mapFrom(view->board(), view->board()->cellCentre(cell).toPoint()));
        f.driver.flush();
        f.driver.settle(50ms);
    }
    // Presses the banner's swap button and answers the confirmation.
    void swapAnd(bool confirm)
    {
        // A failed ASSERT returns from this helper alone, so the calling test goes on to its own
        // checks.
        ASSERT_NE(view->swapBanner(), nullptr);
        ASSERT_TRUE(view->swapBanner()->isVisible());
        f.driver.click(view->swapBanner()->button());
        // Gives the confirmation time to open before its button is looked up by name.
        f.driver.settle(300ms);
        f.driver.click(f.driver.find<QPushButton>(confirm ? QStringLiteral("game-confirm-ok") : QStringLiteral("game-confirm-cancel")));
        f.driver.settle(50ms);
    }
    QString text(const char* key, const GameTextArgs& args = {}) const { return hexTextFor(u"en", QString::fromLatin1(key), args); }
    // Takes the colour number of the room frame, not a hex colour. The line keeps its number while
    // the hex colour it shows can change, as it does on a swap. A name that is not found gives
    // null.
    HexColourLine* line(int colour) const { return view->findChild<HexColourLine*>(QStringLiteral("hex-colour-%1").arg(colour)); }

    test::OnlineContractFixture f;
    HexOnlineView* view = nullptr;
};

TEST_F(HexOnlineFixture, ATapBecomesAPlaceActionAndTheEchoedStonePlaysNoSecondCue)
{
    open(hexRoom());
    EXPECT_TRUE(view->myTurn());
    EXPECT_EQ(view->subtitle(), QStringLiteral("9 × 9 · Swap rule"));
    EXPECT_EQ(view->topBar()->subtitle(), view->subtitle()) << "the top bar names the board; the strip says whose move";
    f.clearCues();
    tap(40);
    ASSERT_EQ(f.actions.size(), 1u);
    // Cell 40 is sent as row 40 / 9 = 4 and column 40 % 9 = 4.
    EXPECT_EQ(f.actions[0], (Json{{"type", "place"}, {"row", 4}, {"col", 4}}));
    // The cue sounds on the tap, before the room has answered, which is why the echo below must
    // stay silent.
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::place});
    f.clearCues();
    f.next(hexRoom({{"board", hexBoardOf({{40, "black"}})}, {"last", 40}, {"turn", 1}}));
    // The room's state now holds the stone itself, so the provisional one is gone.
    EXPECT_FALSE(view->pendingCell());
    EXPECT_EQ(view->board()->inputs().cells[40], kHexRed);
    EXPECT_TRUE(f.cueNames().empty()) << "the own stone echoed back";
    // The opponent's reply cues once.
    f.next(hexRoom({{"board", hexBoardOf({{40, "black"}, {41, "white"}})}, {"last", 41}, {"turn", 0}}));
    EXPECT_EQ(view->board()->inputs().cells[41], kHexBlue);
    ASSERT_FALSE(f.cueNames().empty());
    EXPECT_EQ(f.cueNames().front(), GameCue::place);
    // A new revision of the same board repaints: the reading follows it.
    f.update(hexRoom({{"board", hexBoardOf({{40, "black"}, {41, "white"}})}, {"last", 41}, {"turn", 0}, {"draw_offer", 1}}), 9);
    EXPECT_EQ(view->reading().drawOffer(), std::optional<std::int64_t>(1));
}

TEST_F(HexOnlineFixture, AHexRoomOffersNoDrawButResigns)
{
    open(hexRoom());
    f.driver.settle(50ms);
    // Searches from the window, since the bars need not be children of the view.
    QWidget* top = view->window();
    EXPECT_NE(top->findChild<QWidget*>(QStringLiteral("hex-resign")), nullptr);
    EXPECT_EQ(top->findChild<QWidget*>(QStringLiteral("hex-draw")), nullptr);
}

TEST_F(HexOnlineFixture, TheThreeViewersOfTheSwapOfferReadTheirOwnTexts)
{
    struct Case {
        int seat;
        QString status;
        bool banner;
    };
    const std::vector<Case> cases{{1, QStringLiteral("Swap or place a stone"), true},
                                  {0, QStringLiteral("Your opponent may swap…"), false},
                                  {-1, QStringLiteral("Bob may swap…"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        open(swapOffer(), c.seat);
        EXPECT_EQ(view->statusStrip()->shownText(), c.status);
        // The banner may be missing altogether or present but hidden; both count as no banner.
        EXPECT_EQ(view->swapBanner() != nullptr && view->swapBanner()->isVisible(), c.banner);
        (void)f.driver.navigator().pop();
        f.driver.settle(400ms);
    }
}

TEST_F(HexOnlineFixture, TheSwapIsSentOnlyAfterItsConfirmationAndARefusalFlipsTheColoursBack)
{
    open(swapOffer(), 1);
    EXPECT_EQ(line(1)->colour(), kHexBlue);
    swapAnd(false);
    EXPECT_TRUE(f.actions.empty()) << "cancelled: nothing is sent";
    // The refusal is scripted first and held back, so the state between sending and answer can be
    // examined before release lets it through.
    f.answers = {Answer::refuse};
    f.hold();
    f.clearCues();
    swapAnd(true);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "swap"}}));
    EXPECT_TRUE(view->swapPending());
    EXPECT_EQ(view->toast()->title(), text("you_swapped"));
    EXPECT_EQ(view->toast()->iconColor(), kHexSwapToastColor);
    // The bars flip at once: the own seat (blue, colour 1 of the frame) now shows red with the tag.
    EXPECT_EQ(line(1)->colour(), kHexRed);
    EXPECT_TRUE(line(1)->swappedShown());
    // Both lines change, not just the one that swapped, so the two seats are never shown with the
    // same colour.
    EXPECT_EQ(line(0)->colour(), kHexBlue);
    EXPECT_EQ(view->swapTick(), 1);
    EXPECT_FALSE(view->myTurn());
    f.release();
    f.driver.settle(50ms);
    EXPECT_FALSE(view->swapPending());
    EXPECT_EQ(line(1)->colour(), kHexBlue);
    EXPECT_FALSE(line(1)->swappedShown());
    EXPECT_EQ(view->toast()->title(), text("swap_failed"));
    // The swap cue comes with the sending and the illegal cue with the refusal, which accounts for
    // their order.
    EXPECT_EQ(f.cueNames(), (std::vector<GameCue>{GameCue::swap, GameCue::illegal}));
    EXPECT_EQ(view->swapTick(), 1) << "the tick is not lowered";
}

TEST_F(HexOnlineFixture, TheOpponentsSwapIsToldOnceAndTheSpectatorHearsWhoPlaysRed)
{
    // Board and last move match the offer. What differs is the swapped flag, the exchanged
    // seat_stones and the turn, which is now with seat 0, holding blue.
    const Json swapped = hexRoom({{"board", hexBoardOf({{40, "black"}})}, {"last", 40}, {"turn", 0}, {"swapped", true},
                                  {"seat_stones", {"white", "black"}}});
    open(hexRoom({{"board", hexBoardOf({{40, "black"}})}, {"last", 40}, {"turn", 1}, {"can_swap", true}}), 0);
    f.clearCues();
    f.next(swapped);
    EXPECT_EQ(view->toast()->title(), text("opp_swapped"));
    EXPECT_EQ(view->swapTick(), 1);
    // The state says that a swap took place but not by whom, so the view works out the seat
    // itself.
    EXPECT_EQ(view->guessedSwapper(), std::optional<int>(1));
    EXPECT_TRUE(view->myTurn()) << "the own seat plays blue and is to move";
    EXPECT_EQ(f.cueNames(), (std::vector<GameCue>{GameCue::swap, GameCue::turn}));
    // The serial identifies the toast shown. If the next state, which still says swapped, told the
    // news again, it would change.
    const int serial = view->toast()->serial();
    f.next(hexRoom({{"board", hexBoardOf({{40, "black"}, {41, "white"}})}, {"last", 41}, {"turn", 1}, {"swapped", true},
                    {"seat_stones", {"white", "black"}}}));
    EXPECT_EQ(view->toast()->serial(), serial) << "told once";
    EXPECT_EQ(view->swapTick(), 1);
    (void)f.driver.navigator().pop();
    f.driver.settle(400ms);

    // A spectator has no opponent, so the notice gives the name of the seat that swapped.
    open(swapOffer(), -1);
    f.next(swapped);
    EXPECT_EQ(view->toast()->title(), text("seat_swapped", {GameTextArg(QStringLiteral("name"), QStringLiteral("Bob"))}));
    EXPECT_EQ(view->swapTick(), 1);
}

TEST_F(HexOnlineFixture, AStateWithoutTheSwapKeyShowsNoSwapTexts)
{
    Json plain = swapOffer();
    // The offer itself is still in the state. Without this key the view does not count the room as
    // having the swap rule, so the status falls back to the usual turn text and the subtitle loses
    // its second part.
    plain.erase("swapped");
    open(plain, 0);
    // One stone lies on the board, so the move to come is number 2.
    EXPECT_EQ(view->statusStrip()->shownText(), gameText(nullptr, QStringLiteral("their_move")) + QStringLiteral(" · Move 2"));
    EXPECT_EQ(view->subtitle(), QStringLiteral("9 × 9"));
    (void)f.driver.navigator().pop();
    f.driver.settle(400ms);
    open(plain, -1);
    EXPECT_EQ(view->statusStrip()->shownText(), QStringLiteral("Bob to move · Move 2"));
}

TEST_F(HexOnlineFixture, ReasonsAndResultDelays)
{
    struct Case {
        const char* name;
        Json end;
        QString status;
        // Milliseconds until the result sheet appears. A path found on the board has the longer
        // wait; the other endings share the shorter one, even a connection whose path is not
        // there.
        int delay;
    };
    // A red chain down column 0.
    Json chain = hexBoardOf({});
    // Cells 0, 9, 18 and so on to 72 join the top and bottom rows. The first case gives no reason,
    // so the connection has to be read from these stones.
    for (int row = 0; row < kSide; ++row) chain[std::size_t(row * kSide)] = "black";
    const std::vector<Case> cases{
        {"connection with the path found", Json{{"status", "won"}, {"winner", 0}, {"board", chain}}, QStringLiteral("You won · Both edges connected"), 1100},
        {"connection without a path", Json{{"status", "won"}, {"winner", 1}, {"reason", "connection"}, {"board", hexBoardOf({})}},
         QStringLiteral("You lost · Both edges connected"), 450},
        {"an unknown reason", Json{{"status", "won"}, {"winner", 0}, {"reason", "meteor"}}, QStringLiteral("You won · You won"), 450},
        {"resignation", Json{{"status", "won"}, {"winner", 1}, {"reason", "resign"}}, QStringLiteral("You lost · Resignation"), 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(hexRoom());
        f.next(hexRoom(c.end));
        EXPECT_EQ(view->statusStrip()->shownText(), c.status);
        // Checks 40 ms on either side of the delay: for 1100 the sheet must be absent after 1060
        // and present after 1140.
        f.driver.settle(std::chrono::milliseconds(c.delay - 40));
        EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr);
        f.driver.settle(80ms);
        EXPECT_NE(f.driver.find(QStringLiteral("game-result")), nullptr);
        // The sheet is closed before the page below it is popped, so the next case starts without
        // it.
        f.driver.overlay()->back();
        (void)f.driver.navigator().pop();
        f.driver.settle(400ms);
    }
    // The sheet names the winning chain and the stones played.
    open(hexRoom());
    f.next(hexRoom(cases.front().end));
    f.driver.settle(1200ms);
    ASSERT_NE(f.driver.find(QStringLiteral("game-result")), nullptr);
    bool named = false;
    for (const QLabel* label : f.driver.find(QStringLiteral("game-result"))->findChildren<QLabel*>())
        // The detail's parts keep their words together with no-break spaces.
        named = named || label->text().replace(QChar(0x00A0), u' ') == QStringLiteral("Winning chain: 9 stones · 9 stones played");
    EXPECT_TRUE(named);
    f.driver.overlay()->back();
    (void)f.driver.navigator().pop();
    f.driver.settle(400ms);
    // A room opened on a finished game shows no sheet.
    open(hexRoom({{"status", "won"}, {"winner", 0}, {"board", chain}}));
    // Longer than both delays used above, so a missing sheet cannot merely be late.
    f.driver.settle(1500ms);
    EXPECT_EQ(f.driver.find(QStringLiteral("game-result")), nullptr);
}

TEST_F(HexOnlineFixture, AVersionOneRoomWithWhiteSeatStillPlays)
{
    Json old = hexRoom();
    // With neither a version nor seat_stones, the reading takes the room as version 1 and derives
    // the colours from white_seat.
    old.erase("v");
    old.erase("seat_stones");
    old["white_seat"] = 1;
    old["turn"] = 1;
    open(old, 1);
    EXPECT_EQ(view->reading().version(), 1);
    EXPECT_EQ(view->colourOf(1), kHexRed);
    EXPECT_TRUE(view->myTurn()) << "seat 1 plays red when white_seat is 1";
    tap(0);
    // Shows that the derived colour also lets the tap through, not just that it is displayed.
    EXPECT_EQ(f.actions.size(), 1u);
}

TEST_F(HexOnlineFixture, ASpectatorsTapSaysWatchOnly)
{
    open(hexRoom(), -1);
    // The cell is empty and the game in play, so the refusal is due to the seat alone.
    tap(10);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->toast()->title(), text("watch_only"));
}

TEST_F(HexOnlineFixture, AMalformedStateShowsAnEmptyBoardOfTheLastSizeAndReloadsOncePerRevision)
{
    open(hexRoom({{"board", hexBoardOf({{40, "black"}})}, {"turn", 1}}));
    // The turn is text where a number belongs, which makes the whole state unusable. The stone on
    // 40 disappears as well: of the last good state the size is kept, not the position.
    f.next(hexRoom({{"turn", "one"}}));
    EXPECT_TRUE(view->unavailable());
    EXPECT_EQ(view->reading().size(), kSide);
    EXPECT_EQ(view->reading().stoneCount(), 0);
    EXPECT_EQ(view->statusStrip()->shownText(), gameText(nullptr, QStringLiteral("game_unavailable")));
    EXPECT_FALSE(view->myTurn());
    EXPECT_EQ(f.reloads, 1);
    // Still malformed, but a newer state, so one more reload is due. The status of won must not be
    // acted on either.
    f.update(hexRoom({{"turn", "one"}, {"status", "won"}}), 5);
    EXPECT_EQ(f.reloads, 2) << "a new revision asks again";
    // A size that cannot be read is treated the same way and brings the third request.
    f.next(hexRoom({{"size", "big"}}));
    EXPECT_EQ(f.reloads, 3);
    // A well-formed state ends the condition by itself, without reopening the page.
    f.next(hexRoom({{"board", hexBoardOf({{40, "black"}})}, {"turn", 1}}));
    EXPECT_FALSE(view->unavailable());
    EXPECT_EQ(view->reading().stoneCount(), 1);
}

} // namespace
