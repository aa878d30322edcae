// The result panel of a classic round: the emblem for each outcome with or without confetti, the
// scale-in, and "Play again" only with something to call.
#include "games/classic/classic_result.h"
#include "games/classic/game_motion.h"
#include "tests/games/classic/classic_stage_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

class ClassicResult : public ClassicStageTest {
protected:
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
    struct Case {
        const char* name;
        bool won, draw, reduced;
        bool trophy, quiet;
    };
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
    run(130);
    EXPECT_GT(panel->emblemScale(), 0.84);
    run(200);
    EXPECT_EQ(panel->emblemScale(), 1);
    state().resources().conserveEnergy = true;
    EXPECT_EQ(show(false, false)->emblemScale(), 1);
    state().resources().conserveEnergy = false;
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
