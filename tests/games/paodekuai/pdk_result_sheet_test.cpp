// The paodekuai result sheet over the position fixtures: the settlement examples with their chips and
// totals, the forfeit, unmatched numbers, the spectator, the rematch line and the live sheet's buttons.
#include "games/paodekuai/pdk_result_sheet.h"

#include "games/cards/cards_result_parts.h"
#include "games/shell/game_texts.h"
#include "tests/games/paodekuai/pdk_positions.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace kavo;
using namespace kavo::paodekuai;

namespace {

// Loads a named position from the folder that the build passes in as KAVO_PDK_POSITIONS.
PdkView pdkPosition(const char* name) { return test::pdkPositionIn(QStringLiteral(KAVO_PDK_POSITIONS), name); }

// Fixed names by seat, which the expected titles, reasons and rematch lines repeat. The remainder
// keeps the index inside the three names for seats from 0 up.
GameSeatInfo seatInfo(int seat)
{
    static constexpr const char* names[3] = {"Mira", "Jonas", "Bot 3"};
    return {QString::fromLatin1(names[seat % 3]), {}};
}

// Checks the sheet's content mostly through its model, which needs the window for its texts but no
// sheet on screen.
class PdkResultSheet : public test::GameShellTest {
protected:
    PdkResultModel model(const char* position, int seat) const
    {
        return PdkResultModel::of(&window, pdkPosition(position), seat, seatInfo);
    }
    // Reduces a row to its chip texts, so that their number and order can be compared in one go.
    // The flags of a chip are checked separately.
    static QStringList chipTexts(const PdkResultRow& row)
    {
        QStringList texts;
        for (const PdkResultChip& chip : row.chips) texts << chip.text;
        return texts;
    }
};

TEST_F(PdkResultSheet, AWinAgainstFiveCardsAndOneFreeCard)
{
    const PdkSettlement s = pdkSettle(pdkPosition("result_win"));
    EXPECT_TRUE(s.matches);
    // Five cards left cost five points, and a single card left costs nothing, so the winner
    // collects 5 + 0.
    EXPECT_EQ(s.seats[0].cardPoints, 5);
    EXPECT_EQ(s.seats[1].cardPoints, -5);
    EXPECT_EQ(s.seats[2].cardPoints, 0);
    const PdkResultModel m = model("result_win", 0);
    EXPECT_TRUE(m.won);
    EXPECT_EQ(m.title, gameText(&window, QStringLiteral("you_won")));
    EXPECT_EQ(m.reason, QStringLiteral("You played out first"));
    ASSERT_EQ(m.rows.size(), 3u);
    EXPECT_EQ(m.rows[0].name, QStringLiteral("Mira (You)"));
    EXPECT_EQ(chipTexts(m.rows[0]), (QStringList{QStringLiteral("Winner"), QStringLiteral("Cards +5")}));
    EXPECT_EQ(chipTexts(m.rows[1]), (QStringList{QStringLiteral("5 left"), QStringLiteral("Cards -5")}));
    EXPECT_EQ(chipTexts(m.rows[2]), (QStringList{QStringLiteral("1 left"), QStringLiteral("One card: free")}));
    // Whole chips are compared here, so the two flags after the text count as well.
    EXPECT_EQ(m.rows[0].chips[0], (PdkResultChip{QStringLiteral("Winner"), true, false}));
    EXPECT_EQ(m.rows[1].chips[1], (PdkResultChip{QStringLiteral("Cards -5"), false, false}));
    EXPECT_EQ(m.rows[0].score, QStringLiteral("+5"));
    // A gain is red and a loss green. A score of zero carries 0 in place of a colour.
    EXPECT_EQ(m.rows[0].scoreColor, 0xFFE11D48u);
    EXPECT_EQ(m.rows[1].scoreColor, 0xFF16A34Au);
    EXPECT_EQ(m.rows[2].scoreColor, 0u);
    // The total includes this hand: 17 with 5 from now means that 12 came from before.
    EXPECT_EQ(m.rows[0].total, QStringLiteral("+17"));
    // Jonas asked for another hand; the viewer has not.
    EXPECT_EQ(m.rematchLine, QStringLiteral("Jonas wants another hand"));
    EXPECT_TRUE(m.rematchEnabled);
}

TEST_F(PdkResultSheet, AShutOutSeatPaysDoubleAndAWinningBombCollects)
{
    const PdkSettlement s = pdkSettle(pdkPosition("result_shut_out"));
    EXPECT_TRUE(s.matches);
    // The bomb belongs to seat 1, which did not win the hand: it takes 10 from each other seat,
    // and the winner pays too.
    EXPECT_EQ(s.seats[0].bombPoints, -10);
    EXPECT_EQ(s.seats[1].bombPoints, 20);
    EXPECT_EQ(s.seats[2].bombPoints, -10);
    // Sixteen cards left by a seat that never played cost 2 × 16 = 32, three cards left by seat 1
    // cost 3, and the winner gets the 35.
    EXPECT_EQ(s.seats[0].cardPoints, -32);
    EXPECT_EQ(s.seats[1].cardPoints, -3);
    EXPECT_EQ(s.seats[2].cardPoints, 35);
    // Bombs and cards added up per seat: −10 − 32 = −42, 20 − 3 = 17 and −10 + 35 = 25, together
    // zero.
    EXPECT_EQ(s.seats[0].total, -42);
    EXPECT_EQ(s.seats[1].total, 17);
    EXPECT_EQ(s.seats[2].total, 25);
    const PdkResultModel m = model("result_shut_out", 0);
    // `shutMe` is about the viewer, who is the shut-out seat here and so gets a title of their
    // own.
    EXPECT_TRUE(m.shutMe);
    EXPECT_TRUE(m.spring);
    EXPECT_EQ(m.title, QStringLiteral("You were shut out"));
    EXPECT_EQ(chipTexts(m.rows[0]), (QStringList{QStringLiteral("16 left"), QStringLiteral("Cards -32"), QStringLiteral("Shut out ×2"),
                                                 QStringLiteral("Bombs -10")}));
    EXPECT_TRUE(m.rows[0].chips[2].hot);
    EXPECT_TRUE(m.rows[0].chips[3].hot);
    EXPECT_EQ(chipTexts(m.rows[1]), (QStringList{QStringLiteral("3 left"), QStringLiteral("Cards -3"), QStringLiteral("Bombs +20")}));
    EXPECT_TRUE(m.rows[1].chips[2].good);
    // The row keeps the cards left in the hand themselves, and their number agrees with the chip.
    EXPECT_EQ(m.rows[0].cards.size(), 16u);
    // Both others are computer seats that have not asked: no line for the viewer who has not either.
    EXPECT_FALSE(m.rematchLine.has_value());
}

TEST_F(PdkResultSheet, AForfeitPaysSixteenToEachEvenWithAWinnerGiven)
{
    const PdkSettlement s = pdkSettle(pdkPosition("result_forfeit"));
    EXPECT_TRUE(s.matches);
    // The price is a flat 16 to each other player and does not follow the cards: the leaver's row
    // below shows 8 left and still −32.
    EXPECT_EQ(s.seats[0].forfeitPoints, 16);
    EXPECT_EQ(s.seats[1].forfeitPoints, -32);
    EXPECT_EQ(s.seats[2].forfeitPoints, 16);
    // A forfeit replaces the settlement by cards, so neither card points nor the free single card
    // may appear beside it.
    for (const PdkSeatSettlement& seat : s.seats) {
        EXPECT_EQ(seat.cardPoints, 0);
        EXPECT_FALSE(seat.oneFree);
    }
    const PdkResultModel m = model("result_forfeit", 2);
    // Both players who stayed count as winners, so the viewer at seat 2 has won, whatever winner
    // the position names.
    EXPECT_TRUE(m.won);
    EXPECT_EQ(m.reason, QStringLiteral("Jonas left the table and pays 16 to each player"));
    EXPECT_EQ(m.forfeitNote, QStringLiteral("A player left, so this table cannot continue"));
    EXPECT_FALSE(m.rematchButton);
    EXPECT_FALSE(m.rematchLine.has_value());
    // The leaver, seat 1, stands in the last row, so a row's index is not its seat.
    EXPECT_EQ(m.rows[2].seat, 1);
    EXPECT_TRUE(m.rows[2].forfeited);
    EXPECT_EQ(chipTexts(m.rows[2]), (QStringList{QStringLiteral("8 left"), QStringLiteral("Left -32")}));
    EXPECT_TRUE(m.rows[2].chips[1].hot);
}

TEST_F(PdkResultSheet, WithoutServerScoresOnlyThePlainFactsShow)
{
    // Without scores from the server each row shows a dash. The cards left and the free card can
    // still be told from the position, but no points are given.
    const PdkResultModel m = model("result_unmatched", 0);
    EXPECT_FALSE(m.matches);
    for (const PdkResultRow& row : m.rows) EXPECT_EQ(row.score, QStringLiteral("—"));
    EXPECT_EQ(chipTexts(m.rows[0]), QStringList{QStringLiteral("Winner")});
    EXPECT_EQ(chipTexts(m.rows[1]), QStringList{QStringLiteral("4 left")});
    EXPECT_EQ(chipTexts(m.rows[2]), (QStringList{QStringLiteral("1 left"), QStringLiteral("One card: free")}));
    // Scores that the rules do not explain are shown as the server's, without the breakdown.
    PdkView odd = pdkPosition("result_win");
    // The rules give 5, −5, 0 for this position, so 6, −6, 0 adds up to zero and is still not
    // explained.
    odd.scores = std::array<int, 3>{6, -6, 0};
    const PdkResultModel unexplained = PdkResultModel::of(&window, odd, 0, seatInfo);
    EXPECT_FALSE(unexplained.matches);
    EXPECT_EQ(unexplained.rows[0].score, QStringLiteral("+6"));
    EXPECT_EQ(chipTexts(unexplained.rows[0]), QStringList{QStringLiteral("Winner")});
}

TEST_F(PdkResultSheet, ASpectatorSeesEverySeatInOrderAndNoRematch)
{
    const PdkResultModel m = model("result_spectator", -1);
    // Seat −1 is nobody's seat: the title names the winner in place of "you", the rows follow seat
    // order and the watch button takes the place of the rematch.
    EXPECT_TRUE(m.spectator);
    EXPECT_FALSE(m.won);
    EXPECT_EQ(m.title, QStringLiteral("Jonas wins"));
    EXPECT_TRUE(m.titleAmber);
    // The hand's scores follow from its cards and its bomb, so every row explains its figure.
    EXPECT_TRUE(m.matches);
    ASSERT_EQ(m.rows.size(), 3u);
    EXPECT_EQ(m.rows[0].seat, 0);
    EXPECT_EQ(m.rows[1].seat, 1);
    EXPECT_EQ(m.rows[2].seat, 2);
    EXPECT_TRUE(m.watchButton);
    EXPECT_FALSE(m.rematchButton);
    EXPECT_FALSE(m.rematchLine.has_value());
    PdkView noWinner = pdkPosition("result_spectator");
    // With no winner and a viewer number outside the three seats, the title falls back to a
    // neutral one and there is no reason to give.
    noWinner.winner.reset();
    const PdkResultModel over = PdkResultModel::of(&window, noWinner, 5, seatInfo);
    EXPECT_EQ(over.title, QStringLiteral("Hand over"));
    EXPECT_FALSE(over.reason.has_value());
}

TEST_F(PdkResultSheet, AfterAskingTheButtonIsReadyAndTheLineCountsTheOthers)
{
    PdkView view = pdkPosition("result_shut_out");
    // Only the viewer has asked. The line then counts each seat whose entry is false, computers
    // included, which it does not do before the viewer asks.
    view.rematch = {true, false, false};
    const PdkResultModel m = PdkResultModel::of(&window, view, 0, seatInfo);
    EXPECT_EQ(m.rematchLabel, QStringLiteral("Ready"));
    EXPECT_FALSE(m.rematchEnabled);
    // Computer seats count while their entry is false.
    EXPECT_EQ(m.rematchLine, QStringLiteral("Waiting for 2 more…"));
}

TEST_F(PdkResultSheet, SignedNumbers)
{
    // Zero has no sign, and a minus is the plain hyphen.
    EXPECT_EQ(cards::cardsSignedText(0), QStringLiteral("0"));
    EXPECT_EQ(cards::cardsSignedText(3), QStringLiteral("+3"));
    EXPECT_EQ(cards::cardsSignedText(-3), QStringLiteral("-3"));
}

TEST_F(PdkResultSheet, TheLiveSheetRebuildsAndItsButtonsAreNamedAndReachable)
{
    // The sheet gets a pointer to this object and follows its changes, so it and both counters
    // must outlive the sheet.
    PdkLiveView live(pdkPosition("result_win"));
    int rematches = 0;
    int leaves = 0;
    // The leave callback comes before the rematch callback. `shown` tells later whether the sheet
    // has closed.
    auto shown = test::caught(showPdkResult(&window, 0, [&leaves] { ++leaves; }, [&rematches] { ++rematches; }, seatInfo, &live));
    advance(400);
    auto* rematch = window.findChild<QPushButton*>(QStringLiteral("pdk-result-rematch"));
    ASSERT_NE(rematch, nullptr);
    EXPECT_EQ(rematch->accessibleName(), gameText(&window, QStringLiteral("rematch")));
    // The focus policy is a set of bits, so the tab bit is masked out; click focus may be present
    // as well.
    EXPECT_EQ(rematch->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    rematch->click();
    EXPECT_EQ(rematches, 1);
    // The view is copied, changed and set again, because `set` is what makes the sheet rebuild.
    PdkView ready = live.view();
    ready.rematch[0] = true;
    live.set(ready);
    // Deletes now whatever the rebuild left to deleteLater, so that the search by name cannot find
    // the old button. The pointer held from before must not be used after this, hence the new
    // search.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rematch = window.findChild<QPushButton*>(QStringLiteral("pdk-result-rematch"));
    ASSERT_NE(rematch, nullptr);
    EXPECT_FALSE(rematch->isEnabled());
    EXPECT_EQ(rematch->text(), QStringLiteral("Ready"));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("pdk-result-row-1")), nullptr);
    // Neither the rematch click nor the rebuild closes the sheet; only the back button does, and
    // it calls the leave callback once.
    EXPECT_FALSE(shown->done);
    window.findChild<QPushButton*>(QStringLiteral("pdk-result-back"))->click();
    advance(400);
    EXPECT_TRUE(shown->done);
    EXPECT_EQ(leaves, 1);
}

} // namespace
