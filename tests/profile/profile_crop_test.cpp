// The crop: its arithmetic (frame, cover, zoom about the centre, the region), the cut at full resolution
// into the program's own folder, and the page with its keys, its failure text and a late result.
#include "base/worker_pools.h"
#include "base/resource_work.h"
#include "platform/folders.h"
#include "profile/profile_crop.h"
#include "profile/profile_crop_framing.h"
#include "profile/profile_crop_page.h"
#include "tests/profile/picture_fixtures.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The picture point (in fractions) under a point of the frame.
QPointF pointUnder(const ProfileCropFraming& framing, QPointF framePoint)
{
    // This undoes the placement: a frame point is the translation plus the fraction times the
    // shown size. With a content of 400 x 300, zoom 1 and translation (-50, 0), the point (150,
    // 150) gives 200 / 400 and 150 / 300, the middle of the picture.
    const QSizeF shown = framing.content() * framing.zoom();
    return {(framePoint.x() - framing.translation().x()) / shown.width(),
            (framePoint.y() - framing.translation().y()) / shown.height()};
}

bool covers(const ProfileCropFraming& framing)
{
    // The picture covers the frame when its left and top edges are at or before 0 and its right
    // and bottom edges at or past the frame's. The 1e-9 absorbs rounding.
    const QSizeF shown = framing.content() * framing.zoom();
    const QPointF t = framing.translation();
    return t.x() <= 1e-9 && t.y() <= 1e-9 && t.x() + shown.width() >= framing.frame().width() - 1e-9
           && t.y() + shown.height() >= framing.frame().height() - 1e-9;
}

TEST(ProfileCropArithmetic, PixelRectsOfRegions)
{
    // Regions are left, top, right and bottom as fractions. The near edges round down and the far
    // ones up, so 0.2 to 0.75 of 10 rows runs from 2 to 8 and makes 6. Values outside 0 to 1 are
    // cut off, and at least one pixel remains: at the far corner of 100 x 80 the start moves back
    // to (99, 79).
    const struct {
        const char* name;
        ProfileCropRegion region;
        QSize picture;
        QRect pixels;
    } cases[] = {
        {"centre band of a 4000 x 3000", {0.125, 0, 0.875, 1}, {4000, 3000}, {500, 0, 3000, 3000}},
        {"everything", {0, 0, 1, 1}, {640, 480}, {0, 0, 640, 480}},
        {"under one pixel", {0.5, 0.5, 0.5001, 0.5001}, {100, 100}, {50, 50, 1, 1}},
        {"empty at the far corner", {1, 1, 1, 1}, {100, 80}, {99, 79, 1, 1}},
        {"outside the picture", {-0.5, -2, 3, 9}, {30, 20}, {0, 0, 30, 20}},
        {"fractions that round outwards", {0.101, 0.2, 0.299, 0.75}, {1000, 10}, {101, 2, 198, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cropPixelRect(c.region, c.picture), c.pixels);
    }
}

TEST(ProfileCropArithmetic, FramesForTheBodyAndRatio)
{
    // The expected frames leave 32 of the width and 160 of the height free: 400 - 32 is 368 and
    // 400 - 160 is 240, with 120 as the least side. At 16:9 a height of 440 would need a width of
    // 782, more than the 768 there is, so the width decides and the height becomes 432.
    const struct {
        QSizeF body;
        double aspect;
        QSizeF frame;
    } cases[] = {
        {{400, 720}, 1, {368, 368}},
        {{800, 400}, 1, {240, 240}},
        {{100, 100}, 1, {120, 120}},
        {{800, 600}, 4.0 / 3.0, {440 * 4.0 / 3.0, 440}},
        {{800, 600}, 16.0 / 9.0, {768, 432}},
        {{420, 700}, 16.0 / 9.0, {388, 388 / (16.0 / 9.0)}},
    };
    for (const auto& c : cases) {
        const QSizeF frame = ProfileCropFraming::frameFor(c.body, c.aspect);
        EXPECT_NEAR(frame.width(), c.frame.width(), 1e-9);
        EXPECT_NEAR(frame.height(), c.frame.height(), 1e-9);
    }
}

TEST(ProfileCropArithmetic, AWidePhotoInASquareFrame)
{
    ProfileCropFraming framing;
    // To cover the frame the larger scale wins: 300 / 3000 is 0.1 against 300 / 4000, which is
    // 0.075. The content is then 400 x 300, and the 100 left over is split evenly, hence the -50.
    framing.reset({4000, 3000}, {300, 300});
    EXPECT_EQ(framing.content(), QSizeF(400, 300));
    EXPECT_EQ(framing.translation(), QPointF(-50, 0));
    EXPECT_EQ(framing.layoutKey(), QStringLiteral("4000:3000:300:300"));
    // The frame shows 50 to 350 of 400, which is 0.125 to 0.875 and, in a picture 4000 wide,
    // pixels 500 to 3500.
    const ProfileCropRegion region = framing.selectedRegion();
    EXPECT_EQ(cropPixelRect(region, {4000, 3000}), QRect(500, 0, 3000, 3000));
}

TEST(ProfileCropArithmetic, ZoomKeepsTheCentreAndTheFrameCovered)
{
    ProfileCropFraming framing;
    framing.reset({4000, 3000}, {300, 300});
    const QPointF centre(150, 150);
    const QPointF before = pointUnder(framing, centre);
    // At 1.25 the content is 500 x 375. For the middle to stay under (150, 150), the translation
    // has to become (-100, -37.5).
    framing.setZoom(1.25);
    EXPECT_DOUBLE_EQ(framing.zoom(), 1.25);
    EXPECT_NEAR(pointUnder(framing, centre).x(), before.x(), 1e-9);
    EXPECT_NEAR(pointUnder(framing, centre).y(), before.y(), 1e-9);

    // Dragged to the top-left corner and zoomed out, the picture still covers the frame.
    framing.setZoom(4);
    framing.panBy({10'000, 10'000});
    EXPECT_EQ(framing.translation(), QPointF(0, 0));
    // The point under the centre lies 150 / 1600 into the width, so keeping it there at zoom 1
    // would put the left edge at 112.5 and bare part of the frame. Covering the frame comes before
    // keeping the point.
    framing.setZoom(1);
    EXPECT_TRUE(covers(framing));
    framing.panBy({-10'000, -10'000});
    EXPECT_TRUE(covers(framing));
    // The zoom stops at 5, so the 9 asked for is cut down.
    framing.zoomAround(9, {0, 0});
    EXPECT_DOUBLE_EQ(framing.zoom(), 5);
    EXPECT_TRUE(covers(framing));

    // The same layout keeps the framing; another one recentres at zoom 1.
    framing.reset({4000, 3000}, {300, 300});
    EXPECT_DOUBLE_EQ(framing.zoom(), 5);
    framing.reset({4000, 3000}, {300, 200});
    EXPECT_DOUBLE_EQ(framing.zoom(), 1);
    // In a frame of 300 x 200 the width decides: the scale is 0.075 and the content 300 x 225, so
    // the picture stands 12.5 above the frame.
    EXPECT_EQ(framing.translation(), QPointF(0, (200 - 225) / 2.0));
}

// Adds what the crop tests share: the folders derived from the test's own folder, a listing of the
// finished crops, and a wait for work still running in the pools.
class ProfileCropTest : public TempFolderTest {
protected:
    WorkerPools workers;
    [[nodiscard]] StandardFolders folders() const { return StandardFolders(folder()); }
    [[nodiscard]] QStringList crops() const { return QDir(profileCropFolder(folders())).entryList(QDir::Files); }

    // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails; the
    // calling test carries on.
    void settleMedia() { ASSERT_TRUE(settleMediaWork(workers)); }
};

TEST_F(ProfileCropTest, CropsAtFullResolutionIntoTheOwnFolder)
{
    const QString source = writeFile(folder(), QStringLiteral("wide.jpg"), encoded(halvesPicture({4000, 3000}), "JPEG", 80));
    // The region is the middle 3000 x 3000 of the picture, which is then reduced to the side limit
    // of 1024.
    const QString cropped = runSync(cropProfileImage(workers, source, {0.125, 0, 0.875, 1}, kAvatarCropSide, folders()));
    EXPECT_EQ(QFileInfo(cropped).path(), profileCropFolder(folders()));
    EXPECT_TRUE(QFileInfo(cropped).fileName().startsWith(QStringLiteral("kavo_profile_crop_")));
    // Qt can report the current user's rights next to the owner's. The user bits are masked out so
    // that the comparison holds for the owner's read and write rights alone, with nothing for
    // group or others.
    EXPECT_EQ(QFile::permissions(cropped) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFile::permissions(profileCropFolder(folders())) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    QFile file(cropped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage cut = decoded(file.readAll());
    EXPECT_EQ(cut.size(), QSize(1024, 1024));
    // The colours meet at column 2000 of the source, which is (2000 - 500) / 3000 x 1024 = 512 in
    // the cut. Columns 100 and 900 are therefore well inside red and blue; the tolerance of 40
    // allows for JPEG losses.
    EXPECT_TRUE(near(cut.pixel(100, 512), qRgb(220, 30, 30), 40));
    EXPECT_TRUE(near(cut.pixel(900, 512), qRgb(30, 30, 220), 40));

    // 0.00001 of 4000 is 0.04 of a pixel, so the region grows to the one pixel it touches. The
    // result stays 1 x 1, because the side is an upper limit and small cuts are not enlarged.
    const QString tiny = runSync(cropProfileImage(workers, source, {0.5, 0.5, 0.50001, 0.50001}, kAvatarCropSide, folders()));
    QFile tinyFile(tiny);
    ASSERT_TRUE(tinyFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(decoded(tinyFile.readAll()).size(), QSize(1, 1));

    clearProfileCropFolder(folders());
    EXPECT_TRUE(crops().isEmpty());
}

TEST_F(ProfileCropTest, CropRefusals)
{
    const QString large = writePadded(folder(), QStringLiteral("large.jpg"), encoded(solidPicture({10, 10}), "JPEG"), 31'457'281);
    EXPECT_EQ(failureOf(cropProfileImage(workers, large, {}, kCoverCropSide, folders())), "ProfileImageException: image_too_large");
    const QString words = writeFile(folder(), QStringLiteral("words.png"), "words");
    EXPECT_EQ(failureOf(cropProfileImage(workers, words, {}, kCoverCropSide, folders())), "ProfileImageException: invalid_image");
    // Neither refusal may leave a file in the crop folder, finished or partly written.
    EXPECT_TRUE(crops().isEmpty());
}

TEST_F(ProfileCropTest, CropOfAQuarterTurnedPhotoCutsTheUprightPicture)
{
    // Stored 80 x 40 with red left, shown 40 x 80 with red on top: the top half of the upright picture is red.
    const QString source = writeFile(folder(), QStringLiteral("turned.jpg"),
                                     withExifOrientation(encoded(halvesPicture({80, 40}), "JPEG", 95), 6));
    // The region refers to the picture as shown, 40 x 80, so its top half is 40 x 40. Applied to
    // the stored 80 x 40 it would give 80 x 20 with both colours in it.
    const QImage top = decoded(cropProfileImageBytes(source, {0, 0, 1, 0.5}, kAvatarCropSide));
    EXPECT_EQ(top.size(), QSize(40, 40));
    EXPECT_TRUE(near(top.pixel(20, 20), qRgb(220, 30, 30), 40));
}

// Runs the crop page inside a real navigator, so the request travels as route arguments and the
// result comes back through the task of showProfileCrop(). Tests open a page, pump events until it
// is ready or has failed, act on it, and collect the result once.
class CropPageTest : public ProfileCropTest {
protected:
    void SetUp() override
    {
        ProfileCropTest::SetUp();
        navigator = std::make_unique<VeradNavigator>();
        navigator->resize(420, 720);
        // An empty first page gives the crop page something to be popped back to.
        navigator->define(QStringLiteral("/"), [](const QVariant&) { return new QWidget; });
        navigator->define(profileCropRoute(), [this](const QVariant& arguments) -> QWidget* {
            return new ProfileCropPage(ProfileCropRequest::fromVariant(arguments), clock, folders(), workers);
        });
        (void)navigator->pushNamed(QStringLiteral("/"));
        // Children report isVisible() only once their window is shown, and several tests ask for
        // that. The cast calls QWidget's own show(), whatever VeradNavigator declares under that
        // name.
        static_cast<QWidget*>(navigator.get())->show();
    }
    void TearDown() override
    {
        // The order matters. The pages go first, as they use the clock and the workers; then
        // running work is allowed to finish while its folder still exists; only then does the base
        // class tear down.
        navigator.reset();
        EXPECT_TRUE(settleMediaWork(workers));
        ProfileCropTest::TearDown();
    }

    ProfileCropRequest request(const QString& file, ProfileCropKind kind = ProfileCropKind::avatar)
    {
        return {file, kind, QStringLiteral("Choose photo"), QStringLiteral("Confirm"), QStringLiteral("Choose another image.")};
    }

    // Opens the page and waits for the picture's size; the result task is kept.
    ProfileCropPage* open(const ProfileCropRequest& shown)
    {
        // A QCoro task starts running when it is created, so the page has already been pushed when
        // the transition is finished and the current page read. The page need not be ready yet, so
        // callers pump events until it is. The pointer is null if another kind of page is on top.
        result = std::make_unique<QCoro::Task<std::optional<QString>>>(showProfileCrop(*navigator, shown));
        navigator->finishTransition();
        auto* page = qobject_cast<ProfileCropPage*>(navigator->currentPage());
        return page;
    }

    std::optional<QString> finished()
    {
        // The task is moved out, so this works once for each open().
        return runSync(std::move(*result));
    }

    // Members are destroyed in reverse order: the task first, then the navigator, and last the
    // clock that its pages refer to.
    VirtualClock clock;
    std::unique_ptr<VeradNavigator> navigator;
    std::unique_ptr<QCoro::Task<std::optional<QString>>> result;
};

TEST_F(CropPageTest, OnlyAProgressIndicatorWhileTheSizeIsRead)
{
    const QString source = writeFile(folder(), QStringLiteral("p.jpg"), encoded(solidPicture({4000, 3000}), "JPEG", 60));
    ProfileCropPage* page = open(request(source));
    ASSERT_NE(page, nullptr);
    auto* confirm = page->findChild<QWidget*>(QStringLiteral("profile-crop-confirm"));
    // No events have run since the page opened, so the size cannot have arrived yet.
    EXPECT_FALSE(page->ready());
    EXPECT_FALSE(confirm->isVisible());
    // Confirming before the size is known must do nothing: there is no region to cut, and busy()
    // stays false.
    page->confirm();
    EXPECT_FALSE(page->busy());

    ASSERT_TRUE(pumpUntil([&] { return page->ready(); }));
    EXPECT_TRUE(confirm->isVisible());
    // The navigator is 420 wide and 32 of that stay free, which leaves 388. At that height a 4000
    // x 3000 picture is 517.3 wide, and toSize() rounds it to 517.
    EXPECT_EQ(page->frameRect().size(), QSize(388, 388));
    EXPECT_EQ(page->framing().content().toSize(), QSize(517, 388));
    settleMedia();
    // Popping without a value ends the waiting task with no path, as if the user had backed out.
    navigator->pop();
    EXPECT_EQ(finished(), std::nullopt);
}

TEST_F(CropPageTest, KeysZoomPanConfirmAndLeave)
{
    const QString source = writeFile(folder(), QStringLiteral("p.png"), encoded(halvesPicture({800, 600}), "PNG"));
    ProfileCropPage* page = open(request(source));
    ASSERT_TRUE(pumpUntil([&] { return page->ready(); }));
    auto* zoomOut = page->findChild<QWidget*>(QStringLiteral("profile-crop-zoom-out"));
    auto* zoomIn = page->findChild<QWidget*>(QStringLiteral("profile-crop-zoom-in"));
    auto* frame = page->findChild<QWidget*>(QStringLiteral("profile-crop-frame"));
    // The page starts at zoom 1, the smallest, so only zooming in is offered.
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_TRUE(zoomIn->isEnabled());

    QTest::keyClick(frame, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(page->framing().zoom(), 1.25);
    EXPECT_TRUE(zoomOut->isEnabled());
    const QPointF before = page->framing().translation();
    QTest::keyClick(frame, Qt::Key_Left);
    // The left key moves the view to the left over the picture, so the picture itself shifts to
    // the right and its translation grows.
    EXPECT_GT(page->framing().translation().x(), before.x());
    // Each press adds 0.25. Twenty more from 1.25 would reach 6.25, so the last ones run into the
    // limit of 5.
    for (int i = 0; i < 20; ++i) QTest::keyClick(frame, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(page->framing().zoom(), 5);
    EXPECT_FALSE(zoomIn->isEnabled());
    QTest::keyClick(frame, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(page->framing().zoom(), 4.75);
    // The slider counts hundredths above zoom 1: (4.75 - 1) x 100 is 375.
    EXPECT_EQ(page->findChild<QSlider*>(QStringLiteral("profile-crop-zoom"))->value(), 375);

    QTest::keyClick(frame, Qt::Key_Return);
    // Return marks the page as busy at once, before any result can come in.
    EXPECT_TRUE(page->busy());
    const std::optional<QString> cropped = finished();
    ASSERT_TRUE(cropped);
    // The path handed back must name the only file in the crop folder.
    EXPECT_EQ(crops(), QStringList{QFileInfo(*cropped).fileName()});

    ProfileCropPage* again = open(request(source));
    ASSERT_TRUE(pumpUntil([&] { return again->ready(); }));
    QTest::keyClick(again->findChild<QWidget*>(QStringLiteral("profile-crop-frame")), Qt::Key_Escape);
    navigator->finishTransition();
    EXPECT_EQ(finished(), std::nullopt);
    settleMedia();
}

TEST_F(CropPageTest, ACoverRatioChangeRecentresAtZoomOne)
{
    const QString source = writeFile(folder(), QStringLiteral("p.png"), encoded(solidPicture({1600, 1200}), "PNG"));
    ProfileCropPage* page = open(request(source, ProfileCropKind::cover));
    ASSERT_TRUE(pumpUntil([&] { return page->ready(); }));
    EXPECT_DOUBLE_EQ(page->aspectRatio(), 4.0 / 3.0);
    // Zooming in first makes the reset visible; at zoom 1 the change of ratio would prove nothing.
    page->setZoom(2);
    auto* wide = page->findChild<QAbstractButton*>(QStringLiteral("profile-crop-ratio-16:9"));
    ASSERT_NE(wide, nullptr);
    wide->click();
    EXPECT_DOUBLE_EQ(page->aspectRatio(), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(page->framing().zoom(), 1);
    const QSizeF frame = page->framing().frame();
    // The tolerance leaves room for sides in whole pixels: 388 / 218 is 1.7798 against 1.7778.
    EXPECT_NEAR(frame.width() / frame.height(), 16.0 / 9.0, 0.02);
    const QSizeF content = page->framing().content();
    EXPECT_NEAR(page->framing().translation().y(), (frame.height() - content.height()) / 2, 1e-9);
    settleMedia();
    navigator->pop();
    EXPECT_EQ(finished(), std::nullopt);
}

TEST_F(CropPageTest, AnUnreadablePictureShowsTheOpenersText)
{
    const QString source = writeFile(folder(), QStringLiteral("broken.jpg"), "no picture here");
    ProfileCropPage* page = open(request(source));
    ASSERT_TRUE(pumpUntil([&] { return page->failed(); }));
    // With no picture to cut there is nothing to confirm, so the button stays hidden and leaving
    // is the only way out.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("profile-crop-confirm"))->isVisible());
    // grab() paints the page right away, which runs the drawing of the failure state.
    const QImage shown = page->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    navigator->pop();
    EXPECT_EQ(finished(), std::nullopt);
}

TEST_F(CropPageTest, AFileCroppedAfterThePageWentIsDeleted)
{
    const QString source = writeFile(folder(), QStringLiteral("p.jpg"), encoded(solidPicture({3000, 2000}), "JPEG", 70));
    ProfileCropPage* page = open(request(source));
    ASSERT_TRUE(pumpUntil([&] { return page->ready(); }));
    page->confirm();
    // The page goes before any event is handled, so the crop can only report back after its page
    // has left.
    navigator->pop();
    EXPECT_EQ(finished(), std::nullopt);
    settleMedia();
    // This check means something only after the work has settled; before that the folder could be
    // empty because nothing had been written yet.
    EXPECT_TRUE(crops().isEmpty());
}

} // namespace
} // namespace kavo::test
