// The circle feed against the fake server: one load at a time with one reload remembered, paging back to at
// most 120 posts, the circle activity marked read only for everyone's feed, the title of one user's page,
// the composer's answer, and the 30 s rule on coming back to the tab.
#include "social/circle_composer.h"
#include "social/circle_feed_page.h"
#include "social/circle_post_view.h"
#include "tests/social/circle_page_fixture.h"
#include "verad/verad_page_header.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The tests check loads by counting requests to this path, as a reload that brings the same posts
// cannot be seen on the page.
const QString kFeed = QStringLiteral("/social/circles/feed");

// The circle, the server and the clock are all fakes, so a test decides when an answer lands and
// how much time has passed.
class CircleFeedPage : public CirclePageFixture {
protected:
    void SetUp() override
    {
        CirclePageFixture::SetUp();
        startedHub();
    }
    // A feed page on the navigator, its first load landed.
    kavo::CircleFeedPage* shownFeed(std::optional<QString> owner = std::nullopt)
    {
        // Without an owner the page is everyone's feed; with one it shows that user's posts alone.
        auto* page = new kavo::CircleFeedPage(*hub, true, std::move(owner));
        navigator->pushPage(page, QStringLiteral("feed"));
        settle();
        EXPECT_TRUE(until([&] { return !page->loading(); }));
        return page;
    }
    // Counts since the start of the test, the first load included. Tests that begin with
    // shownFeed() therefore keep the count from before and compare against it.
    int feedLoads() const { return gets(kFeed); }
};

// Two pulls during one load are remembered as a single reload: one held request, then one more,
// makes two. The page is built by hand because shownFeed() would wait for the held load.
TEST_F(CircleFeedPage, APullDuringTheFirstLoadGivesExactlyOneMore)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    server.hold("GET", kFeed);
    auto* page = new kavo::CircleFeedPage(*hub, true);
    navigator->pushPage(page, QStringLiteral("feed"));
    settle();
    ASSERT_TRUE(until([&] { return feedLoads() == 1; }));
    page->load();
    page->load();
    EXPECT_TRUE(page->reloadPending());
    server.unhold("GET", kFeed);
    server.releaseHeld();
    ASSERT_TRUE(until([&] { return feedLoads() == 2 && !page->loading(); }));
    drain();
    EXPECT_EQ(feedLoads(), 2);
    EXPECT_EQ(page->posts().size(), 1u);
}

// Unlike a pull, a request for older posts is not remembered: the list it would continue is still
// being loaded. So reloadPending() stays false and the count stays at 1.
TEST_F(CircleFeedPage, LoadMoreDuringALoadDoesNothing)
{
    server.hold("GET", kFeed);
    auto* page = new kavo::CircleFeedPage(*hub, true);
    navigator->pushPage(page, QStringLiteral("feed"));
    settle();
    ASSERT_TRUE(until([&] { return feedLoads() == 1; }));
    page->load(true);
    EXPECT_FALSE(page->reloadPending());
    server.unhold("GET", kFeed);
    server.releaseHeld();
    ASSERT_TRUE(until([&] { return !page->loading(); }));
    drain();
    EXPECT_EQ(feedLoads(), 1);
}

TEST_F(CircleFeedPage, OnAWideWindowThePostsKeepToTheHeadersCentredColumn)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("wide"));
    window->resize(1300, 800);
    navigator->resize(window->size());
    auto* page = shownFeed();
    settle();
    auto* post = in<QWidget>(*page, QStringLiteral("circle-post-p1"));
    ASSERT_NE(post, nullptr);
    // The posts must line up with the header, so the bounds are taken from the header's own
    // function instead of a fixed number, with four pixels of slack on each side.
    const int gutter = int(VeradPageHeader::gutterFor(1300));
    const QRect card(post->mapTo(page, QPoint()), post->size());
    EXPECT_GE(card.left(), gutter - 4);
    EXPECT_LE(card.right(), 1300 - gutter + 4);
}

TEST_F(CircleFeedPage, AnAnswerWithoutNextShowsNoLoadMore)
{
    for (int i = 0; i < 3; ++i) circle.addPost(QStringLiteral("a"), QStringLiteral("post %1").arg(i));
    auto* page = shownFeed();
    EXPECT_FALSE(page->cursor());
    EXPECT_EQ(in<QAbstractButton>(*page, QStringLiteral("circle-feed-more")), nullptr);
    // Three posts with pages of two: the first page now holds p3 and p2, the answer carries a
    // cursor for p1, and the button to load more appears.
    circle.pageSize = 2;
    page->load();
    ASSERT_TRUE(until([&] { return page->cursor().has_value() && !page->loading(); }));
    EXPECT_NE(in<QAbstractButton>(*page, QStringLiteral("circle-feed-more")), nullptr);
    EXPECT_NE(in<QWidget>(*page, QStringLiteral("circle-post-p3")), nullptr);
}

// With pages of 50 the list grows to 50, then 100, then 130, which is cut to 120. The cut takes
// the ten newest, p130 to p121, since the reader is at the old end of the list.
TEST_F(CircleFeedPage, PagingPastOneHundredAndTwentyDropsTheNewestAtTheTop)
{
    circle.pageSize = 50;
    for (int i = 0; i < 130; ++i) circle.addPost(QStringLiteral("a"), QStringLiteral("post %1").arg(i));
    auto* page = shownFeed();
    ASSERT_EQ(page->posts().size(), 50u);
    EXPECT_EQ(page->posts().front()["id"], "p130");
    for (int round = 0; round < 2; ++round) {
        // The button is looked up by name in each round, so no pointer is kept across a load that
        // may rebuild the list.
        click(*page, QStringLiteral("circle-feed-more"));
        ASSERT_TRUE(until([&] { return !page->loading(); }));
    }
    ASSERT_EQ(page->posts().size(), 120u);
    EXPECT_EQ(page->posts().front()["id"], "p120");
    EXPECT_EQ(page->posts().back()["id"], "p1");
}

// Of the two events only e1 belongs to a circle. The page of one user must mark nothing, and
// everyone's feed must mark e1 and leave e2 alone.
TEST_F(CircleFeedPage, EveryonesFeedMarksTheCircleActivityReadAndAOneUserPageDoesNot)
{
    activity(R"({"events":[{"id":"e1","kind":"reply","circle":1,"post_id":"p1","read_at":null},
                           {"id":"e2","kind":"reply","read_at":null}],"unread":2,"next":null})");
    hub->refreshActivity();
    ASSERT_TRUE(until([&] { return hub->events().size() == 2; }));
    auto* mine = shownFeed(QStringLiteral("a"));
    // An empty list proves something only after late requests have had time to arrive.
    drain();
    EXPECT_TRUE(readMarks.isEmpty());
    navigator->pop();
    settle();
    (void)mine;
    shownFeed();
    ASSERT_TRUE(until([&] { return !readMarks.isEmpty(); }));
    drain();
    EXPECT_EQ(readMarks, QStringList{QStringLiteral("/social/activity/e1/read")});
}

TEST_F(CircleFeedPage, ContentChangingDuringALoadGivesOneMoreLoad)
{
    server.hold("GET", kFeed);
    auto* page = new kavo::CircleFeedPage(*hub, true);
    navigator->pushPage(page, QStringLiteral("feed"));
    settle();
    ASSERT_TRUE(until([&] { return feedLoads() == 1; }));
    hub->invalidateContent();
    // Checked with no turn of the loop in between, so the hub's news has to reach the page at
    // once. It is remembered in the same way as a pull.
    EXPECT_TRUE(page->reloadPending());
    server.unhold("GET", kFeed);
    server.releaseHeld();
    ASSERT_TRUE(until([&] { return feedLoads() == 2 && !page->loading(); }));
    drain();
    EXPECT_EQ(feedLoads(), 2);
}

// User zz is not among the known names, so the title stays empty and does not show the bare id.
// The other two pages are not pushed and are asked straight away, so their titles cannot depend on
// a loaded feed.
TEST_F(CircleFeedPage, TheTitleIsTheUserTheContactOrNothing)
{
    auto* stranger = shownFeed(QStringLiteral("zz"));
    EXPECT_EQ(stranger->title(), QString());
    kavo::CircleFeedPage anna(*hub, false, QStringLiteral("a"));
    EXPECT_EQ(anna.title(), QStringLiteral("Anna"));
    kavo::CircleFeedPage everyone(*hub, false);
    EXPECT_EQ(everyone.title(), QStringLiteral("Circles"));
}

TEST_F(CircleFeedPage, TheComposerClosingWithTrueReloadsAndOtherwiseNot)
{
    auto* page = shownFeed();
    const int before = feedLoads();
    page->compose();
    settle();
    auto* composer = find<kavo::CircleComposerPage>(QStringLiteral("circle-composer"));
    ASSERT_NE(composer, nullptr);
    // Closing without a result means that nothing was sent, so the feed has no reason to load
    // again.
    navigator->pop();
    settle();
    drain();
    EXPECT_EQ(feedLoads(), before);
    page->compose();
    settle();
    composer = find<kavo::CircleComposerPage>(QStringLiteral("circle-composer"));
    ASSERT_NE(composer, nullptr);
    // Emitted by the test itself, so no post is sent; the feed page has to close the composer and
    // reload on the signal alone.
    emit composer->published();
    settle();
    ASSERT_TRUE(until([&] { return feedLoads() == before + 1 && !page->loading(); }));
}

// Two causes to reload meet here: the sent post, and the tab becoming active again once the
// composer has gone. Together they may give only one load.
TEST_F(CircleFeedPage, TheHomesTabHiddenUnderTheComposerReloadsOnceAfterASentPost)
{
    auto* page = shownFeed();
    page->setFollowsVisibility(true);
    const int before = feedLoads();
    page->compose();
    settle();
    auto* composer = find<kavo::CircleComposerPage>(QStringLiteral("circle-composer"));
    ASSERT_NE(composer, nullptr);
    EXPECT_FALSE(page->active());
    emit composer->published();
    settle();
    ASSERT_TRUE(until([&] { return page->active() && feedLoads() == before + 1 && !page->loading(); }));
    drain();
    EXPECT_EQ(feedLoads(), before + 1);
}

// The age is counted from the last load and not from the moment of hiding. After 10 seconds the
// feed is kept; 21 more make 31, past the limit of 30, although the second absence alone would be
// below it.
TEST_F(CircleFeedPage, BackToTheTabAfterTenSecondsKeepsTheFeedAfterThirtyOneReloads)
{
    auto* page = shownFeed();
    const int before = feedLoads();
    page->setActive(false);
    clock.advance(std::chrono::seconds(10));
    page->setActive(true);
    drain();
    EXPECT_EQ(feedLoads(), before);
    page->setActive(false);
    clock.advance(std::chrono::seconds(21));
    page->setActive(true);
    ASSERT_TRUE(until([&] { return feedLoads() == before + 1 && !page->loading(); }));
}

TEST_F(CircleFeedPage, ACircleOffShowsUnavailableAndAServerFailureItsReasonWithRetry)
{
    capabilities(R"({"enabled":true,"circles":false,"game_hall":true})");
    // Run to its end first, so that the page already finds circles switched off when it opens.
    runSync(hub->ensureCapabilities(true));
    auto* page = shownFeed();
    EXPECT_EQ(page->errorText(), QStringLiteral("Circles service unavailable"));
    EXPECT_NE(in<QAbstractButton>(*page, QStringLiteral("circle-feed-retry")), nullptr);
    capabilities(R"({"enabled":true,"circles":true,"game_hall":true})");
    runSync(hub->ensureCapabilities(true));
    // The failure's own words above the Retry button, never "Retry" twice.
    server.route("GET", kFeed, FakeReply::json(R"({"detail":"The feed is being rebuilt"})", 500));
    page->load();
    ASSERT_TRUE(until([&] { return !page->loading(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("The feed is being rebuilt"));
    // A stock phrase from the server tells the reader nothing, so it is replaced by the app's own
    // words, while a real reason such as the one above is shown as it came.
    server.route("GET", kFeed, FakeReply::json(R"({"detail":"Internal Server Error"})", 500));
    page->load();
    ASSERT_TRUE(until([&] { return !page->loading(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("Service unavailable"));
}

TEST_F(CircleFeedPage, ALockEmptiesTheListAndIgnoresTheLateAnswer)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    auto* page = shownFeed();
    ASSERT_EQ(page->posts().size(), 1u);
    server.hold("GET", kFeed);
    page->load();
    // The request must have reached the server before the lock, or there would be no late answer
    // to ignore.
    ASSERT_TRUE(until([&] { return server.openHeld() == 1; }));
    // The lock works at once, with no turn of the loop: the posts go and loading() ends while the
    // request is still open. The answer released later belongs to the time before the lock and
    // must not fill the list again.
    setLocked(true);
    EXPECT_TRUE(page->posts().empty());
    EXPECT_FALSE(page->loading());
    server.unhold("GET", kFeed);
    server.releaseHeld();
    drain();
    EXPECT_TRUE(page->posts().empty());
}

TEST_F(CircleFeedPage, NamesAndBodiesShowAsPlainText)
{
    circle.names[QStringLiteral("a")] = QStringLiteral("<b>Anna</b>");
    circle.addPost(QStringLiteral("a"), QStringLiteral("<i>hi</i>"));
    auto* page = shownFeed();
    auto* name = in<QLabel>(*page, QStringLiteral("circle-author-name-p1"));
    ASSERT_NE(name, nullptr);
    // This is the check that counts: QLabel's text() gives back the raw string in any format, and
    // with the default format the tags would be drawn as bold type.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>Anna</b>"));
}

} // namespace
} // namespace kavo::test
