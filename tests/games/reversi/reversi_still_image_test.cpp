// The reversi board's kept still layer: it looks as the layer painted live (a flip's board at three ratios, the
// dark felt with hints and a preview), it is made again for each part of what the layer shows and only then,
// its kept board and discs only for what they show, and a painter off the device pixels (a zoomed board) gets
// the live paint.
#include "games/reversi/reversi_still_image.h"

#include "tests/support/image_difference.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

using namespace kavo;
using namespace kavo::reversi;

namespace {

constexpr double kSide = 320;

// A board of 31 discs with a five-ring flip half way.
ReversiPaint flipping(double ratio)
{
    ReversiPaint paint;
    paint.pixelRatio = ratio;
    for (int c = 0; c < 7; ++c) paint.board[std::size_t(16 + c)] = kReversiBlack;
    for (int point = 24; point < 48; ++point) paint.board[std::size_t(point)] = (point * 7 / 3) % 2 == 0 ? kReversiWhite : kReversiBlack;
    paint.placed = {16};
    for (int ring = 1; ring <= 5; ++ring) paint.flips[16 + ring] = {ring, kReversiWhite, 0};
    paint.place = {0.5, true, 165};
    paint.flip = {0.5, true, reversiFlipRunMillis(5)};
    paint.lastMove = 16;
    return paint;
}

// The layer over an opaque ground, as the board's window shows it, through the kept image or live.
QImage painted(const ReversiPaint& paint, ReversiStillImage* kept, const QTransform& zoom = {})
{
    QImage image(int(kSide * paint.pixelRatio), int(kSide * paint.pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(paint.pixelRatio);
    image.fill(0xFF202830);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(zoom, true);
    if (kept != nullptr) kept->paint(p, paint, kSide);
    else paintReversiStill(p, paint, kSide);
    return image;
}

TEST(ReversiStillImage, TheKeptLayerLooksAsTheLivePaint)
{
    ReversiFelts felts;
    ReversiPaint dark = flipping(2);
    dark.dark = true;
    dark.toPlay = kReversiWhite;
    dark.hints = {0, 1, 2, 56, 60};
    dark.preview = 1;
    for (ReversiPaint paint : {flipping(1), flipping(1.5), flipping(2), dark}) {
        paint.felts = &felts;
        ReversiStillImage kept;
        const QImage live = painted(paint, nullptr);
        // Each disc copied on the nearest device pixel, its edge within half a device pixel of the live
        // disc's; its shadow's and gradients' phase moves a few pixels a disc by more, none by 32 levels.
        const QImage image = painted(paint, &kept);
        EXPECT_EQ(test::pixelsBeyondHalfAPixel(image, live, 32), 0) << paint.pixelRatio;
        EXPECT_LE(test::pixelsBeyondHalfAPixel(image, live, 16), 8) << paint.pixelRatio;
        EXPECT_LE(test::pixelsBeyondHalfAPixel(image, live, 8), 100) << paint.pixelRatio;
        // Drawn again from the image it keeps.
        EXPECT_EQ(test::largestDifference(painted(paint, &kept), image), 0) << paint.pixelRatio;
        EXPECT_EQ(kept.makes(), 1);
    }
}

TEST(ReversiStillImage, EachPartOfWhatTheLayerShowsMakesItAnewAndNothingElse)
{
    ReversiFelts felts;
    ReversiFelts otherFelts;
    const struct {
        std::string part;
        std::function<void(ReversiPaint&, double&)> change;
        bool anew;
        bool boardAnew; // the kept frame, felt, grid and discs
    } cases[] = {
        {"a disc", [](ReversiPaint& p, double&) { p.board[63] = kReversiWhite; }, true, false},
        {"the flip ends", [](ReversiPaint& p, double&) { p.flip.running = false; }, true, false},
        {"the placement ends", [](ReversiPaint& p, double&) { p.place.running = false; }, true, false},
        {"the theme", [](ReversiPaint& p, double&) { p.dark = true; }, true, true},
        {"the side to play", [](ReversiPaint& p, double&) { p.toPlay = kReversiBlack; }, true, false},
        {"the hints", [](ReversiPaint& p, double&) { p.hints = {0}; }, true, false},
        {"the preview", [](ReversiPaint& p, double&) { p.preview = 0; }, true, false},
        {"the font", [](ReversiPaint& p, double&) { p.fontFamily = QStringLiteral("Serif"); }, true, true},
        {"the pixel ratio", [](ReversiPaint& p, double&) { p.pixelRatio = 1; }, true, true},
        {"the felts", [&otherFelts](ReversiPaint& p, double&) { p.felts = &otherFelts; }, true, true},
        {"the side", [](ReversiPaint&, double& side) { side = kSide - 8; }, true, true},
        {"the flip's time", [](ReversiPaint& p, double&) { p.flip.value = 0.75; }, false, false},
        {"the placement's time", [](ReversiPaint& p, double&) { p.place.value = 0.9; }, false, false},
        {"the pulse", [](ReversiPaint& p, double&) { p.pulse = {0.4, true, 900}; }, false, false},
        {"the last move", [](ReversiPaint& p, double&) { p.lastMove = 17; }, false, false},
        {"the keyboard cursor", [](ReversiPaint& p, double&) { p.cursor = 9; }, false, false},
    };
    for (const auto& c : cases) {
        ReversiPaint paint = flipping(2);
        paint.felts = &felts;
        ReversiStillImage kept;
        // Each paint on a canvas at the paint's own ratio, as the layer's device is.
        const auto paintOnce = [&kept](const ReversiPaint& shown, double side) {
            QImage image(int(side * shown.pixelRatio), int(side * shown.pixelRatio), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(shown.pixelRatio);
            QPainter p(&image);
            kept.paint(p, shown, side);
        };
        paintOnce(paint, kSide);
        paintOnce(paint, kSide);
        ASSERT_EQ(kept.makes(), 1) << c.part;
        double side = kSide;
        c.change(paint, side);
        paintOnce(paint, side);
        EXPECT_EQ(kept.makes(), c.anew ? 2 : 1) << c.part;
        EXPECT_EQ(kept.boardMakes(), c.boardAnew ? 2 : 1) << c.part;
    }
}

TEST(ReversiStillImage, AZoomedBoardIsPaintedLive)
{
    ReversiFelts felts;
    ReversiPaint paint = flipping(2);
    paint.felts = &felts;
    ReversiStillImage kept;
    const QTransform zoom = QTransform::fromScale(1.5, 1.5).translate(-40, -30);
    EXPECT_EQ(test::largestDifference(painted(paint, &kept, zoom), painted(paint, nullptr, zoom)), 0);
    EXPECT_EQ(kept.makes(), 0);
}

} // namespace
