// The mode sheet: its rows in order with the suggested one, "How to play" only with a rules action, keys
// that choose, and every action running after the sheet has closed.
#include "games/jigsaw/jigsaw_mode_sheet.h"

#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_overlay_host.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using jigsaw::JigsawModeTile;
using jigsaw::showJigsawModeSheet;

// Opens the mode sheet over the shell window, finds its rows and rules button by type and object
// name, and closes it by a click, a key or the host's back(). settle() advances time and then
// delivers Qt's queued events; the tests call it after opening, before looking for controls, and
// after closing, before checking what ran and how many overlays remain.
class JigsawModeSheetTest : public GameShellTest {
protected:
    void settle()
    {
        advance(400);
        QCoreApplication::processEvents();
    }
};

std::vector<std::pair<QString, bool>> rowsOf(const VeradOverlay* sheet)
{
    std::vector<std::pair<QString, bool>> rows;
    // The rows come in child order, so comparing the list checks their order as well as the
    // highlight.
    for (const JigsawModeTile* tile : sheet->findChildren<JigsawModeTile*>())
        rows.emplace_back(tile->objectName(), tile->highlighted());
    return rows;
}

TEST_F(JigsawModeSheetTest, RowsAndTheSuggestedOneWithAndWithoutSolo)
{
    const struct {
        bool solo;
        bool rules;
        std::vector<std::pair<QString, bool>> rows;
    } cases[] = {
        {true, true, {{"jigsaw-mode-solo", true}, {"jigsaw-mode-coop", false}, {"jigsaw-mode-race", false}}},
        {false, false, {{"jigsaw-mode-coop", true}, {"jigsaw-mode-race", false}}},
    };
    for (const auto& c : cases) {
        // The fields run coop, race, rules, solo; an empty rules or solo function leaves its
        // button or row out of the sheet.
        jigsaw::JigsawModeActions actions{[] {}, [] {}, {}, {}};
        if (c.rules) actions.onRules = [] {};
        if (c.solo) actions.onSolo = [] {};
        showJigsawModeSheet(&window, std::move(actions));
        settle();
        ASSERT_EQ(host->count(), 1);
        EXPECT_EQ(rowsOf(host->top()), c.rows);
        EXPECT_EQ(host->top()->findChild<QPushButton*>(QStringLiteral("jigsaw-rules")) != nullptr, c.rules);
        host->back();
        settle();
        EXPECT_EQ(host->count(), 0);
    }
}

TEST_F(JigsawModeSheetTest, EachActionRunsOnceTheSheetHasClosed)
{
    for (const char* key : {"jigsaw-mode-solo", "jigsaw-mode-coop", "jigsaw-mode-race", "jigsaw-rules"}) {
        QString ran;
        // Starts at -1 so that an action which never ran cannot pass for one that ran with no
        // overlay open.
        int openAtRun = -1;
        auto note = [&](const char* what) {
            // The text pointer is copied because the returned lambda outlives the call to note;
            // ran and openAtRun are captured by reference and live until the loop turn ends.
            return [&, what] {
                ran = QString::fromLatin1(what);
                openAtRun = host->count();
            };
        };
        showJigsawModeSheet(&window, {note("coop"), note("race"), note("rules"), note("solo")});
        settle();
        // QAbstractButton is the common base under which the mode tiles and the rules button are
        // both found.
        auto* control = host->top()->findChild<QAbstractButton*>(QString::fromLatin1(key));
        ASSERT_NE(control, nullptr) << key;
        QTest::mouseClick(control, Qt::LeftButton);
        settle();
        EXPECT_EQ(QStringLiteral("jigsaw-mode-") + ran == QString::fromLatin1(key) || ran == u"rules", true) << key;
        EXPECT_EQ(openAtRun, 0) << key;
    }
}

TEST_F(JigsawModeSheetTest, TabReachesTheRowsInOrderAndEnterOrSpaceChooses)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        QString ran;
        showJigsawModeSheet(&window, {[&] { ran = "coop"; }, [&] { ran = "race"; }, {}, [&] { ran = "solo"; }});
        settle();
        auto rows = host->top()->findChildren<JigsawModeTile*>();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0]->nextInFocusChain(), rows[1]);
        EXPECT_EQ(rows[0]->accessibleName(), QStringLiteral("Solo puzzle"));
        // Row 2 is the race: solo comes first when it is given, then coop.
        rows[2]->setFocus();
        QTest::keyClick(rows[2], key);
        settle();
        EXPECT_EQ(ran, QStringLiteral("race"));
        EXPECT_EQ(host->count(), 0);
    }
}

TEST_F(JigsawModeSheetTest, APlainDismissalRunsNothing)
{
    int runs = 0;
    showJigsawModeSheet(&window, {[&] { ++runs; }, [&] { ++runs; }, [&] { ++runs; }, [&] { ++runs; }});
    settle();
    host->back();
    settle();
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace kavo::test
