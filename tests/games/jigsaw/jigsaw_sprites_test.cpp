// Piece sprites: sheet geometry, batched draws with turns, disposal, and the builder's loading, cutting,
// failure, retry and switching cases.
#include "games/jigsaw/jigsaw_sprites.h"

#include "base/workers.h"
#include "games/jigsaw/jigsaw_images.h"
#include "tests/support/run_sync.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace kavo::jigsaw {
namespace {

// Tests the piece sheets from their measurements to the widget that loads and shows them. The
// first cases build one set of sprites and look at sizes, pixels and drawings. The later ones run
// the builder on a pretend chat whose photo can be missing, and move it through its phases by
// alternating the event loop with the worker pools. Sets that were replaced or came too late are
// expected to be disposed explicitly.
QImage spritePicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The colours run along the diagonal, so a turned piece looks different from an upright one.
    QLinearGradient ramp(0, 0, size.width(), size.height());
    ramp.setColorAt(0, QColor(30, 120, 200));
    ramp.setColorAt(1, QColor(240, 180, 40));
    painter.fillRect(image.rect(), ramp);
    return image;
}

void settleLoop(WorkerPools& pools)
{
    // Loading and cutting pass back and forth between the workers and this thread, so one drain is
    // not enough: each round delivers results, which may start new work.
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pools.drain();
    }
    // Delivers what the last drain left behind.
    QCoreApplication::processEvents();
}


class JigsawSpritesDraw : public ::testing::Test {
protected:
    // Called by the cases that draw and not by SetUp, as the builder cases make their own sets.
    void makeSprites()
    {
        sprites = runSync(JigsawSprites::build(pools, JigsawCut(4, 6, 17), spritePicture({300, 200})));
        ASSERT_NE(sprites, nullptr);
    }

    QImage drawn(int turns) const
    {
        QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
        // On plain white, a piece that is not drawn leaves an image equal to a blank one.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        sprites->drawPiece(painter, 7, QPointF(70, 70), turns, 60);
        return canvas;
    }

    // The test program's pools the pictures are read and cut on.
    WorkerPools pools;
    std::shared_ptr<JigsawSprites> sprites;
};

// The suite carries the name of the class under test while the fixture keeps a name of its own.
#define JIGSAWSPRITES_CASE(name) GTEST_TEST_(JigsawSprites, name, JigsawSpritesDraw, ::testing::internal::GetTypeId<JigsawSpritesDraw>())

JIGSAWSPRITES_CASE(SheetGeometryFollowsTheCutAndThePicture)
{
    // A sheet's tile is the cell with its pad on both sides: 132 + 2 × 36 = 204, and 15 by 10
    // tiles give 3060 × 2040. Shadows are drawn at half the cell: 66 + 2 × 26 = 118, hence 1770 ×
    // 1180.
    const auto large = jigsawSpriteGeometry(10, 15, jigsawCrop(10, 15, 2048, 1365));
    EXPECT_EQ(large.cell, 132);
    EXPECT_EQ(large.pad, 36);
    EXPECT_EQ(large.sheet, QSize(3060, 2040));
    EXPECT_EQ(large.shadowPad, 26);
    EXPECT_EQ(large.shadowSheet, QSize(1770, 1180));
    // The picture has only 50 pixels for each piece here, yet the cell does not go below 96.
    const auto coarse = jigsawSpriteGeometry(4, 6, jigsawCrop(4, 6, 300, 200));
    EXPECT_EQ(coarse.cell, 96);
    EXPECT_EQ(coarse.pad, 27);
    // The opposite end: 512 pixels for each piece are there, but the cell stops at 320.
    const auto few = jigsawSpriteGeometry(3, 4, jigsawCrop(3, 4, 2048, 1536));
    EXPECT_EQ(few.cell, 320);
    EXPECT_EQ(few.pad, 83);
    EXPECT_EQ(few.sheet, QSize(1944, 1458));
    EXPECT_EQ(few.shadowSheet, QSize(1120, 840));
    EXPECT_EQ(jigsawSpriteGeometry(8, 12, jigsawCrop(8, 12, 2048, 1365)).sheet, QSize(3072, 2048));
}

JIGSAWSPRITES_CASE(TheSheetsHoldEveryPieceCutOut)
{
    makeSprites();
    EXPECT_EQ(sprites->cell(), 96);
    EXPECT_EQ(sprites->atlas().size(), QSize(6 * 150, 4 * 150));
    // Sprites lie row by row: with six columns, piece 7 is the second tile of the second row.
    EXPECT_EQ(sprites->sprite(7), QRectF(150, 150, 150, 150));
    const QImage atlas = sprites->atlas().toImage();
    // A cell's centre is picture; the pitch's corner lies outside every outline.
    EXPECT_EQ(qAlpha(atlas.pixel(150 + 27 + 48, 150 + 27 + 48)), 255);
    // One pixel inside the tile, in the corner of the pad, where no tab reaches.
    EXPECT_EQ(qAlpha(atlas.pixel(151, 151)), 0);
    // The corners of the cell itself lie inside the outline only where no blank cuts in; some cell edge
    // midpoints are always outside (a blank) or covered by a tab beyond the cell.
    int outside = 0;
    for (int piece = 0; piece < 24; ++piece) {
        // Taking the pad of 27 off each side leaves the cell itself.
        const QRectF cell = sprites->sprite(piece).adjusted(27, 27, -27, -27);
        for (const QPointF p : {QPointF(cell.center().x(), cell.top() + 4), QPointF(cell.left() + 4, cell.center().y())})
            if (qAlpha(atlas.pixel(p.toPoint())) == 0) ++outside;
    }
    // Only the sum is checked, since which edges have a blank depends on the seed.
    EXPECT_GT(outside, 0);
    EXPECT_GT(qAlpha(sprites->shadows().toImage().pixel(int(sprites->shadow(7).center().x()),
                                                        int(sprites->shadow(7).center().y()))),
              0);
}

JIGSAWSPRITES_CASE(TurnsCountOnlyByTheirLowTwoBits)
{
    makeSprites();
    // 5 is 101 in binary and leaves 1; -1 has all bits set and leaves 3.
    EXPECT_EQ(drawn(5), drawn(1));
    EXPECT_EQ(drawn(-1), drawn(3));
    // Guards the two checks above, which would also pass if turns were ignored.
    EXPECT_NE(drawn(0), drawn(1));
}

JIGSAWSPRITES_CASE(ADisposedSetDrawsNothing)
{
    makeSprites();
    const QImage before = drawn(0);
    sprites->dispose();
    // A second call must do no harm.
    sprites->dispose();
    EXPECT_TRUE(sprites->disposed());
    EXPECT_TRUE(sprites->atlas().isNull());
    QImage blank(200, 200, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    EXPECT_EQ(drawn(0), blank);
    // Shows that the piece had been visible, so the blank result comes from the disposal.
    EXPECT_NE(before, blank);
}

// A conversation whose photos the test can make vanish.
struct SpriteChat {
    // Read at the start of each load, so a case can bring the photo back between two attempts.
    bool gone = false;
    // The port keeps a pointer to this object, so the chat has to be declared before the images
    // that use it.
    JigsawImages::ChatPort port()
    {
        return [this](QString, QString) -> QCoro::Task<std::optional<QByteArray>> {
            if (gone) co_return std::nullopt;
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // 120 by 80 matches the 3:2 shape that spritePhoto() states.
            spritePicture({120, 80}).save(&buffer, "png");
            co_return bytes;
        };
    }
};

JigsawSource spritePhoto(const std::string& id) { return JigsawChatSource{id, "m", {3, 2}}; }

// Counts how often the builder makes its content. The function it hands out points back here, so
// the run must outlive any view that may still call it.
struct BuilderRun {
    int built = 0;
    JigsawSpritesBuilder::Builder builder()
    {
        return [this](std::shared_ptr<JigsawSprites>, QWidget* parent) {
            ++built;
            return new QWidget(parent);
        };
    }
};

JIGSAWSPRITES_CASE(AMissingPictureShowsTheFailureAndRetryLoadsAgain)
{
    SpriteChat chat;
    chat.gone = true;
    JigsawImages images(pools, chat.port());
    BuilderRun run;
    // Counts calls of the leave callback; neither the failure nor the retry may trigger it.
    int left = 0;
    JigsawSpritesBuilder view(images, spritePhoto("a"), JigsawCut(2, 3, 1), run.builder(), [&] { ++left; });
    settleLoop(pools);
    EXPECT_EQ(view.phase(), JigsawSpritesBuilder::Phase::failed);
    chat.gone = false;
    view.retry();
    // Checked before any event runs: retry() has to leave the failed phase at once.
    EXPECT_NE(view.phase(), JigsawSpritesBuilder::Phase::failed);
    settleLoop(pools);
    EXPECT_EQ(view.phase(), JigsawSpritesBuilder::Phase::ready);
    EXPECT_EQ(run.built, 1);
    EXPECT_EQ(left, 0);
}

JIGSAWSPRITES_CASE(ASheetThatCannotBePaintedShowsTheFailure)
{
    SpriteChat chat;
    JigsawImages images(pools, chat.port());
    BuilderRun run;
    // The last argument takes the place of the real sheet building, so the photo loads normally
    // and only the cutting fails.
    JigsawSpritesBuilder view(images, spritePhoto("a"), JigsawCut(2, 3, 1), run.builder(), {}, nullptr,
                              [](JigsawCut, QImage) -> QCoro::Task<std::shared_ptr<JigsawSprites>> {
                                  throw StateError("the piece sheets could not be made");
                                  // Never reached, but it makes the lambda a coroutine: the error
                                  // is kept in the task and appears where the task is awaited, not
                                  // at the call.
                                  co_return std::shared_ptr<JigsawSprites>();
                              });
    settleLoop(pools);
    EXPECT_EQ(view.phase(), JigsawSpritesBuilder::Phase::failed);
    EXPECT_EQ(run.built, 0);
}

JIGSAWSPRITES_CASE(AnotherPictureOfTheSameCutKeepsTheOldPiecesUntilTheNewOnesArrive)
{
    SpriteChat chat;
    JigsawImages images(pools, chat.port());
    BuilderRun run;
    JigsawSpritesBuilder view(images, spritePhoto("a"), JigsawCut(2, 3, 1), run.builder(), {});
    settleLoop(pools);
    ASSERT_EQ(view.phase(), JigsawSpritesBuilder::Phase::ready);
    // Holding a reference keeps the old set alive, so that its disposal can be checked after the
    // view has let go of it.
    const std::shared_ptr<JigsawSprites> first = view.sprites();
    view.setPuzzle(spritePhoto("b"), JigsawCut(2, 3, 1));
    // The cut is equal, so the old pieces still fit and stay on show while the new picture loads.
    EXPECT_EQ(view.phase(), JigsawSpritesBuilder::Phase::ready);
    EXPECT_EQ(view.sprites(), first);
    settleLoop(pools);
    EXPECT_NE(view.sprites(), first);
    EXPECT_TRUE(first->disposed());
    // Another cut has other outlines. The old pieces cannot stand in for it, so the view leaves
    // the ready phase at once.
    view.setPuzzle(spritePhoto("b"), JigsawCut(2, 3, 2));
    EXPECT_NE(view.phase(), JigsawSpritesBuilder::Phase::ready);
    // An equal source and cut loads nothing.
    settleLoop(pools);
    // Taken after the new cut has settled, so any later build could only come from the repeated
    // call.
    const int built = run.built;
    view.setPuzzle(spritePhoto("b"), JigsawCut(2, 3, 2));
    settleLoop(pools);
    EXPECT_EQ(run.built, built);
}

JIGSAWSPRITES_CASE(SheetsThatArriveAfterTheViewWentAreReleased)
{
    SpriteChat chat;
    JigsawImages images(pools, chat.port());
    std::shared_ptr<JigsawSprites> late;
    auto view = std::make_unique<JigsawSpritesBuilder>(
        images, spritePhoto("a"), JigsawCut(2, 3, 1), BuilderRun().builder(), std::function<void()>(), nullptr,
        [&late, workers = &pools](JigsawCut cut, QImage picture) -> QCoro::Task<std::shared_ptr<JigsawSprites>> {
            auto building = JigsawSprites::build(*workers, std::move(cut), std::move(picture));
            auto made = co_await std::move(building);
            // Keeps the finished set within reach of the case after the view is gone.
            late = made;
            co_return made;
        });
    // Advances in small steps and stops as soon as the cutting has begun; settling fully would run
    // past that phase.
    for (int i = 0; i < 50 && view->phase() != JigsawSpritesBuilder::Phase::cutting; ++i) {
        pools.drain();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(view->phase(), JigsawSpritesBuilder::Phase::cutting);
    view.reset();
    settleLoop(pools);
    // Proves that the cutting did finish after the view was destroyed.
    ASSERT_NE(late, nullptr);
    // The reference in late keeps the set alive, so it can be disposed only by an explicit call
    // and not by its last owner going away.
    EXPECT_TRUE(late->disposed());
}

} // namespace
} // namespace kavo::jigsaw
