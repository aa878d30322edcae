// The fitted, fill, largest and double-tap zooms of a picture in a view, the zoom matrix and the decode
// widths at the two budgets; the decode width of thumbnails and avatars.
#include "media/chat_image_geometry.h"
#include "media/image_decode_width.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kavo;
using namespace kavo::media;

namespace {

const QSizeF kTall(400, 800);

TEST(ChatImageGeometry, APictureOfRatioHalfFillsATallView)
{
    EXPECT_EQ(chatImageFittedRect(kTall, 0.5), QRectF(0, 0, 400, 800));
    EXPECT_DOUBLE_EQ(chatImageFillScale(kTall, 0.5), 1);
    EXPECT_DOUBLE_EQ(chatImageDoubleTapZoom(kTall, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(chatImageMaxScale(kTall, 0.5), 5);
}

TEST(ChatImageGeometry, AWidePictureIsCentredAndZoomsToCover)
{
    EXPECT_EQ(chatImageFittedRect(kTall, 4), QRectF(0, 350, 400, 100));
    EXPECT_DOUBLE_EQ(chatImageFillScale(kTall, 4), 8);
    EXPECT_DOUBLE_EQ(chatImageDoubleTapZoom(kTall, 4), 8);
    EXPECT_DOUBLE_EQ(chatImageMaxScale(kTall, 4), 24);
}

TEST(ChatImageGeometry, UnusableAspectsCountAsOne)
{
    for (const double aspect : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(chatImageFittedRect(kTall, aspect), chatImageFittedRect(kTall, 1)) << aspect;
        EXPECT_DOUBLE_EQ(chatImageFillScale(kTall, aspect), 2) << aspect;
        EXPECT_EQ(chatImageDecodeWidth(kTall, kChatImageBasePixelBudget, 1, aspect, 1), 400) << aspect;
    }
}

TEST(ChatImageGeometry, DecodeWidthsFollowTheViewTheZoomAndTheBudget)
{
    EXPECT_EQ(chatImageDecodeWidth(QSizeF(1000, 800), 4'194'304, 1.5, 2, 1), 1500);
    // The budget alone would allow about 5017.
    EXPECT_EQ(chatImageDecodeWidth(QSizeF(1000, 800), 12'582'912, 1.5, 2, 4), 4096);
    // A square within the base budget: 2048 at most.
    EXPECT_EQ(chatImageDecodeWidth(QSizeF(3000, 3000), 4'194'304, 1, 1, 1), 2048);
    EXPECT_EQ(chatImageDecodeWidth(QSizeF(0, 0), 4'194'304, 1, 1, 1), 1);
    EXPECT_DOUBLE_EQ(chatImageDecodeBudget(1, 12'582'912), 4'194'304);
    EXPECT_DOUBLE_EQ(chatImageDecodeBudget(2, 12'582'912), 12'582'912);
    EXPECT_DOUBLE_EQ(chatImageDecodeBudget(2, 1000), 4'194'304);
}

TEST(ChatImageGeometry, DecodeStepsArePowersOfTwo)
{
    const std::vector<std::pair<double, double>> steps = {{0.5, 1}, {1, 1},   {1.01, 1}, {1.02, 2}, {1.5, 2},
                                                          {2, 2},   {2.1, 4}, {4, 4},    {4.5, 8},  {9, 16}};
    for (const auto& [scale, step] : steps) EXPECT_DOUBLE_EQ(chatImageDecodeStep(scale), step) << scale;
}

TEST(ChatImageGeometry, TheZoomMatrixKeepsTheFocalPointWhereThePictureStillCovers)
{
    const QSizeF view(400, 800);
    // Ratio 0.5 fills the view: at 2.5 about the centre the centre stays put.
    const QTransform centred = chatImageZoomMatrix(view, QPointF(200, 400), 0.5, 2.5);
    EXPECT_DOUBLE_EQ(centred.m11(), 2.5);
    EXPECT_EQ(centred.map(QPointF(200, 400)), QPointF(200, 400));
    // Ratio 0.5 near the left edge: the tapped point stays under the finger.
    EXPECT_EQ(chatImageZoomMatrix(view, QPointF(10, 400), 0.5, 2.5).map(QPointF(10, 400)), QPointF(10, 400));
    // A narrow picture (ratio 0.25, 200 wide at 100): tapped left of it, its left edge stops at the view's.
    const QTransform narrow = chatImageZoomMatrix(view, QPointF(10, 400), 0.25, 2.5);
    EXPECT_DOUBLE_EQ(narrow.dx(), -250);
    EXPECT_DOUBLE_EQ(narrow.map(QPointF(100, 0)).x(), 0);
    // A wide picture at 2 is still lower than the view: centred vertically.
    const QTransform wide = chatImageZoomMatrix(view, QPointF(200, 100), 4, 2);
    EXPECT_DOUBLE_EQ(wide.map(QPointF(0, 350)).y(), 300);
    EXPECT_DOUBLE_EQ(wide.map(QPointF(0, 450)).y(), 500);
}

TEST(ImageDecodeWidth, RoundsUpAtTheRatioWithinTheMaximum)
{
    EXPECT_EQ(imageDecodeWidth(1.25, 44), 55);
    EXPECT_EQ(imageDecodeWidth(1.0, 2000), 1600);
    EXPECT_EQ(imageDecodeWidth(2.0, 0.1), 1);
    EXPECT_EQ(imageDecodeWidth(2.0, 1280 * 0.72, 1024), 1024);
}

} // namespace
