// The composer: what sends and what does not, the edit road, picked files without repeats, uploads resumed
// after a failure under the same operation id unless the text, the files or the audience changed, the
// sorted audience, the back rules, and the play tile of videos by extension in any case.
#include "platform/image_picker.h"
#include "social/circle_composer.h"
#include "social/circle_text_field.h"
#include "tests/social/circle_page_fixture.h"
#include "verad/verad_page_header.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The post itself is written to this path, in the circle of u1, the user named "Me" in the
// fixture. A publish also posts to /social/circles, and the tests that ask whether anything was
// sent at all count that path instead.
const QString kCirclePosts = QStringLiteral("/social/spaces/circle-u1/posts");

// Each test gets a fresh server, navigator and announcement counter, since gtest builds a new
// fixture object per test. Ids and counts in the expectations can therefore start from 1.
class CircleComposerPage : public CirclePageFixture {
protected:
    // The base goes first because it lays the server routes and names; the hub is started on top
    // of them, and shownComposer() needs it to build a page.
    void SetUp() override
    {
        CirclePageFixture::SetUp();
        startedHub();
    }
    // Without a post the page composes a new one; with a post it edits that one. The page is
    // settled before it is returned, so focus and layout can be checked at once.
    kavo::CircleComposerPage* shownComposer(std::optional<Json> post = std::nullopt)
    {
        auto* page = new kavo::CircleComposerPage(*hub, std::move(post));
        navigator->pushPage(page, QStringLiteral("circle-composer"));
        settle();
        return page;
    }
    // Waits for the attempt to end, not for it to succeed: a refused form, a server error and a
    // sent post all leave publishing() false. Callers check the outcome themselves. A failed
    // ASSERT here returns from this helper only, and the test body goes on.
    void publishAndWait(kavo::CircleComposerPage& page)
    {
        page.publish();
        ASSERT_TRUE(until([&] { return !page.publishing(); }));
    }
    // A picture file of the fixtures copied under a name of its own.
    QString picture(const QString& name)
    {
        // The name matters more than the picture: it comes back as "name" in the upload's
        // announcement, which is how a test tells the files apart although their bytes are the
        // same.
        const QString path = file(name);
        QFile::copy(QStringLiteral(KAVO_SOCIAL_FIXTURES "/app13.jpg"), path);
        return path;
    }
    // Media announcements: the n-th (from 1) is refused while failing holds it.
    void announceFailing(int refused)
    {
        // The counter rises before the comparison, so refused counts from 1. It also numbers the
        // ids and rises on a refusal too, which leaves a gap: with refused = 2 the ids handed out
        // are m1, m3, m4. The number is captured by value because the handler outlives this call.
        server.route("POST", QStringLiteral("/social/media"), [this, refused](const FakeRequest& r) {
            ++announced;
            announcedNames << QString::fromStdString(parseJson(r.body).value("name", std::string()));
            if (announced == refused) return FakeReply::json(R"({"detail":"full"})", 503);
            return FakeReply::json(QStringLiteral(R"({"id":"m%1","upload_mode":"single"})").arg(announced).toUtf8());
        });
    }
    int announced = 0;
    QStringList announcedNames;
};

// Three spaces count as empty text. The drain gives a stray request time to arrive before the zero
// is checked, and the refusal is silent: no error text is set.
TEST_F(CircleComposerPage, AnEmptyNewPostSendsNothing)
{
    auto* page = shownComposer();
    page->caption()->setText(QStringLiteral("   "));
    publishAndWait(*page);
    drain();
    EXPECT_EQ(posts(QStringLiteral("/social/circles")), 0);
    EXPECT_FALSE(page->errorText());
}

// A post needs text or media. Clearing the caption of the post with a picture leaves the picture,
// so the edit goes out; clearing the plain one would leave nothing, so the count of edits stays at
// 1.
TEST_F(CircleComposerPage, AnEditWithMediaMayClearItsTextAndOneWithoutMayNot)
{
    const Json withMedia = circle.addPost(QStringLiteral("u1"), QStringLiteral("caption"),
                                          parseJson(QByteArray(R"({"attachments":[{"id":"m1","mime":"image/jpeg"}]})")));
    auto* page = shownComposer(withMedia);
    page->caption()->setText(QString());
    publishAndWait(*page);
    ASSERT_EQ(circle.received["edit"].size(), 1u);
    // The whole body is compared: an edit of a post carries the revision it was based on and the
    // new text, even when that is empty, and nothing about the attachments.
    EXPECT_EQ(dumpJson(circle.received["edit"][0]), R"({"revision":1,"body":""})");
    const Json plain = circle.addPost(QStringLiteral("u1"), QStringLiteral("words"));
    auto* second = shownComposer(plain);
    second->caption()->setText(QString());
    publishAndWait(*second);
    drain();
    EXPECT_EQ(circle.received["edit"].size(), 1u);
}

TEST_F(CircleComposerPage, AFileAlreadyAttachedIsNotAddedAgainAndNewOnesComeInPickerOrder)
{
    auto picker = std::make_shared<FixtureImagePicker>();
    // The answer is deliberately out of alphabetical order, so a page that sorted its files would
    // fail the check below.
    picker->queueMedia({{QStringLiteral("/p/c.jpg"), std::nullopt, QStringLiteral("c.jpg")},
                        {QStringLiteral("/p/a.jpg"), std::nullopt, QStringLiteral("a.jpg")},
                        {QStringLiteral("/p/b.jpg"), std::nullopt, QStringLiteral("b.jpg")}});
    // The second answer repeats only a.jpg, already held from the first, so the list has to stay
    // at three.
    picker->queueMedia({{QStringLiteral("/p/a.jpg"), std::nullopt, QStringLiteral("a.jpg")}});
    state->devices().imagePicker = picker;
    auto* page = shownComposer();
    page->choose(QStringLiteral("album"));
    ASSERT_TRUE(until([&] { return !page->picking(); }));
    EXPECT_EQ(page->attachments(), (QStringList{QStringLiteral("/p/c.jpg"), QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")}));
    page->choose(QStringLiteral("album"));
    ASSERT_TRUE(until([&] { return !page->picking(); }));
    EXPECT_EQ(page->attachments().size(), 3);
}

// The retry must not upload again what the server already holds, and must send the post under the
// id of the first attempt, so that both attempts count as one write.
TEST_F(CircleComposerPage, AFailedSecondUploadResumesWithTheSameOperationId)
{
    announceFailing(2);
    auto* page = shownComposer();
    page->caption()->setText(QStringLiteral("three"));
    page->addFiles({picture(QStringLiteral("one.jpg")), picture(QStringLiteral("two.jpg")), picture(QStringLiteral("three.jpg"))});
    publishAndWait(*page);
    EXPECT_EQ(page->errorText(), QStringLiteral("full"));
    EXPECT_EQ(posts(kCirclePosts), 0);
    // Copied before the retry, so it can be compared with what the server receives afterwards.
    const std::optional<QString> first = page->operationId();
    ASSERT_TRUE(first);
    publishAndWait(*page);
    // The first attempt announces one.jpg and stops at two.jpg; the second starts again at two.jpg
    // and goes on to three.jpg. A second one.jpg here would mean the finished upload was
    // forgotten.
    EXPECT_EQ(announcedNames, (QStringList{QStringLiteral("one.jpg"), QStringLiteral("two.jpg"), QStringLiteral("two.jpg"),
                                           QStringLiteral("three.jpg")}));
    EXPECT_EQ(posts(QStringLiteral("/social/circles")), 1);
    ASSERT_EQ(circle.received["post"].size(), 1u);
    EXPECT_EQ(circle.received["post"][0]["operation_id"], first->toStdString());
    // There is no m2, as the refused announcement used up that number without giving out an id.
    // The order is that of the files.
    EXPECT_EQ(dumpJson(circle.received["post"][0]["attachments"]), R"(["m1","m3","m4"])");
}

// Four failed attempts: the second repeats the first unchanged and keeps its id, the third has a
// new audience, the fourth a new text. Keeping the old id after a change would pass off different
// content as a repeat of the same write.
TEST_F(CircleComposerPage, ANarrowedAudienceOrAChangedTextAfterAFailureIsANewWrite)
{
    int attempts = 0;
    std::vector<Json> tried;
    server.route("POST", kCirclePosts, [&](const FakeRequest& r) {
        tried.push_back(parseJson(r.body));
        ++attempts;
        return FakeReply::json(R"({"detail":"try later"})", 503);
    });
    auto* page = shownComposer();
    page->caption()->setText(QStringLiteral("for all"));
    publishAndWait(*page);
    publishAndWait(*page);
    page->setAudience(CircleAudience{QStringLiteral("include"), {QStringLiteral("b")}});
    publishAndWait(*page);
    page->caption()->setText(QStringLiteral("for Bob"));
    publishAndWait(*page);
    ASSERT_EQ(tried.size(), 4u);
    EXPECT_EQ(tried[0]["operation_id"], tried[1]["operation_id"]);
    EXPECT_NE(tried[1]["operation_id"], tried[2]["operation_id"]);
    EXPECT_NE(tried[2]["operation_id"], tried[3]["operation_id"]);
    EXPECT_EQ(tried[2]["visibility"], "include");
}

// The friends are set as b, a, c and must go out as a, b, c, so the order of choosing does not
// reach the request.
TEST_F(CircleComposerPage, SelectedFriendsAreSentSorted)
{
    auto* page = shownComposer();
    page->caption()->setText(QStringLiteral("friends only"));
    page->setAudience(CircleAudience{QStringLiteral("include"), {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}});
    EXPECT_EQ(in<QAbstractButton>(*page, QStringLiteral("circle-visibility"))->property("subtitle").toString(),
              QStringLiteral("Selected friends · 3"));
    publishAndWait(*page);
    ASSERT_EQ(circle.received["post"].size(), 1u);
    const Json& sent = circle.received["post"][0];
    EXPECT_EQ(sent["visibility"], "include");
    EXPECT_EQ(dumpJson(sent["audience_ids"]), R"(["a","b","c"])");
    // Three fields are packed into one array to compare them at once. It also shows that a post
    // without files sends an empty attachments list.
    EXPECT_EQ(dumpJson(Json::array({sent["kind"], sent["body"], sent["attachments"]})), R"(["post","friends only",[]])");
}

// The key goes to whichever widget has the focus, not to the page itself, so this proves that the
// text field lets Esc through. Afterwards page is compared as an address only.
TEST_F(CircleComposerPage, TheOpenedComposerTakesTheKeyboardAndEscFromItsTextLeaves)
{
    auto* page = shownComposer();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), page->caption());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_NE(navigator->currentPage(), page);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(CircleComposerPage, OnAWideWindowTheFormKeepsToTheHeadersCentredColumn)
{
    // Window and navigator get their width before the page is built, so its first layout already
    // sees 1300 pixels.
    window->resize(1300, 800);
    navigator->resize(window->size());
    auto* page = shownComposer();
    const double gutter = VeradPageHeader::gutterFor(1300);
    // Maps the caption's origin into the page's coordinates, as the caption may sit inside nested
    // widgets. The one pixel of slack below covers cutting the gutter to an integer.
    const QRect caption(page->caption()->mapTo(page, QPoint()), page->caption()->size());
    EXPECT_GE(caption.left(), int(gutter) - 1);
    EXPECT_LE(caption.right(), 1300 - int(gutter) + 1);
    // A narrow window keeps the form's own margins.
    window->resize(480, 720);
    navigator->resize(window->size());
    settle();
    const QRect narrow(page->caption()->mapTo(page, QPoint()), page->caption()->size());
    EXPECT_LE(narrow.left(), 32);
    EXPECT_GE(narrow.right(), 480 - 32);
}

// Three states of the form, three answers to back: an untouched form closes, a draft asks through
// a dialog on the host, and a form being published does neither and stays until the answer lands.
TEST_F(CircleComposerPage, BackClosesAsksOrWaitsByTheForm)
{
    auto* unchanged = shownComposer();
    // Esc where the keyboard is: in the page's text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_NE(navigator->currentPage(), unchanged);
    EXPECT_EQ(navigator->depth(), 1);

    auto* changed = shownComposer();
    // The page only announces success; closing it is up to whoever opened it. The test plays that
    // part here, and without it the last wait for depth 1 would not end.
    QObject::connect(changed, &kavo::CircleComposerPage::published, [this] { navigator->pop(QVariant(true)); });
    changed->caption()->setText(QStringLiteral("draft"));
    changed->back();
    settle();
    EXPECT_EQ(host->count(), 1);
    // Back on the host dismisses the question, which keeps the draft and the page.
    host->back();
    settle();
    EXPECT_EQ(host->count(), 0);
    EXPECT_EQ(navigator->currentPage(), changed);

    // The held request keeps publishing() true for as long as the test needs to press back in the
    // middle of a send.
    server.hold("POST", QStringLiteral("/social/circles"));
    changed->publish();
    ASSERT_TRUE(until([&] { return server.openHeld() == 1; }));
    changed->back();
    settle();
    EXPECT_EQ(host->count(), 0);
    EXPECT_EQ(navigator->currentPage(), changed);
    server.unhold("POST", QStringLiteral("/social/circles"));
    server.releaseHeld();
    ASSERT_TRUE(until([&] { return navigator->depth() == 1; }));
}

TEST_F(CircleComposerPage, AVideoInCapitalsShowsThePlayTile)
{
    auto* page = shownComposer();
    // The clip's path is only a name, so its tile has to be told by the extension, with capitals
    // treated like small letters. The still is a real file because its decoded width is checked.
    page->addFiles({QStringLiteral("/p/CLIP.MP4"), picture(QStringLiteral("still.jpg"))});
    const auto tiles = page->findChildren<QWidget*>(QStringLiteral("circle-composer-tile"));
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->property("video").toBool(), true);
    EXPECT_EQ(tiles[1]->property("video").toBool(), false);
    // The picture must be decoded at a reduced size, at most 192 pixels wide, and the check above
    // zero shows that it was decoded at all.
    EXPECT_LE(tiles[1]->property("decodedWidth").toInt(), 96 * 2);
    EXPECT_GT(tiles[1]->property("decodedWidth").toInt(), 0);
}

} // namespace
} // namespace kavo::test
