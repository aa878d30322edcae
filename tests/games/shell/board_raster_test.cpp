// The board raster cache on the virtual clock: what is cached, what is painted directly, the change
// window and the settle notification.
#include "games/shell/board_raster.h"

#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <limits>

// The fixtures carry the suite names, so they live outside kavo beside the classes they test.
namespace {

using namespace kavo;

using namespace std::chrono_literals;

// Counts painter runs and change notices around one cache on a virtual clock, so a test can tell a
// made image from a reused one and place a notice to the millisecond. The helper's defaults
// describe a layer the cache accepts, so a test passes only the part it varies.
class BoardRaster : public ::testing::Test {
protected:
    // The class under test is written with its namespace because inside this fixture the bare name
    // means the fixture itself.
    BoardRaster() { QObject::connect(&raster, &kavo::BoardRaster::changed, [this] { ++notices; }); }

    // Paints one layer onto a scratch image and returns how the cache served it. The scratch
    // pixels are not read; the outcome and the painted count carry the result, and the count stays
    // still when a kept image is reused.
    VeradRasterOutcome paint(const QString& key, QSizeF size = {100, 100}, double ratio = 2, double bleed = 0,
                             const QString& layer = QStringLiteral("wood"))
    {
        QImage target(50, 50, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&target);
        return raster.paint(canvas, [this](QPainter& p) { ++painted; p.fillRect(QRectF(0, 0, 10, 10), Qt::red); },
                            key, layer, size, ratio, bleed);
    }

    // Declared before the cache, which is constructed with it and must be destroyed first.
    test::VirtualClock clock;
    kavo::BoardRaster raster{clock};
    int painted = 0;
    int notices = 0;
};

// Each refused layer must still reach the canvas, so the painter runs exactly once while no layer
// is stored.
TEST_F(BoardRaster, LayersTheCacheCannotTakeArePaintedDirectlyAndLeaveNoLayer)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Every ordered comparison with NaN is false, so a check such as width <= 0 alone would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        QSizeF size;
        double ratio;
        double bleed;
    };
    // The 2,000 x 3,000 case is 4,000 x 6,000 pixels, 96,000,000 bytes against a budget of
    // 25,165,824. 1e300 is finite but far beyond an int, so a test for infinity does not catch it,
    // neither in the size nor in the bleed.
    const std::vector<Case> cases{
        {"0 x 100", {0, 100}, 2, 0},
        {"100 x -1", {100, -1}, 2, 0},
        {"infinite", {inf, 100}, 2, 0},
        {"not a number", {100, nan}, 2, 0},
        {"ratio 0", {100, 100}, 0, 0},
        {"infinite ratio", {100, 100}, inf, 0},
        {"negative bleed", {100, 100}, 2, -1},
        {"2,000 x 3,000 at ratio 2", {2000, 3000}, 2, 0},
        {"1e300", {1e300, 1e300}, 2, 0},
        {"1e300 bleed", {10, 10}, 1, 1e300},
    };
    for (const Case& c : cases) {
        // Reset for each case, so the count below belongs to one paint.
        painted = 0;
        EXPECT_EQ(paint(QStringLiteral("k"), c.size, c.ratio, c.bleed), VeradRasterOutcome::direct) << c.what;
        EXPECT_EQ(painted, 1) << c.what;
        EXPECT_EQ(raster.layerCount(), 0) << c.what;
    }
    // Just inside the budget: 2,048 x 3,072 pixels of 4 bytes are exactly 24 MiB.
    EXPECT_EQ(paint(QStringLiteral("k"), {1024, 1536}, 2), VeradRasterOutcome::rasterised);
}

// The painter's count stays at 1 after two paints, which shows that the second came from the kept
// image.
TEST_F(BoardRaster, AnImageIsReusedUntilItsKeyChanges)
{
    EXPECT_EQ(paint(QStringLiteral("plate|light")), VeradRasterOutcome::rasterised);
    EXPECT_EQ(paint(QStringLiteral("plate|light")), VeradRasterOutcome::reused);
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(raster.hasImage(QStringLiteral("wood")));
    // A second is longer than the 500 ms change window, so the outcome below depends on the key
    // alone and not on how many changes came before.
    clock.advance(1s);
    // The size, ratio and bleed are part of the key.
    EXPECT_EQ(paint(QStringLiteral("plate|light"), {100, 100}, 1), VeradRasterOutcome::rasterised);
    clock.advance(1s);
    EXPECT_EQ(paint(QStringLiteral("plate|light"), {100, 100}, 1, 4), VeradRasterOutcome::rasterised);
    EXPECT_EQ(paint(QStringLiteral("plate|light"), {100, 100}, 1, 4), VeradRasterOutcome::reused);
    // Layers are separate.
    EXPECT_EQ(paint(QStringLiteral("plate|light"), {100, 100}, 1, 4, QStringLiteral("grid")), VeradRasterOutcome::rasterised);
    // Layers are counted, not the images made: wood was made three times and still counts once,
    // beside grid.
    EXPECT_EQ(raster.layerCount(), 2);
}

// A layer asked for again as it was made is reused without its key made; each part changed alone makes it anew,
// and going back to the first look does too.
TEST_F(BoardRaster, EachPartOfTheKeyChangedAloneMakesTheLayerAnew)
{
    const struct {
        const char* what;
        QString key;
        QSizeF size;
        double ratio;
        double bleed;
    } changes[] = {
        {"content", QStringLiteral("plate|dark"), {100, 100}, 2, 0},
        {"width", QStringLiteral("plate|light"), {120, 100}, 2, 0},
        {"height", QStringLiteral("plate|light"), {100, 120}, 2, 0},
        {"ratio", QStringLiteral("plate|light"), {100, 100}, 1.5, 0},
        {"bleed", QStringLiteral("plate|light"), {100, 100}, 2, 3},
    };
    for (const auto& change : changes) {
        clock.advance(1s);
        // The first round makes this image, while later rounds reuse the one made by the last
        // paint of the round before, so either outcome is right and only a direct paint is wrong.
        EXPECT_NE(paint(QStringLiteral("plate|light")), VeradRasterOutcome::direct) << change.what;
        EXPECT_EQ(paint(QStringLiteral("plate|light")), VeradRasterOutcome::reused) << change.what;
        clock.advance(1s);
        EXPECT_EQ(paint(change.key, change.size, change.ratio, change.bleed), VeradRasterOutcome::rasterised) << change.what;
        EXPECT_EQ(paint(change.key, change.size, change.ratio, change.bleed), VeradRasterOutcome::reused) << change.what;
        clock.advance(1s);
        EXPECT_EQ(paint(QStringLiteral("plate|light")), VeradRasterOutcome::rasterised) << change.what;
    }
}

// The keys come at 0, 100, 200 and 300 ms, so the fourth falls inside the window opened by the
// first. From then on the layer is painted directly until the changes settle.
TEST_F(BoardRaster, AFourthKeyWithin500MsPaintsDirectlyAndOneNoticeFollows550MsLater)
{
    EXPECT_EQ(paint(QStringLiteral("a")), VeradRasterOutcome::rasterised);
    clock.advance(100ms);
    EXPECT_EQ(paint(QStringLiteral("b")), VeradRasterOutcome::rasterised);
    clock.advance(100ms);
    EXPECT_EQ(paint(QStringLiteral("c")), VeradRasterOutcome::rasterised);
    clock.advance(100ms);
    EXPECT_EQ(paint(QStringLiteral("d")), VeradRasterOutcome::direct);
    // The image made for the third key is dropped too, so no outdated picture stays behind.
    EXPECT_FALSE(raster.hasImage(QStringLiteral("wood")));
    clock.advance(100ms);
    // Asking again at 400 ms restarts the wait: the notice is due at 950 ms, not at 850, and the
    // 549 ms step below ends at 949 with none sent.
    EXPECT_EQ(paint(QStringLiteral("d")), VeradRasterOutcome::direct);
    clock.advance(549ms);
    EXPECT_EQ(notices, 0);
    clock.advance(1ms);
    EXPECT_EQ(notices, 1);
    // The notice is sent once and does not repeat while nothing is painted.
    clock.advance(2s);
    EXPECT_EQ(notices, 1);
    // The repaint the notice asks for caches the settled layer again.
    EXPECT_EQ(paint(QStringLiteral("d")), VeradRasterOutcome::rasterised);
    EXPECT_EQ(paint(QStringLiteral("d")), VeradRasterOutcome::reused);
}

// Steps of 501 ms keep any two of the five keys out of the same 500 ms window, so the number of
// changes overall does not matter, only how close they come.
TEST_F(BoardRaster, KeysSpreadBeyondTheWindowAreAllCached)
{
    for (const char* key : {"a", "b", "c", "d", "e"}) {
        EXPECT_EQ(paint(QString::fromLatin1(key)), VeradRasterOutcome::rasterised) << key;
        clock.advance(501ms);
    }
    // More than 550 ms have passed since each of the first four paints, so a notice caused by one
    // of them would have arrived.
    EXPECT_EQ(notices, 0);
}

TEST_F(BoardRaster, TheImageIsDrawnAtTheRatioShiftedByTheBleed)
{
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter canvas(&target);
        canvas.translate(10, 10);
        // A 10 x 10 layer with a bleed of 2: the painter draws at (-2, -2), inside the bleed.
        raster.paint(canvas, [](QPainter& p) { p.fillRect(QRectF(-2, -2, 4, 4), Qt::blue); }, QStringLiteral("k"),
                     QStringLiteral("marks"), {10, 10}, 2, 2);
    }
    // The square covers device pixels 8 to 11 each way. Were the image placed at the layer's
    // origin without the shift back by the bleed, it would start at 10 and this pixel would stay
    // white.
    EXPECT_EQ(QColor(target.pixel(9, 9)), QColor(Qt::blue));
    // In the 2x image the square is 8 pixels wide. Drawn without its ratio it would reach from 8
    // to 15 and colour this pixel.
    EXPECT_EQ(QColor(target.pixel(15, 15)), QColor(Qt::white));
    EXPECT_TRUE(raster.hasImage(QStringLiteral("marks")));
}

// The fourth key leaves a notice waiting when the cache is disposed of, so the test covers
// dropping the layers and cancelling the timer together.
TEST_F(BoardRaster, AfterDisposeEveryPaintIsDirectAndNothingIsTold)
{
    EXPECT_EQ(paint(QStringLiteral("a")), VeradRasterOutcome::rasterised);
    paint(QStringLiteral("b"));
    paint(QStringLiteral("c"));
    EXPECT_EQ(paint(QStringLiteral("d")), VeradRasterOutcome::direct);
    raster.dispose();
    EXPECT_EQ(raster.layerCount(), 0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
    painted = 0;
    EXPECT_EQ(paint(QStringLiteral("a")), VeradRasterOutcome::direct);
    // The same key again is still direct: after disposal nothing is kept from the paint before.
    EXPECT_EQ(paint(QStringLiteral("a")), VeradRasterOutcome::direct);
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(raster.layerCount(), 0);
    // Well past the 550 ms at which the waiting notice would have come.
    clock.advance(1s);
    EXPECT_EQ(notices, 0);
}

TEST_F(BoardRaster, DirectPaintsBypassTheCache)
{
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&target);
    // The last argument forces a direct paint; the size, ratio and bleed are ones the cache would
    // otherwise accept.
    EXPECT_EQ(raster.paint(canvas, [this](QPainter&) { ++painted; }, QStringLiteral("k"), QStringLiteral("wood"), {10, 10}, 1, 0, true),
              VeradRasterOutcome::direct);
    EXPECT_EQ(raster.layerCount(), 0);
}

} // namespace
