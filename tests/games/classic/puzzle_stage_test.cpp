// The classic puzzle stage: progress and validity, taps handed to the room page with their feedback, the
// win cue once, the result titles, the reference picture and the pieces sliding on the clock.
#include "games/classic/game_motion.h"
#include "games/classic/puzzle_board.h"
#include "games/classic/puzzle_stage.h"
#include "tests/games/classic/classic_stage_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

// Shows a puzzle stage for a given position and order of pieces, then checks what it draws, plays
// and passes on. The stage does not get its own answer to a tap: the cell number goes out through
// a callback into `cells`, and a change on the board comes back as a new config, as it would from
// the room page. Tests that look at motion compare the widgets before and after they move the
// clock, and use the energy setting to switch the motion off.
class PuzzleStage : public ClassicStageTest {
protected:
    KavoPuzzleConfig config(Json position, std::optional<std::vector<int>> tiles = std::nullopt)
    {
        KavoPuzzleConfig c;
        // The tiles have to be read before the next line moves the position away. Passing `tiles`
        // overrides the order while the rest of the position stays as it is.
        c.tiles = tiles ? *tiles : puzzleTilesOf(position["tiles"]);
        c.position = std::make_shared<const Json>(std::move(position));
        c.onCell = [this](int cell) { cells.push_back(cell); };
        c.canPlay = true;
        // A missing status reads as an empty string, which is neither won nor playing, and so
        // counts as a finished round below.
        c.won = jsonString(c.position->value("status", Json(""))) == QStringLiteral("won");
        if (!c.won && jsonString(c.position->value("status", Json(""))) != QStringLiteral("playing"))
            c.onAgain = [this] { ++agains; };
        // Together with the branch above, the again callback is present for every status except
        // "playing".
        if (c.won) c.onAgain = [this] { ++agains; };
        return c;
    }
    KavoPuzzleStage& show(KavoPuzzleConfig c)
    {
        // The config passed in is independent of the old stage, so the old one can go first.
        // Widgets found in it are invalid from here on.
        delete stage;
        stage = new KavoPuzzleStage(state(), std::move(c), stageHost);
        stage->setGeometry(stageHost->rect());
        stage->show();
        QCoreApplication::processEvents();
        return *stage;
    }
    [[nodiscard]] QString resultTitle() const
    {
        auto* title = stage->findChild<QLabel*>(QStringLiteral("puzzle-result-title"));
        return title != nullptr ? title->text() : QString();
    }

    KavoPuzzleStage* stage = nullptr;
    std::vector<int> cells;
    int agains = 0;
};

TEST_F(PuzzleStage, ProgressCountsPiecesInPlaceAndValidityDecidesThePieces)
{
    struct Case {
        std::vector<int> tiles;
        QString progress;
        bool pieces;
    };
    // A piece is in place when its number equals its index. In the second row 0, 2, 3, 6 and 7
    // are, which gives 5 of 9. The third row has piece 0 twice and the fourth has a 9, outside 0
    // to 8: both still count eight matches but show no pieces. A short list is counted against
    // nine as well.
    for (const Case& c : {Case{{0, 1, 2, 3, 4, 5, 6, 7, 8}, QStringLiteral("9 / 9"), true},
                          Case{{0, 4, 2, 3, 1, 8, 6, 7, 5}, QStringLiteral("5 / 9"), true},
                          Case{{0, 0, 2, 3, 4, 5, 6, 7, 8}, QStringLiteral("8 / 9"), false},
                          Case{{0, 1, 2, 3, 4, 5, 6, 7, 9}, QStringLiteral("8 / 9"), false},
                          Case{{0, 1, 2}, QStringLiteral("3 / 9"), false}}) {
        Json position = classicPosition("puzzle_playing");
        show(config(position, c.tiles));
        EXPECT_EQ(stage->progressText(), c.progress);
        EXPECT_EQ(stage->board()->piecesShown(), c.pieces) << c.progress.toStdString();
        EXPECT_TRUE(stage->boardEnabled()); // the server still says "playing"
    }
    // Without pieces the reference switch still shows the whole picture.
    show(config(classicPosition("puzzle_playing"), std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The reference needs a picture to show, so a missing one would make the checks below fail for
    // another reason.
    ASSERT_FALSE(stage->board()->picture().isNull());
    stage->findChild<QAbstractButton*>(QStringLiteral("puzzle-reference"))->click();
    EXPECT_TRUE(stage->showReference());
    EXPECT_TRUE(stage->board()->referenceShown());
    // The switch is now labelled with the view it leads back to.
    EXPECT_EQ(stage->findChild<QAbstractButton*>(QStringLiteral("puzzle-reference"))->toolTip(), QStringLiteral("Puzzle"));
}

TEST_F(PuzzleStage, TapsPlayTheirCueAndGoToTheRoomPageOnlyWhileEnabled)
{
    show(config(classicPosition("puzzle_playing")));
    auto* cell = stage->findChild<QAbstractButton*>(QStringLiteral("game-cell-4"));
    ASSERT_NE(cell, nullptr);
    cell->click();
    EXPECT_EQ(cells, std::vector<int>{4});
    // Reading the cues also empties the list, so the later checks see just what was played since.
    const QStringList cues = heard();
    ASSERT_EQ(cues.size(), 1);
    EXPECT_EQ(cueOf(cues[0]), QStringLiteral("move"));
    stage->findChild<QAbstractButton*>(QStringLiteral("puzzle-sound"))->click();
    EXPECT_FALSE(stage->sound());
    // The taps before this one may have counted haptics too, so the muted tap starts from zero.
    haptics = 0;
    stage->findChild<QAbstractButton*>(QStringLiteral("game-cell-1"))->click();
    EXPECT_TRUE(heard().isEmpty());
    EXPECT_EQ(haptics, 1);

    // A busy config stands for a move that is still on its way; the board must neither report nor
    // answer a tap until the next config.
    KavoPuzzleConfig sending = config(classicPosition("puzzle_playing"));
    sending.busy = true;
    stage->setConfig(sending);
    EXPECT_FALSE(stage->findChild<QWidget*>(QStringLiteral("puzzle-sync"))->isHidden());
    cells.clear();
    haptics = 0;
    // A press and release sent to the widget, as a user would make it. The sound was switched off
    // above, so a tap that came through could show as a haptic instead of a cue, and both are
    // checked.
    QTest::mouseClick(stage->findChild<QAbstractButton*>(QStringLiteral("game-cell-4")), Qt::LeftButton);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(haptics, 0);
    EXPECT_TRUE(heard().isEmpty());
}

TEST_F(PuzzleStage, AWinPlaysItsCueOnceAndTheTitleFollowsTheMode)
{
    show(config(classicPosition("puzzle_playing")));
    (void)heard();
    // The cue belongs to the change from playing to won. The same stage is updated rather than
    // shown again, because a new stage would have no playing state to come from.
    stage->setConfig(config(classicPosition("puzzle_won")));
    QStringList cues = heard();
    ASSERT_EQ(cues.size(), 1);
    EXPECT_EQ(cueOf(cues[0]), QStringLiteral("promote"));
    // The same win arrives a second time, as it does when the room page updates for some other
    // reason.
    stage->setConfig(config(classicPosition("puzzle_won")));
    EXPECT_TRUE(heard().isEmpty());
    EXPECT_EQ(resultTitle(), QStringLiteral("Together, complete!"));
    EXPECT_NE(stage->findChild<GameVictoryBurst*>(), nullptr);
    EXPECT_FALSE(stage->boardEnabled());

    Json race = classicPosition("puzzle_won");
    // The status stays "won"; the mode alone changes the title.
    race["mode"] = "race";
    show(config(race));
    EXPECT_EQ(resultTitle(), QStringLiteral("You won!"));
    show(config(classicPosition("puzzle_round_over")));
    EXPECT_EQ(resultTitle(), QStringLiteral("Round complete"));
    // A round that is over without a win has a title but no burst.
    EXPECT_EQ(stage->findChild<GameVictoryBurst*>(), nullptr);
    auto* again = stage->findChild<QPushButton*>(QStringLiteral("puzzle-again"));
    ASSERT_NE(again, nullptr);
    // The round is not "playing", so the config above carried the again callback.
    again->click();
    EXPECT_EQ(agains, 1);
}

TEST_F(PuzzleStage, PiecesSlidePastEachOtherOrJumpUnderReducedMotion)
{
    const std::vector<int> before{0, 4, 2, 3, 1, 8, 6, 7, 5};
    std::vector<int> after = before;
    // Piece 4 goes from cell 1 to cell 4 and piece 1 the other way. In three columns that is row 0
    // to row 1 of the middle column, so x stays the same and y alone shows the motion.
    std::swap(after[1], after[4]);
    for (const bool reduced : {false, true}) {
        state().resources().conserveEnergy = reduced;
        show(config(classicPosition("puzzle_playing"), before));
        // The pointer is used again after the update, so the board has to move the piece's widget
        // and not build a new one.
        QWidget* moving = stage->findChild<QWidget*>(QStringLiteral("puzzle-art-tile-4"));
        ASSERT_NE(moving, nullptr);
        const double side = stage->board()->width();
        const QRectF from = KavoPuzzleBoard::cellRect(1, side), to = KavoPuzzleBoard::cellRect(4, side);
        EXPECT_NEAR(moving->y(), from.y(), 1);
        stage->setConfig(config(classicPosition("puzzle_playing"), after));
        if (!reduced) {
            // 80 ms is inside the slide: the piece has left its old cell by more than a pixel and
            // is still more than a pixel short of the new one. The 100 ms below take it to the
            // end.
            run(80);
            EXPECT_GT(moving->y(), from.y() + 1);
            EXPECT_LT(moving->y(), to.y() - 1);
            run(100);
        }
        // With reduced motion the clock has not moved since the update, so the piece must already
        // be there.
        EXPECT_NEAR(moving->y(), to.y(), 1) << reduced;
        // The piece (the button a user clicks and sees) fills its whole cell, not a line of it.
        auto* cell = moving->findChild<QWidget*>(QStringLiteral("game-cell-4"));
        ASSERT_NE(cell, nullptr);
        // The geometry is relative to the moving tile, hence the origin at 0, 0 with the size of a
        // cell.
        EXPECT_EQ(cell->geometry(), QRect(QPoint(0, 0), to.size().toSize())) << reduced;
    }
    state().resources().conserveEnergy = false;
}

TEST_F(PuzzleStage, ReducedMotionShowsTheResultAtFullSizeWithAQuietBurst)
{
    state().resources().conserveEnergy = true;
    show(config(classicPosition("puzzle_won")));
    auto* block = stage->findChild<GameScaleIn*>(QStringLiteral("puzzle-result"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->scale(), 1);
    EXPECT_TRUE(stage->findChild<GameVictoryBurst*>()->quiet());
    // The setting is changed before the stage is built again, since the result starts its growth
    // as it appears.
    state().resources().conserveEnergy = false;
    show(config(classicPosition("puzzle_won")));
    // The first block went with its stage.
    block = stage->findChild<GameScaleIn*>(QStringLiteral("puzzle-result"));
    EXPECT_LT(block->scale(), 1);
    run(220);
    // Compared exactly: the animation must finish on 1 and not close to it.
    EXPECT_EQ(block->scale(), 1);
}

TEST_F(PuzzleStage, APressedPieceShrinksAndLetsGoWhenDisabled)
{
    show(config(classicPosition("puzzle_playing")));
    auto* piece = stage->board()->piece(4);
    // A press without a release keeps the piece held while the config changes under it.
    QTest::mousePress(piece, Qt::LeftButton);
    run(60);
    EXPECT_NEAR(piece->pressScale(), 0.96, 1e-9);
    KavoPuzzleConfig sending = config(classicPosition("puzzle_playing"));
    sending.busy = true;
    stage->setConfig(sending);
    // The busy config disables the piece, so no release may ever reach it. It has to let go by
    // itself or it would stay at 0.96.
    EXPECT_FALSE(piece->held());
    run(60);
    EXPECT_EQ(piece->pressScale(), 1);
}

TEST_F(PuzzleStage, WithoutThePictureThePiecesStayBlankAndPlayGoesOn)
{
    show(config(classicPosition("puzzle_playing")));
    // A null image stands for a picture that is not there; it blanks the pieces without making
    // their order invalid.
    stage->board()->setPicture(QImage());
    EXPECT_TRUE(stage->board()->piecesShown());
    stage->findChild<QAbstractButton*>(QStringLiteral("puzzle-reference"))->click();
    EXPECT_FALSE(stage->board()->referenceShown());
    stage->findChild<QAbstractButton*>(QStringLiteral("game-cell-2"))->click();
    // The press on the reference switch does not count as a cell, so the list holds cell 2 alone.
    EXPECT_EQ(cells, std::vector<int>{2});
}

} // namespace
} // namespace kavo::test
