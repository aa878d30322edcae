// The profile showcase page: what a load takes from the answer, when it marks a showcase seen, and what
// its header's controls do.
#include "tests/social/showcase_page_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Opens showcase pages against prepared server answers and checks what the page builds, shows and
// reports back. A test stores the answer under a user id before openPage(), which returns once the
// first load is done. Marking a showcase as seen takes one step more: it waits for the next frame,
// which runs only when a test calls pumpFrame(). "u1" is the signed-in user, "a" is a contact and
// "z" is neither.
class ProfileShowcasePage : public ShowcasePageFixture {
protected:
    static Json items(std::initializer_list<Json> list) { return Json(list); }
    Json photo(const QString& id, const QString& caption = {}) const
    {
        // Every photo carries the same default picture, so a thumbnail can be compared with a
        // fresh picture() call.
        return FakeShowcaseRoutes::item(id, picture(), caption);
    }
};

TEST_F(ProfileShowcasePage, AnAnswerWithoutItemsUsesPhotosAndOneWithNeitherFails)
{
    Json withPhotos = Json::object();
    withPhotos["photos"] = items({photo("p1"), photo("p2")});
    withPhotos["revision"] = 1;
    showcase.showcases[QStringLiteral("a")] = withPhotos;
    // The fixture bears the page's name, so the page class needs kavo:: in this file.
    kavo::ProfileShowcasePage& page = openPage(QStringLiteral("a"));
    ASSERT_EQ(page.photos().size(), 2u);
    EXPECT_EQ(page.photos()[0].thumbnail, picture());
    EXPECT_FALSE(page.errorText());

    // Valid JSON with neither "items" nor "photos" counts as a failed load, not as an empty
    // showcase.
    showcase.showcases[QStringLiteral("a")] = parseJson(QByteArray(R"({"revision":2})"));
    runSync(page.load());
    EXPECT_EQ(page.errorText(), QStringLiteral("Showcase unavailable. Try again."));
    EXPECT_EQ(page.photos().size(), 2u) << "photos already shown stay";
    EXPECT_TRUE(find<QWidget>(QStringLiteral("showcase-error"))->isVisible());
    auto* retry = find<QAbstractButton>(QStringLiteral("showcase-retry"));
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->toolTip(), QStringLiteral("Retry sending"));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("share-contact-card"))->isVisible());
}

TEST_F(ProfileShowcasePage, VideoItemsAreNotShownNorCounted)
{
    // The video sits between the photos, so p2 must move up to index 1 and the count must read 2,
    // not 3.
    showcase.showcases[QStringLiteral("u1")] = FakeShowcaseRoutes::answer(
        items({photo("p1"), FakeShowcaseRoutes::item("v1", picture(), {}, "video"), photo("p2")}), 3);
    kavo::ProfileShowcasePage& page = openPage(QStringLiteral("u1"));
    ASSERT_EQ(page.photos().size(), 2u);
    EXPECT_EQ(page.photos()[1].id, QStringLiteral("p2"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("showcase-count"))->text(), QStringLiteral("2/12"));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("showcase-v1")));
}

TEST_F(ProfileShowcasePage, AtMostTwelveItemsOfALongAnswerAreBuilt)
{
    Json many = Json::array();
    // The ids start at p0, so the twelfth and last photo kept is p11.
    for (int n = 0; n < 40; ++n) many.push_back(photo(QStringLiteral("p%1").arg(n)));
    // Past the twelfth, even a broken item is never read.
    many.push_back(parseJson(QByteArray(R"({"id":"bad","thumbnail":"%%%"})")));
    showcase.showcases[QStringLiteral("a")] = FakeShowcaseRoutes::answer(many, 9);
    kavo::ProfileShowcasePage& page = openPage(QStringLiteral("a"));
    EXPECT_EQ(page.photos().size(), 12u);
    EXPECT_FALSE(page.errorText());
    EXPECT_EQ(page.photos().back().id, QStringLiteral("p11"));
}

TEST_F(ProfileShowcasePage, TheCoverIsTakenUpToItsLimit)
{
    // 700,000 characters are the longest cover taken. 700,004 is the next length that is whole
    // Base64, so only the limit can reject it; 700,001 is one character over.
    const struct {
        qsizetype length;
        bool taken;
    } cases[] = {{700'000, true}, {700'004, false}, {700'001, false}};
    for (const auto& c : cases) {
        Json profile = FakeShowcaseRoutes::profile(QStringLiteral("a"), QStringLiteral("Anna"));
        profile["cover_image"] = std::string(std::size_t(c.length), 'A');
        showcase.showcases[QStringLiteral("a")] = FakeShowcaseRoutes::answer(Json::array(), 1, profile);
        kavo::ProfileShowcasePage& page = openPage(QStringLiteral("a"));
        EXPECT_EQ(!page.cover().isEmpty(), c.taken) << c.length;
        if (c.taken) {
            // Four Base64 characters hold three bytes: 700,000 / 4 * 3 = 525,000.
            EXPECT_EQ(page.cover().size(), 525'000);
        }
        // Takes the page away so that the next round loads a new one and no cover carries over.
        navigator->pop();
        settle();
    }
}

TEST_F(ProfileShowcasePage, ABadThumbnailFailsTheWholeLoad)
{
    // In turn: text that is not Base64, no thumbnail, a thumbnail of the wrong type, and a caption
    // of the wrong type.
    for (const char* bad : {R"({"id":"x","thumbnail":"%%%"})", R"({"id":"x"})", R"({"id":"x","thumbnail":7})",
                            R"({"id":"x","thumbnail":"","caption":3})"}) {
        // The valid p1 comes first and must vanish too: the load takes all items or none. Nothing
        // was shown before, so the list stays empty.
        Json list = items({photo("p1")});
        list.push_back(parseJson(QByteArray(bad)));
        showcase.showcases[QStringLiteral("a")] = FakeShowcaseRoutes::answer(list, 1);
        kavo::ProfileShowcasePage& page = openPage(QStringLiteral("a"));
        EXPECT_TRUE(page.errorText()) << bad;
        EXPECT_TRUE(page.photos().empty()) << bad;
        navigator->pop();
        settle();
    }
}

TEST_F(ProfileShowcasePage, TheOwnPageNeverMarks)
{
    showcase.showcases[QStringLiteral("u1")] = FakeShowcaseRoutes::answer(items({photo("p1")}), 5);
    openPage(QStringLiteral("u1"));
    // Without this frame the test would prove nothing, since marking waits for one.
    pumpFrame();
    settle();
    EXPECT_TRUE(updates->slice().showcaseSeen.empty());
    EXPECT_TRUE(showcase.reads.empty());
}

TEST_F(ProfileShowcasePage, AnotherUsersPageMarksTheRevisionAfterTheNextFrame)
{
    showcase.showcases[QStringLiteral("a")] = FakeShowcaseRoutes::answer(items({photo("p1")}), 5);
    openPage(QStringLiteral("a"));
    // The load is done, but no frame has been drawn, so the revision is not yet seen.
    EXPECT_TRUE(updates->slice().showcaseSeen.empty());
    pumpFrame();
    // The mark is also sent to the server, and that request may arrive later than the local
    // change.
    ASSERT_TRUE(pumpUntil([&] { return showcase.reads.size() == 1; }));
    EXPECT_EQ(updates->slice().showcaseSeen.value(QStringLiteral("a")), 5);
    EXPECT_EQ(showcase.reads[0].second, parseJson(QByteArray(R"({"revision":5})")));
}

TEST_F(ProfileShowcasePage, ACoveredOrBackgroundedPageMarksNothing)
{
    showcase.showcases[QStringLiteral("a")] = FakeShowcaseRoutes::answer(items({photo("p1")}), 5);
    openPage(QStringLiteral("a"));
    fireAndForget(navigator->pushPage(new QWidget, QStringLiteral("over")), "a page over the showcase");
    settle();
    // The page was free when its load ended and is covered when the frame comes, so the test for
    // being visible has to happen in the frame.
    pumpFrame();
    settle();
    EXPECT_TRUE(updates->slice().showcaseSeen.empty());

    navigator->pop();
    settle();
    // Drops callbacks left from before, so the frame pumped below belongs to the new load alone.
    frames.clear();
    auto* page = qobject_cast<kavo::ProfileShowcasePage*>(navigator->currentPage());
    ASSERT_TRUE(page);
    runSync(page->load());
    // Goes to the background between the load and its frame; the revision must then stay unseen
    // and no read may be sent.
    setForeground(false);
    pumpFrame();
    settle();
    EXPECT_TRUE(updates->slice().showcaseSeen.empty());
    EXPECT_TRUE(showcase.reads.empty());
}

TEST_F(ProfileShowcasePage, WithoutAProfileTheShareButtonShowsAndDoesNothing)
{
    // "z" is no contact and the answer carries no profile, so there is nothing to share.
    showcase.showcases[QStringLiteral("z")] = FakeShowcaseRoutes::answer(items({photo("p1")}), 1);
    openPage(QStringLiteral("z"));
    auto* share = find<QAbstractButton>(QStringLiteral("share-contact-card"));
    ASSERT_TRUE(share);
    EXPECT_TRUE(share->isVisible());
    EXPECT_EQ(share->toolTip(), QStringLiteral("Share contact"));
    // An unchanged depth after the click shows that no page was pushed.
    const int depth = navigator->depth();
    share->click();
    settle();
    EXPECT_EQ(navigator->depth(), depth);
}

TEST_F(ProfileShowcasePage, ANonContactsAvatarOpensTheAddContactSheet)
{
    // Here the answer does bring a profile, which gives the sheet a user to add although "z" is no
    // contact.
    showcase.showcases[QStringLiteral("z")] =
        FakeShowcaseRoutes::answer(Json::array(), 1, FakeShowcaseRoutes::profile(QStringLiteral("z"), QStringLiteral("Zed")));
    openPage(QStringLiteral("z"));
    auto* avatar = find<QAbstractButton>(QStringLiteral("showcase-header-avatar"));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->accessibleName(), QStringLiteral("Profile avatar"));
    const int depth = navigator->depth();
    avatar->click();
    EXPECT_TRUE(pumpUntil([&] { return find<QWidget>(QStringLiteral("add-contact-sheet")) != nullptr; }));
    // The sheet lies over the page and is not a page of its own, so the depth stays the same.
    EXPECT_EQ(navigator->depth(), depth);
}

TEST_F(ProfileShowcasePage, OtherUsersTextsShowAsPlainText)
{
    // A QLabel left at its default format would detect these tags and render them, link included.
    const QString rich = QStringLiteral("<b>bold</b> <a href=\"https://x\">link</a>");
    Json profile = FakeShowcaseRoutes::profile(QStringLiteral("a"), QStringLiteral("Anna"), rich);
    showcase.showcases[QStringLiteral("a")] = FakeShowcaseRoutes::answer(items({photo("p1", rich)}), 1, profile);
    openPage(QStringLiteral("a"));
    auto* signature = find<QLabel>(QStringLiteral("showcase-profile-signature"));
    auto* caption = find<QLabel>(QStringLiteral("showcase-caption-text-p1"));
    ASSERT_TRUE(signature && caption);
    for (QLabel* label : {signature, caption}) {
        // The format is checked as well as the text, because text() returns the same string in
        // either format.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), rich);
    }
}

TEST_F(ProfileShowcasePage, ALockBlanksThePageAndTheSameSessionShowsItAgain)
{
    showcase.showcases[QStringLiteral("a")] = FakeShowcaseRoutes::answer(items({photo("p1")}), 1);
    kavo::ProfileShowcasePage& page = openPage(QStringLiteral("a"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("showcase-image-p1")));
    setLocked(true);
    EXPECT_FALSE(page.pageVisible());
    // The header is only hidden and can still be found, whereas the photo's widget is gone from
    // the window altogether.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("showcase-fixed-header"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("showcase-image-p1")));
    // The session is the same as before the lock, so the photo's widget is built again without
    // opening a new page.
    setLocked(false);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("showcase-image-p1")));
}

} // namespace
} // namespace kavo::test
