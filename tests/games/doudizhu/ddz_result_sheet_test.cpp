// The result and multiplier sheets over the position fixtures.
#include "games/doudizhu/ddz_result_sheet.h"

#include "games/cards/cards_result_parts.h"
#include "games/shell/game_texts.h"
#include "tests/games/doudizhu/ddz_positions.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace kavo;
using namespace kavo::doudizhu;

namespace {

// A position of the fixtures.
DdzView ddzPosition(const char* name) { return test::ddzPositionIn(QStringLiteral(KAVO_DDZ_POSITIONS), name); }


// Stands in for the table's own seat lookup and gives names that can be told apart by number.
GameSeatInfo seatInfo(int seat) { return {QStringLiteral("Seat %1").arg(seat), {}}; }

// Most tests build the result model or the multiplier lines straight from a stored position and
// compare texts, with no sheet on screen. The last test opens the real sheet and presses its
// buttons.
class DdzResultSheet : public test::GameShellTest {
protected:
    DdzResultSheet() : GameShellTest(std::chrono::milliseconds(16)) {}
    DdzResultModel model(const char* position, int mySeat)
    {
        return DdzResultModel::of(&window, ddzPosition(position), mySeat, seatInfo);
    }
};

TEST_F(DdzResultSheet, OwnSeatFirstSpectatorsInSeatOrder)
{
    const DdzResultModel player = model("result_landlord", 1);
    ASSERT_EQ(player.rows.size(), 3u);
    // The rows start at the viewer's seat and go round the table, so seat 1 sees 1, 2, 0. A
    // spectator passes -1 and starts from seat 0.
    EXPECT_EQ(player.rows[0].seat, 1);
    EXPECT_EQ(player.rows[1].seat, 2);
    EXPECT_EQ(player.rows[2].seat, 0);
    EXPECT_EQ(player.rows[0].label, QStringLiteral("Seat 1 (You)"));
    const DdzResultModel spectator = model("result_spectator", -1);
    EXPECT_EQ(spectator.rows[0].seat, 0);
    // A spectator has no hand to repeat, so the watch button takes the place of the rematch
    // button.
    EXPECT_TRUE(spectator.watchButton);
    EXPECT_FALSE(spectator.rematchButton);
    EXPECT_EQ(spectator.title, QStringLiteral("Landlord wins"));
    EXPECT_TRUE(spectator.titleAmber);
    EXPECT_EQ(spectator.landlordHat, std::optional<bool>(true));
}

TEST_F(DdzResultSheet, GainsAreRedAndLossesGreen)
{
    const DdzResultModel m = model("result_landlord", 0);
    EXPECT_EQ(m.rows[0].hand, QStringLiteral("+36"));
    // Red marks a gain and green a loss, the reverse of what many readers expect, so do not swap
    // the two colours.
    EXPECT_EQ(m.rows[0].handColor, 0xFFE11D48u);
    EXPECT_EQ(m.rows[1].hand, QStringLiteral("-12"));
    EXPECT_EQ(m.rows[1].handColor, 0xFF16A34Au);
    EXPECT_EQ(m.rows[0].total, std::optional<QString>(QStringLiteral("+52")));
    // Zero carries no sign; only gains get a plus.
    EXPECT_EQ(cards::cardsSignedText(0), QStringLiteral("0"));
    EXPECT_EQ(cards::cardsSignedText(-3), QStringLiteral("-3"));
    EXPECT_EQ(m.reason, std::optional<QString>(QStringLiteral("You played out first")));
}

TEST_F(DdzResultSheet, AForfeitShowsItsLineAndNoRematch)
{
    const DdzResultModel m = model("result_forfeit", 1);
    EXPECT_FALSE(m.rematchButton);
    EXPECT_EQ(m.forfeitNote, std::optional<QString>(QStringLiteral("A player left, so this table cannot continue")));
    EXPECT_EQ(m.reason, std::optional<QString>(QStringLiteral("Seat 0 left the table and loses")));
    // Version 1 shows neither.
    DdzView v1 = ddzPosition("result_forfeit");
    // The position is otherwise the same, so the missing note comes from the version alone.
    v1.version = 1;
    const DdzResultModel old = DdzResultModel::of(&window, v1, 1, seatInfo);
    EXPECT_FALSE(old.rematchButton);
    EXPECT_FALSE(old.forfeitNote.has_value());
}

TEST_F(DdzResultSheet, RematchWaitingCountsAndWantsRematch)
{
    const DdzResultModel waiting = model("result_rematch_wait", 0);
    // Seat 0 has asked already and two seats have not. The button now only reports that state, so
    // it is disabled.
    EXPECT_EQ(waiting.rematchStatus, std::optional<QString>(QStringLiteral("Waiting for 2 more…")));
    EXPECT_EQ(waiting.rematchLabel, QStringLiteral("Ready"));
    EXPECT_FALSE(waiting.rematchEnabled);
    const DdzResultModel asked = model("result_farmers_spring", 0);
    // Here another seat has asked first, so the line names that seat and the viewer's button stays
    // live.
    EXPECT_EQ(asked.rematchStatus, std::optional<QString>(QStringLiteral("Seat 2 wants another hand")));
    EXPECT_TRUE(asked.rematchEnabled);
    EXPECT_EQ(asked.springTag, std::optional<QString>(QStringLiteral("Anti-spring!")));
}

TEST_F(DdzResultSheet, ZeroBombsHaveNoChipAndOnePointOnTheMultiplierSheet)
{
    const DdzResultModel m = model("result_rematch_wait", 0);
    // The chips leave out a factor that changes nothing, while the multiplier sheet keeps its row
    // and shows it as ×1.
    for (const DdzResultChip& chip : m.chips) EXPECT_NE(chip.label, QStringLiteral("Bombs"));
    const auto lines = ddzMultiplierLines(&window, ddzPosition("result_rematch_wait"), 0);
    EXPECT_EQ(lines[2].label, QStringLiteral("Bombs"));
    EXPECT_EQ(lines[2].value, QStringLiteral("×1"));
    // Only the bomb count is changed in a copy of the stored position. Three bombs double three
    // times, giving ×8 with the count in brackets.
    const auto three = [] {
        DdzView v = ddzPosition("result_landlord");
        v.multiplier->bombs = 3;
        return v;
    }();
    EXPECT_EQ(ddzMultiplierLines(&window, three, 0)[2].value, QStringLiteral("×8 (3)"));
}

TEST_F(DdzResultSheet, ACappedMultiplierWithoutItsValueShows128AndSpectatorsSeeEverySeat)
{
    // Seat -1 asks for the spectator's lines, whose last row lists all three seats. The same
    // position seen from seat 2 ends with that seat's own multiplier.
    const auto lines = ddzMultiplierLines(&window, ddzPosition("result_spectator"), -1);
    bool capped = false;
    for (const DdzMultiplierLine& line : lines)
        if (line.label == QStringLiteral("Capped at")) {
            capped = true;
            EXPECT_EQ(line.value, QStringLiteral("×128"));
        }
    EXPECT_TRUE(capped);
    EXPECT_EQ(lines.back().label, QStringLiteral("Each seat"));
    EXPECT_EQ(lines.back().value, QStringLiteral("×6 / ×6 / ×12"));
    EXPECT_EQ(ddzMultiplierLines(&window, ddzPosition("result_spectator"), 2).back().label, QStringLiteral("Your multiplier"));
}

TEST_F(DdzResultSheet, TheSheetFollowsTheLiveStateAndItsButtonsAreNamed)
{
    // The sheet is given a pointer to this live view, so the view has to outlive it.
    DdzLiveView live(ddzPosition("result_farmers_spring"));
    int rematches = 0;
    auto shown = test::caught(showDdzResult(&window, 0, {}, [&rematches] { ++rematches; }, seatInfo, &live));
    // Gives the sheet time to open before its buttons are looked up.
    advance(400);
    auto* rematch = window.findChild<QPushButton*>(QStringLiteral("ddz-result-rematch"));
    ASSERT_NE(rematch, nullptr);
    EXPECT_EQ(rematch->text(), gameText(&window, QStringLiteral("rematch")));
    rematch->click();
    // The click only reports the wish through the callback; the sheet stays open until the state
    // changes or the player goes back.
    EXPECT_EQ(rematches, 1);
    DdzView ready = live.view();
    ready.rematch[0] = true;
    // The new state redraws the open sheet, with seat 0 now marked as ready.
    live.set(ready);
    // Qt deletes widgets released with deleteLater only when these events are handled. Without
    // this step the search by name could still find the old button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The earlier pointer may belong to a deleted button, so it is looked up again.
    rematch = window.findChild<QPushButton*>(QStringLiteral("ddz-result-rematch"));
    ASSERT_NE(rematch, nullptr);
    EXPECT_FALSE(rematch->isEnabled());
    EXPECT_EQ(rematch->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(shown->done);
    window.findChild<QPushButton*>(QStringLiteral("ddz-result-back"))->click();
    advance(400);
    EXPECT_TRUE(shown->done);
}

} // namespace
