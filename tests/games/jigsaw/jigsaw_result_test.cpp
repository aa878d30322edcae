// The result sheet: figures with and without a move count, the picture only with a live sprite set, the
// per-player bars in a team and a race, names of my own row and of players who left, and the buttons
// closing the sheet before their action while a plain dismissal runs none.
#include "games/jigsaw/jigsaw_result.h"

#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "games/shell/game_line_text.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using jigsaw::JigsawOutcome;
using jigsaw::JigsawResultCard;
using jigsaw::JigsawResultRow;

// Two ways to test the sheet: card() builds the content widget directly for checks on what it
// shows, while showJigsawResult() puts it on the shell's host, where opening and closing take time
// and settle() is needed.
class JigsawResult : public GameShellTest {
protected:
    // Moves the time on first and then runs the posted events, so that an opening or closing sheet
    // has come to rest before host->count() is read.
    void settle()
    {
        advance(400);
        QCoreApplication::processEvents();
    }

    // Both button labels are overwritten whatever the caller passes. The card is a child of window
    // but owned by the returned pointer; it goes at the end of the test, before the window, and Qt
    // then takes it off its parent's list.
    std::unique_ptr<JigsawResultCard> card(JigsawResultCard::Inputs in)
    {
        in.primaryLabel = QStringLiteral("Play again");
        in.secondaryLabel = QStringLiteral("New puzzle");
        return std::make_unique<JigsawResultCard>(std::move(in), &window);
    }

    // A cut of 2 rows and 3 columns over a 60 by 40 picture, so each cell is 20 by 20 and the
    // shape is 3:2.
    static std::shared_ptr<jigsaw::JigsawSprites> sprites()
    {
        QImage picture(60, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkGreen);
        return std::make_shared<jigsaw::JigsawSprites>(jigsaw::JigsawCut(2, 3, 1), picture, jigsaw::JigsawCropRect{0, 0, 60, 40},
                                                       jigsaw::JigsawSpriteGeometry{}, QImage(), QImage());
    }

    static JigsawResultRow row(const char* name, int placed)
    {
        JigsawResultRow r;
        r.seat.label = QString::fromLatin1(name);
        r.colour = 0xFF3366CCu;
        r.placed = placed;
        return r;
    }
};

// Labels are looked up by object name in a fixed order, and a missing one is skipped, so the list
// shows both which figures exist and what they say.
QStringList figuresOf(const QWidget& card)
{
    QStringList shown;
    for (const char* key : {"time", "pieces", "moves"})
        if (auto* value = card.findChild<QLabel*>(QStringLiteral("jigsaw-result-") + QString::fromLatin1(key)))
            shown << QString::fromLatin1(key) + QLatin1Char('=') + value->text();
    return shown;
}

TEST_F(JigsawResult, FiguresWithAndWithoutAMoveCount)
{
    const struct {
        std::optional<std::int64_t> drops;
        QStringList figures;
    } cases[] = {
        {31, {"time=5:07", "pieces=48", "moves=31"}},
        {std::nullopt, {"time=5:07", "pieces=48"}},
    };
    for (const auto& c : cases) {
        // 307,400 ms are 5 minutes and 7.4 seconds, shown as 5:07.
        auto shown = card({.elapsedMs = 307'400, .total = 48, .drops = c.drops});
        EXPECT_EQ(figuresOf(*shown), c.figures);
        EXPECT_TRUE(shown->findChildren<QWidget*>(QStringLiteral("jigsaw-result-row")).isEmpty());
        EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("jigsaw-result-headline"))->text(), u"Puzzle complete!");
    }
}

TEST_F(JigsawResult, ThePictureOnlyWithASpriteSetNotDisposed)
{
    EXPECT_EQ(card({})->findChild<QWidget*>(QStringLiteral("jigsaw-result-picture")), nullptr);
    auto gone = sprites();
    // The pointer is still set after dispose(), so the card has to ask the sprite set for its
    // state and not merely test for null.
    gone->dispose();
    EXPECT_EQ(card({.sprites = gone})->findChild<QWidget*>(QStringLiteral("jigsaw-result-picture")), nullptr);
    auto shown = card({.sprites = sprites()});
    auto* picture = shown->findChild<QWidget*>(QStringLiteral("jigsaw-result-picture"));
    ASSERT_NE(picture, nullptr);
    // 300 wide at 3:2 gives 200 high; 480 wide would give 320 and is cut to the limit.
    EXPECT_EQ(picture->heightForWidth(300), 200);  // columns over rows: 3:2
    EXPECT_EQ(picture->heightForWidth(480), 210);  // at most 210 high
}

TEST_F(JigsawResult, BarsShareTheBestInATeamAndTheWholePuzzleInARace)
{
    // A team's bars are measured against its best player: 6 of 12 is 0.5 and 3 of 12 is 0.25. In a
    // race the whole puzzle is the measure: 30 of 48 is 0.625. The first and last cases have a
    // divisor of 0 and must still give 0.
    const struct {
        JigsawOutcome outcome;
        std::vector<int> placed;
        int total;
        std::vector<double> shares;
    } cases[] = {
        {JigsawOutcome::team, {0, 0, 0}, 48, {0, 0, 0}},
        {JigsawOutcome::team, {6, 12, 3}, 48, {0.5, 1, 0.25}},
        {JigsawOutcome::won, {12, 30}, 48, {0.25, 0.625}},
        {JigsawOutcome::lost, {12, 36}, 48, {0.25, 0.75}},
        {JigsawOutcome::lost, {0}, 0, {0}},
    };
    for (const auto& c : cases) {
        std::vector<JigsawResultRow> rows;
        for (int p : c.placed) rows.push_back(row("p", p));
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_DOUBLE_EQ(jigsaw::jigsawResultShare(c.outcome, rows, rows[i], c.total), c.shares[i]) << i;
    }
}

TEST_F(JigsawResult, RowsNameMineAndMarkTheWinnerAndWhoLeft)
{
    // Cy has left and won as well, which shows the precedence: the trophy takes the place of the
    // leave mark, but the name stays muted.
    std::vector<JigsawResultRow> rows{row("Ann", 20), row("Bo", 18), row("Cy", 10)};
    rows[0].mine = true;
    rows[1].left = true;
    rows[2].left = true;
    rows[2].winner = true;
    auto shown = card({.outcome = JigsawOutcome::lost, .total = 48, .rows = rows});
    const QList<QWidget*> lines = shown->findChildren<QWidget*>(QStringLiteral("jigsaw-result-row"));
    ASSERT_EQ(lines.size(), 3);
    const VeradTokens& t = tokens();
    const struct {
        QString name;
        QRgb ink;
        bool trophy;
        bool leave;
    } wanted[] = {{"Ann (you)", t.ink, false, false}, {"Bo", t.inkMuted, false, true}, {"Cy", t.inkMuted, true, false}};
    for (int i = 0; i < 3; ++i) {
        auto* name = lines[i]->findChild<GameLineText*>(QStringLiteral("jigsaw-result-name"));
        EXPECT_EQ(name->text(), wanted[i].name);
        EXPECT_EQ(name->color(), wanted[i].ink) << i;
        EXPECT_EQ(lines[i]->findChild<QWidget*>(QStringLiteral("jigsaw-result-winner")) != nullptr, wanted[i].trophy) << i;
        EXPECT_EQ(lines[i]->findChild<QWidget*>(QStringLiteral("jigsaw-result-left")) != nullptr, wanted[i].leave) << i;
    }
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("jigsaw-result-headline"))->text(), u"You lost");
}

TEST_F(JigsawResult, ButtonsCloseTheSheetBeforeTheirActionAndADismissalRunsNone)
{
    for (const char* key : {"jigsaw-result-primary", "jigsaw-result-secondary", ""}) {
        QString ran;
        // -1 stands for an action that never ran, so it cannot be mistaken for a run with no sheet
        // open.
        int openAtRun = -1;
        auto note = [&](const char* what) {
            // what is captured by value because it is a parameter of the outer lambda and is gone
            // once that returns; ran and openAtRun are captured by reference and outlive the
            // sheet's callbacks within this pass.
            return [&, what] {
                ran = QString::fromLatin1(what);
                // The count is taken inside the action: 0 shows that the sheet had already left
                // the host, so an action may open a sheet of its own.
                openAtRun = host->count();
            };
        };
        jigsaw::showJigsawResult(&window, 1000, 3, note("jigsaw-result-primary"), note("jigsaw-result-secondary"),
                                 JigsawOutcome::solo, QStringLiteral("Play again"), QStringLiteral("Every piece in place"),
                                 QStringLiteral("New puzzle"), nullptr, 12);
        settle();
        ASSERT_EQ(host->count(), 1);
        if (*key) {
            auto* button = host->top()->findChild<QPushButton*>(QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_EQ(button->accessibleName(), button->text());
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // Dismissal goes through the host and touches neither button, so ran must stay empty.
            host->back();
        }
        settle();
        EXPECT_EQ(host->count(), 0);
        EXPECT_EQ(ran, QString::fromLatin1(key));
        if (*key) {
            EXPECT_EQ(openAtRun, 0) << key;
        }
    }
}

} // namespace
} // namespace kavo::test
