// Editing the own showcase: picking photos into drafts, publishing them one after another, deleting, and
// the cover.
#include "platform/image_picker.h"
#include "profile/profile_routes.h"
#include "tests/social/showcase_page_fixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the signed-in user's own page, "u1", with a scripted image picker and the fake showcase
// routes. A test first sets the server's answer, then opens the page, queues files and runs
// choose() to turn them into drafts, since both the load and the pick consume what was prepared
// before. Actions that ask for confirmation run as started tasks, because the dialog must be
// answered while they wait. Results are checked on the page and in what the fake server recorded.
class ShowcaseEditing : public ShowcasePageFixture {
protected:
    void SetUp() override
    {
        ShowcasePageFixture::SetUp();
        picker = std::make_shared<FixtureImagePicker>();
        // The picker is shared with the app state, so files queued by a test later reach the page.
        state->devices().imagePicker = picker;
        profile::registerRoutes(*navigator, screen());
    }
    void ownShowcase(int photos)
    {
        // The ids run from p0 upwards and the revision is 1. The answer has to be in place before
        // the page opens.
        Json items = Json::array();
        for (int n = 0; n < photos; ++n) items.push_back(FakeShowcaseRoutes::item(QStringLiteral("p%1").arg(n), picture()));
        showcase.showcases[QStringLiteral("u1")] = FakeShowcaseRoutes::answer(items, 1);
    }
    // A picture file in the test folder.
    [[nodiscard]] PickedMediaFile imageFile(const QString& name, QRgb colour = 0xFF2255AA) const
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = file(name);
        image.save(path, "JPEG");
        return PickedMediaFile{path, QStringLiteral("image/jpeg"), name};
    }
    ProfileShowcasePage& ownPageWithDrafts(int photos, int drafts)
    {
        ownShowcase(photos);
        ProfileShowcasePage& page = openPage(QStringLiteral("u1"));
        QList<PickedMediaFile> files;
        for (int n = 0; n < drafts; ++n) files << imageFile(QStringLiteral("d%1.jpg").arg(n));
        // The drafts parameter is the number of files offered; the page may keep fewer when places
        // run out.
        picker->queueMedia(files);
        runSync(page.choose());
        settle();
        return page;
    }
    QPushButton* button(const QString& name) { return find<QPushButton>(name); }
    // Presses publish and confirms; completes with the run.
    void publishConfirmed(ProfileShowcasePage& page)
    {
        // publish() waits for its dialog, so running it to the end here would never get to the
        // answer.
        const auto run = startTask(page.publish());
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(answerDialog(true));
        ASSERT_TRUE(pumpUntil([&] { return run->done; }));
        settle();
    }

    std::shared_ptr<FixtureImagePicker> picker;
};

TEST_F(ShowcaseEditing, TwelveItemsDisableTheAddButton)
{
    ownShowcase(12);
    openPage(QStringLiteral("u1"));
    EXPECT_FALSE(button(QStringLiteral("add-showcase-photos"))->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("showcase-count"))->text(), QStringLiteral("12/12"));
}

TEST_F(ShowcaseEditing, ThePickIsLimitedToTheFreePlaces)
{
    // Ten photos leave 12 - 10 = 2 places, so the third file offered is dropped without an error
    // text.
    ProfileShowcasePage& page = ownPageWithDrafts(10, 3);
    ASSERT_EQ(page.drafts().size(), 2u);
    EXPECT_FALSE(page.errorText());
    EXPECT_FALSE(button(QStringLiteral("add-showcase-photos"))->isEnabled());
    // A draft gets its id when it is picked, and the caption field is named after that id.
    EXPECT_TRUE(page.drafts()[0].id.startsWith(QStringLiteral("showcase-")));
    EXPECT_EQ(button(QStringLiteral("publish-showcase-drafts"))->text(), QStringLiteral("Publish (2)"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("showcase-caption-") + page.drafts()[1].id));
}

TEST_F(ShowcaseEditing, ANonImageIsSkippedWithoutAnError)
{
    ownShowcase(0);
    ProfileShowcasePage& page = openPage(QStringLiteral("u1"));
    const QString clip = file(QStringLiteral("clip.mp4"));
    // An empty file is enough for the path to exist; the pick describes it as video/mp4, and only
    // the JPEG after it becomes a draft.
    QFile(clip).open(QIODevice::WriteOnly);
    picker->queueMedia({PickedMediaFile{clip, QStringLiteral("video/mp4"), QStringLiteral("clip.mp4")},
                        imageFile(QStringLiteral("one.jpg"))});
    runSync(page.choose());
    EXPECT_EQ(page.drafts().size(), 1u);
    EXPECT_FALSE(page.errorText());
    EXPECT_FALSE(page.busy());
}

TEST_F(ShowcaseEditing, ACaptionOfSpacesIsPublishedEmpty)
{
    ProfileShowcasePage& page = ownPageWithDrafts(0, 1);
    const QString id = page.drafts()[0].id;
    find<QPlainTextEdit>(QStringLiteral("showcase-caption-") + id)->setPlainText(QStringLiteral("   "));
    publishConfirmed(page);
    ASSERT_EQ(showcase.published.size(), 1u);
    const Json& body = showcase.published[0];
    EXPECT_EQ(body["caption"], "");
    // The draft's id is sent as the photo's id, so the photo in the list carries on the identity
    // the draft had.
    EXPECT_EQ(body["id"], id.toStdString());
    EXPECT_EQ(body["visibility"], "signed_in_users");
    EXPECT_FALSE(body["image"].get<std::string>().empty());
    EXPECT_TRUE(page.drafts().empty());
    ASSERT_EQ(page.photos().size(), 1u);
    EXPECT_EQ(page.photos()[0].id, id);
}

TEST_F(ShowcaseEditing, TheSecondOfThreeFailingKeepsItAndTheThirdAsDrafts)
{
    ProfileShowcasePage& page = ownPageWithDrafts(0, 3);
    const QString second = page.drafts()[1].id;
    const QString third = page.drafts()[2].id;
    // Makes the second publish request fail.
    showcase.failingPublish = 2;
    publishConfirmed(page);
    // The failing request is recorded too, so 2 means that the third draft was never sent.
    EXPECT_EQ(showcase.published.size(), 2u);
    ASSERT_EQ(page.drafts().size(), 2u);
    EXPECT_EQ(page.drafts()[0].id, second);
    EXPECT_EQ(page.drafts()[1].id, third);
    // The first draft was published before the failure and stays as a photo; a failure undoes
    // nothing already sent.
    ASSERT_EQ(page.photos().size(), 1u);
    EXPECT_EQ(page.errorText(), QStringLiteral("Showcase unavailable. Try again."));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("showcase-error"))->isVisible());
    EXPECT_FALSE(page.busy());
}

TEST_F(ShowcaseEditing, ALockWhilePublishingStopsBeforeTheNextDraftAndLoadsAgain)
{
    ProfileShowcasePage& page = ownPageWithDrafts(0, 3);
    showcase.onPublish = [this](int number) {
        // The lock falls while the first request is being answered. That draft still counts as
        // published, and the run stops before the second.
        if (number == 1) setLocked(true);
    };
    // Taken after the page has opened, so the one load expected on top is the one that follows the
    // stopped run.
    const int loads = showcase.showcaseGets(QStringLiteral("u1"));
    publishConfirmed(page);
    EXPECT_EQ(showcase.published.size(), 1u);
    EXPECT_EQ(page.drafts().size(), 2u);
    EXPECT_EQ(showcase.showcaseGets(QStringLiteral("u1")), loads + 1);
    setLocked(false);
    // After unlocking, the published photo is listed and the two unsent drafts are still there to
    // be published later.
    EXPECT_EQ(page.photos().size(), 1u);
    EXPECT_EQ(page.drafts().size(), 2u);
}

TEST_F(ShowcaseEditing, DeletingAPhotoAsksAndRemovesIt)
{
    ownShowcase(2);
    ProfileShowcasePage& page = openPage(QStringLiteral("u1"));
    // remove() waits for the confirmation, so it is started as a task and finished after the
    // dialog is answered.
    const auto run = startTask(page.remove(QStringLiteral("p0")));
    ASSERT_TRUE(answerDialog(true));
    ASSERT_TRUE(pumpUntil([&] { return run->done; }));
    EXPECT_EQ(showcase.deleted, QStringList{"p0"});
    ASSERT_EQ(page.photos().size(), 1u);
    EXPECT_EQ(page.photos()[0].id, QStringLiteral("p1"));
}

TEST_F(ShowcaseEditing, ACancelledCropLeavesTheCoverAndClearsBusy)
{
    Json profile = FakeShowcaseRoutes::profile(QStringLiteral("u1"), QStringLiteral("Me"));
    // The page starts with a real cover; with an empty one, an unchanged cover could not be told
    // from a lost one.
    profile["cover_image"] = picture(0xFF884400, QSize(160, 90)).toBase64().toStdString();
    showcase.showcases[QStringLiteral("u1")] = FakeShowcaseRoutes::answer(Json::array(), 1, profile);
    ProfileShowcasePage& page = openPage(QStringLiteral("u1"));
    const QByteArray cover = page.cover();
    ASSERT_FALSE(cover.isEmpty());
    // A single path goes into queue(), not queueMedia(), which the photo drafts use.
    picker->queue(imageFile(QStringLiteral("cover.jpg")).path);

    const auto run = startTask(page.editCover());
    ASSERT_TRUE(pumpUntil([&] { return find<QAbstractButton>(QStringLiteral("choose-showcase-cover")) != nullptr; }));
    find<QAbstractButton>(QStringLiteral("choose-showcase-cover"))->click();
    settle();
    ASSERT_TRUE(answerDialog(true));
    // Waits until another page lies on top. Popping any earlier would remove the showcase page
    // itself.
    ASSERT_TRUE(pumpUntil([&] { return navigator->currentName() != QLatin1String("profile-showcase:u1"); }));
    settle();
    EXPECT_TRUE(page.busy());
    // Leaving the top page without a result is the cancel: editCover() must then finish, send no
    // cover and release busy.
    navigator->pop();
    ASSERT_TRUE(pumpUntil([&] { return run->done; }));
    EXPECT_EQ(page.cover(), cover);
    EXPECT_FALSE(page.busy());
    EXPECT_TRUE(showcase.covers.empty());
}

} // namespace
} // namespace kavo::test
