// The jigsaw rules sheet: its language fallbacks, the five pages with their button labels, the join
// diagram centred at any width, and the boards' colours in both themes.
#include "games/jigsaw/jigsaw_rules_sheet.h"

#include "tests/games/shell/game_shell_fixture.h"

#include "games/shell/rules_sheet_frame.h"

#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using jigsaw::JigsawDiagramKind;

class JigsawRules : public GameShellTest {
protected:
    void settle()
    {
        advance(400);
        QCoreApplication::processEvents();
    }
};

TEST_F(JigsawRules, ALanguageOutsideTheNineReadsEnglish)
{
    const struct {
        QLocale locale;
        QString title;
    } cases[] = {{QLocale(QLocale::Italian), "Put every piece in place"},
                 {QLocale(QLocale::Chinese), QStringLiteral("把每一块放回原位")},
                 {QLocale(QStringLiteral("in")), "Put every piece in place"},
                 {QLocale(QLocale::German), "Jedes Teil an seinen Platz"}};
    for (const auto& c : cases) {
        QWidget context;
        context.setLocale(c.locale);
        EXPECT_EQ(jigsaw::jigsawRulesText(&context, QStringLiteral("goal_t")), c.title) << c.locale.name().toStdString();
    }
}

TEST_F(JigsawRules, FivePagesWithTheArrowUntilTheLastThenDone)
{
    window.resize(420, 700);
    jigsaw::showJigsawRules(&window);
    settle();
    auto* frame = dynamic_cast<RulesSheetFrame*>(host->top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pageCount(), 5);
    EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("jigsaw-diagram")).size(), 4);
    EXPECT_NE(frame->findChild<QWidget*>(QStringLiteral("jigsaw-rules-tools")), nullptr);
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(frame->page(), page);
        EXPECT_EQ(frame->button()->text(), QStringLiteral("→"));
        QTest::mouseClick(frame->button(), Qt::LeftButton);
        settle();
    }
    EXPECT_EQ(frame->button()->text(), u"Done");
    QTest::mouseClick(frame->button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(host->count(), 0);
}

// The colour at a point of a diagram painted on a canvas of the width.
QColor diagramAt(JigsawDiagramKind kind, int width, bool dark, QPoint at)
{
    QImage canvas(width, 180, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    const jigsaw::JigsawCut cut(3, 4, 20261113, false);
    jigsaw::paintJigsawDiagram(p, kind, QSizeF(canvas.size()), dark, 0xFF4F46E5, cut, jigsaw::jigsawDiagramArt());
    p.end();
    return canvas.pixelColor(at);
}

TEST_F(JigsawRules, BoardsAndTracksInBothThemesAndTheJoinGroupCentred)
{
    // The goal board's rim and its inside, beside the pieces; the race track past board B's share.
    EXPECT_TRUE(near(diagramAt(JigsawDiagramKind::goal, 300, true, {17, 100}), 0xFF141925));
    EXPECT_TRUE(near(diagramAt(JigsawDiagramKind::goal, 300, true, {195, 155}), 0xFF232A3A));
    EXPECT_TRUE(near(diagramAt(JigsawDiagramKind::goal, 300, false, {17, 100}), 0xFFD9D1C3));
    EXPECT_TRUE(near(diagramAt(JigsawDiagramKind::goal, 300, false, {195, 155}), 0xFFF3EEE5));
    EXPECT_EQ(diagramAt(JigsawDiagramKind::race, 300, true, {168 + 100, 124}).alpha(), 0x33);
    EXPECT_EQ(diagramAt(JigsawDiagramKind::race, 300, false, {168 + 100, 124}).alpha(), 0x22);
    // The group's first piece sits at width / 2 - 81 whatever the width.
    for (const int width : {300, 420})
        EXPECT_NE(diagramAt(JigsawDiagramKind::join, width, false, {width / 2 - 81 + 27, 40 + 27}).alpha(), 0) << width;
    EXPECT_EQ(diagramAt(JigsawDiagramKind::join, 420, false, {300 / 2 - 81 + 10, 40 + 10}).alpha(), 0);
}

} // namespace
} // namespace kavo::test
