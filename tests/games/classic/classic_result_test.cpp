// The result panel of a classic round: the emblem for each outcome with or without confetti, the
// scale-in, and "Play again" only with something to call.
#include "games/classic/classic_result.h"
#include "games/classic/game_motion.h"
#include "tests/games/classic/classic_stage_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

// Builds result panels on the fixture's stage host and reads back their emblem, burst and button.
// show() leaves a panel at the very start of its animations, and run() then moves the clock in
// small frames. Reduced motion is switched through the app state's conserveEnergy, which has to be
// set before the panel is made and is put back afterwards. Panels a test does not delete go with
// the stage host in TearDown.
class ClassicResult : public ClassicStageTest {
protected:
    // Drains the event queue but does not advance the clock, so callers see the first state of the
    // scale-in and the confetti. Leaving out the callback gives the panel nothing to play again
    // with.
    KavoClassicResult* show(bool won, bool draw, std::function<void()> again = {})
    {
        auto* panel = new KavoClassicResult(state(), won, draw, QStringLiteral("Score 1920"), QStringLiteral("You won!"),
                                            std::move(again), stageHost);
        panel->show();
        QCoreApplication::processEvents();
        return panel;
    }
};

TEST_F(ClassicResult, EachOutcomeHasItsEmblemAndOnlyAWinThrowsConfetti)
{
    // The last two fields are the expected results: a trophy for a win that is not also a draw,
    // and a quiet burst for all else or when saving energy.
    struct Case {
        const char* name;
        bool won, draw, reduced;
        bool trophy, quiet;
    };
    // When both flags are set the draw prevails: no trophy, no confetti.
    for (const Case& c : {Case{"win", true, false, false, true, false}, Case{"win, saving energy", true, false, true, true, true},
                          Case{"loss", false, false, false, false, true}, Case{"draw", false, true, false, false, true},
                          Case{"won and drawn", true, true, false, false, true}}) {
        state().resources().conserveEnergy = c.reduced;
        KavoClassicResult* panel = show(c.won, c.draw, [] {});
        EXPECT_EQ(panel->showsTrophy(), c.trophy) << c.name;
        EXPECT_EQ(panel->burst()->quiet(), c.quiet) << c.name;
        EXPECT_EQ(panel->burst()->confettiShown(), !c.quiet) << c.name;
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("classic-result-score"))->text(), QStringLiteral("Score 1920"));
        delete panel;
    }
    state().resources().conserveEnergy = false;
}

TEST_F(ClassicResult, TheEmblemScalesInUnlessMotionIsReduced)
{
    KavoClassicResult* panel = show(true, false);
    EXPECT_LT(panel->emblemScale(), 1);
    // Partway in: the scale has passed 0.84 after 130 ms, and after 330 ms in all it is exactly 1.
    run(130);
    EXPECT_GT(panel->emblemScale(), 0.84);
    run(200);
    EXPECT_EQ(panel->emblemScale(), 1);
    state().resources().conserveEnergy = true;
    // The clock has not moved for this new panel, so a scale of 1 means it never began smaller.
    EXPECT_EQ(show(false, false)->emblemScale(), 1);
    state().resources().conserveEnergy = false;
}

// A draw's or a loss's gold symbol stands just above the title, with no empty band between them.
TEST_F(ClassicResult, TheSymbolOfADrawOrALossStandsCloseAboveTheTitle)
{
    for (const bool draw : {true, false}) {
        KavoClassicResult* panel = show(false, draw);
        // At least 360 wide, and as tall as the panel asks for, so no spare height can widen the
        // gap being measured.
        panel->resize(panel->sizeHint().expandedTo(QSize(360, 0)));
        // Past the scale-in, so the symbol is grabbed at full size.
        run(400);
        auto* title = panel->findChild<QLabel*>(QStringLiteral("classic-result-title"));
        ASSERT_NE(title, nullptr);
        const QImage shot = panel->grab().toImage();
        // The lowest row above the title with the symbol's gold in it.
        int lowest = -1;
        // Rows go from top to bottom and the break leaves just the inner loop, so the last row
        // with a match is the one kept.
        for (int y = 0; y < title->y(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A tone such as 212, 160, 60 passes; white fails on its green and blue, and a
                // grey fails because its red and blue are equal.
                if (c.red() > 170 && c.green() > 110 && c.green() < 190 && c.blue() < 110 && c.red() - c.blue() > 90) {
                    lowest = y;
                    break;
                }
            }
        // -1 would mean no gold was found, and the distance below would measure nothing.
        ASSERT_GE(lowest, 0) << (draw ? "draw" : "loss");
        EXPECT_LE(title->y() - lowest, 28) << (draw ? "draw" : "loss");
        delete panel;
    }
}

TEST_F(ClassicResult, PlayAgainIsDisabledWithoutAnAction)
{
    KavoClassicResult* idle = show(false, false);
    EXPECT_FALSE(idle->again()->isEnabled());
    EXPECT_EQ(idle->again()->objectName(), QStringLiteral("classic-again"));
    int agains = 0;
    KavoClassicResult* live = show(false, false, [&agains] { ++agains; });
    ASSERT_TRUE(live->again()->isEnabled());
    live->again()->click();
    EXPECT_EQ(agains, 1);
}

} // namespace
} // namespace kavo::test
