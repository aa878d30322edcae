// The budgeted picture view: the decode steps as the zoom passes 1, 2 and 4, the larger decode kept when
// zooming back, the double tap, a missing file, and a header over the pixel budget decoding nothing.
#include "base/workers.h"
#include "conversation/budgeted_chat_image.h"
#include "media/image_bytes.h"

#include "tests/support/pump_until.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kavo;

namespace {

void appendChunk(QByteArray& png, const QByteArray& type, const QByteArray& data)
{
    const quint32 length = qToBigEndian<quint32>(quint32(data.size()));
    png.append(reinterpret_cast<const char*>(&length), 4);
    const QByteArray chunk = type + data;
    png.append(chunk);
    const quint32 crc = qToBigEndian<quint32>(media::crc32Finish(media::crc32Update(media::crc32Start(), chunk)));
    png.append(reinterpret_cast<const char*>(&crc), 4);
}

// A PNG of a few dozen bytes whose header claims the size; its pixels are never there.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    const quint32 sides[2] = {qToBigEndian(width), qToBigEndian(height)};
    header.append(reinterpret_cast<const char*>(sides), 8);
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(QByteArray(64, 0)).mid(4));
    return png;
}

class BudgetedChatImageTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        picture = file(QStringLiteral("wide.png"));
        QImage image(2000, 1000, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(picture, "PNG"));
    }

    BudgetedChatImage& make(const QString& path, double aspect)
    {
        BudgetedChatImageCallbacks callbacks;
        callbacks.zoomChanged = [this](bool zoomed) { zooms.push_back(zoomed); };
        callbacks.firstFrame = [this] { ++frames; };
        callbacks.error = [this](const QString& failure) { errors.push_back(failure); };
        view = std::make_unique<BudgetedChatImage>(path, aspect, true, 12'582'912, std::move(callbacks), workers);
        view->resize(400, 200);
        view->show();
        return *view;
    }

    // Waits until the decode on screen is the one of that scale and painted.
    bool shows(double scale)
    {
        return test::pumpUntil([&] { return !view->decoding() && view->shownScale() == scale && frames > 0; });
    }

    static QTransform zoom(double s) { return QTransform(s, 0, 0, s, 0, 0); }

    QString picture;
    // Before the view: the view's decodes run on them.
    WorkerPools workers;
    std::unique_ptr<BudgetedChatImage> view;
    std::vector<bool> zooms;
    std::vector<QString> errors;
    int frames = 0;
};

TEST_F(BudgetedChatImageTest, ZoomingPastOneAndTwoDecodesLargerAndZoomingBackKeepsTheLargeDecode)
{
    BudgetedChatImage& image = make(picture, 2);
    ASSERT_TRUE(shows(1));
    EXPECT_EQ(image.shownWidth(), 400);
    EXPECT_EQ(frames, 1);

    image.setMatrix(zoom(1.5));
    EXPECT_EQ(image.decodeScale(), 2);
    ASSERT_TRUE(shows(2));
    EXPECT_EQ(image.shownWidth(), 800);
    image.setMatrix(zoom(3));
    EXPECT_EQ(image.decodeScale(), 4);
    ASSERT_TRUE(shows(4));
    EXPECT_EQ(image.shownWidth(), 1600);

    image.setMatrix(QTransform());
    EXPECT_FALSE(image.zoomed());
    EXPECT_EQ(image.decodeScale(), 4);
    EXPECT_EQ(image.shownWidth(), 1600);
    // Reported with every raised decode and every change of the zoomed flag.
    EXPECT_EQ(zooms, (std::vector<bool>{true, true, false}));
    // The first frame is reported once for the source.
    EXPECT_EQ(frames, 1);

    // Inactive: back to the base decode.
    image.setActive(false);
    EXPECT_EQ(image.decodeScale(), 1);
    EXPECT_TRUE(test::pumpUntil([&] { return !image.decoding() && image.shownWidth() == 400; }));
    EXPECT_TRUE(errors.empty());
}

TEST_F(BudgetedChatImageTest, ADoubleTapZoomsInAndOnAZoomedPictureReturnsToFit)
{
    BudgetedChatImage& image = make(picture, 2);
    ASSERT_TRUE(shows(1));
    image.toggleZoom();
    image.settleZoom();
    EXPECT_DOUBLE_EQ(image.matrix().m11(), 2.5);
    EXPECT_TRUE(image.zoomed());
    image.toggleZoom(QPointF(10, 100));
    image.settleZoom();
    EXPECT_EQ(image.matrix(), QTransform());
    EXPECT_FALSE(image.zoomed());
    // Panning is bounded: the picture keeps covering the view.
    image.setMatrix(QTransform(2, 0, 0, 2, 5000, 0));
    EXPECT_DOUBLE_EQ(image.matrix().dx(), 0);
}

TEST_F(BudgetedChatImageTest, AMissingFileStopsUpscalingAndLeavesTheShownDecode)
{
    BudgetedChatImage& image = make(picture, 2);
    ASSERT_TRUE(shows(1));
    ASSERT_TRUE(QFile::remove(picture));
    image.setMatrix(zoom(3));
    EXPECT_TRUE(image.zoomed());
    EXPECT_EQ(image.decodeScale(), 1);
    EXPECT_EQ(image.decodeCap(), 1);
    EXPECT_EQ(image.shownWidth(), 400);
    EXPECT_FALSE(image.broken());
}

TEST_F(BudgetedChatImageTest, AHeaderOverThePixelBudgetDecodesNothingAndReportsOnce)
{
    const QString claimed = file(QStringLiteral("huge.png"));
    QFile out(claimed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pngHeaderClaiming(20'000, 20'000));
    out.close();
    BudgetedChatImage& image = make(claimed, 1);
    ASSERT_TRUE(test::pumpUntil([&] { return !errors.empty(); }));
    EXPECT_TRUE(image.broken());
    EXPECT_EQ(image.shownWidth(), 0);
    EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Picture is too large")});
    EXPECT_EQ(frames, 0);
    // Another frame reports nothing again.
    image.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BudgetedChatImageTest, BytesThatAreNoPictureShowTheBrokenGlyph)
{
    const QString junk = file(QStringLiteral("junk.jpg"));
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a picture at all");
    out.close();
    BudgetedChatImage& image = make(junk, 1.5);
    ASSERT_TRUE(test::pumpUntil([&] { return !errors.empty(); }));
    EXPECT_TRUE(image.broken());
    EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Picture could not be read")});
}

} // namespace
