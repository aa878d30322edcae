// The post page: the read marks of the event and of the post's circle activity, one reload remembered, the
// reply and edit bodies, the kept operation id, the comment box's rules, who may delete, and a post gone.
#include "social/circle_detail_page.h"
#include "social/circle_pressable.h"
#include "social/circle_text_field.h"
#include "tests/social/circle_page_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The fake circle numbers posts and replies from one shared counter, so the first post added is p1
// and a reply to it is r2, not r1.
const QString kPost = QStringLiteral("/social/posts/p1");

// Tests fill the fake circle first and open the page afterwards, because opening it starts the
// first load.
class CircleDetailPage : public CirclePageFixture {
protected:
    void SetUp() override
    {
        CirclePageFixture::SetUp();
        startedHub();
    }
    // Returns once the first load has ended, well or badly. EXPECT is used because ASSERT needs a
    // function returning void. A test that holds the load has to build the page itself, or this
    // wait would run out.
    kavo::CircleDetailPage* shownPage(const QString& postId = QStringLiteral("p1"),
                                      std::optional<QString> activity = std::nullopt)
    {
        auto* page = new kavo::CircleDetailPage(*hub, postId, std::move(activity));
        navigator->pushPage(page, QStringLiteral("detail"));
        settle();
        EXPECT_TRUE(until([&] { return !page->loading(); }));
        return page;
    }
    // Sends real key events to the field instead of setting its text, so the page reacts as it
    // does to a person typing. The text is added to what the field already holds.
    void type(kavo::CircleDetailPage& page, const QString& text)
    {
        page.field()->setFocus();
        QTest::keyClicks(page.field(), text);
    }
    // Waits for both flags, since the page may load again around a send and the comments are
    // settled only after that.
    void sendAndWait(kavo::CircleDetailPage& page)
    {
        page.send();
        ASSERT_TRUE(until([&] { return !page.sending() && !page.loading(); }));
    }
};

// Event e1 is the one the page was opened from, e2 belongs to the same post, and e3 to p9. The
// first two must be marked, e1 before e2, and e3 left unread.
TEST_F(CircleDetailPage, OpenedFromANotificationMarksTheEventAndThePostsCircleEventsRead)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    activity(R"({"events":[{"id":"e1","kind":"reply","circle":1,"post_id":"p1","read_at":null},
                           {"id":"e2","kind":"like","circle":1,"post_id":"p1","read_at":null},
                           {"id":"e3","kind":"like","circle":1,"post_id":"p9","read_at":null}],"unread":3,"next":null})");
    // Run to its end before the page opens, because the page can find e2 only among the events the
    // hub already knows.
    runSync(hub->refreshActivity());
    shownPage(QStringLiteral("p1"), QStringLiteral("e1"));
    ASSERT_TRUE(until([&] { return readMarks.contains(QStringLiteral("/social/activity/e2/read")); }));
    drain();
    EXPECT_EQ(readMarks.first(), QStringLiteral("/social/activity/e1/read"));
    EXPECT_FALSE(readMarks.contains(QStringLiteral("/social/activity/e3/read")));
}

// While the first load hangs, load(true) asks for older comments and is dropped, and the two plain
// calls merge into one remembered reload. That makes 1 + 1 = 2 requests in all.
TEST_F(CircleDetailPage, AFirstPageAskedDuringALoadRunsOnceMoreAndLoadMoreIsIgnored)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    server.hold("GET", kPost);
    auto* page = new kavo::CircleDetailPage(*hub, QStringLiteral("p1"));
    navigator->pushPage(page, QStringLiteral("detail"));
    settle();
    ASSERT_TRUE(until([&] { return gets(kPost) == 1; }));
    page->load(true);
    page->load();
    page->load();
    // Lifted before the release, so that the remembered reload which follows is answered instead
    // of being held as well.
    server.unhold("GET", kPost);
    server.releaseHeld();
    ASSERT_TRUE(until([&] { return gets(kPost) == 2 && !page->loading(); }));
    // The count is already 2 here; the drain gives a wrong third request time to show up.
    drain();
    EXPECT_EQ(gets(kPost), 2);
}

// The ids are p1 for the post, r2 for Anna's comment and r3 for one's own. Tapping r2 makes it the
// target of the reply; a long press on r3 puts its text into the field for editing.
TEST_F(CircleDetailPage, AReplyCarriesThePrefixAndAnEditItsRevisionWithout)
{
    circle.addPost(QStringLiteral("u1"), QStringLiteral("mine"));
    const Json ann = circle.addReply(QStringLiteral("p1"), QStringLiteral("a"), QStringLiteral("hi"));
    const Json own = circle.addReply(QStringLiteral("p1"), QStringLiteral("u1"), QStringLiteral("typo"));
    auto* page = shownPage();
    auto* row = in<CirclePressable>(*page, QStringLiteral("circle-comment-r2"));
    ASSERT_NE(row, nullptr);
    row->tap();
    type(*page, QStringLiteral("hello"));
    sendAndWait(*page);
    ASSERT_EQ(circle.received["reply"].size(), 1u);
    // The prefix is added on sending: only "hello" was typed, and the name is the one the fixture
    // gives to user a.
    EXPECT_EQ(circle.received["reply"][0]["body"], "Reply to Anna: hello");
    EXPECT_EQ(circle.received["reply"][0]["reply_to_id"], "r2");
    in<CirclePressable>(*page, QStringLiteral("circle-comment-r3"))->longPress();
    EXPECT_EQ(page->field()->text(), QStringLiteral("typo"));
    page->field()->setText(QStringLiteral("fixed"));
    sendAndWait(*page);
    ASSERT_EQ(circle.received["edit"].size(), 1u);
    // The operation id differs from run to run, so it is taken from the received body and set into
    // the expected text. All else is compared exactly, which also shows that an edit has neither
    // prefix nor reply_to_id.
    EXPECT_EQ(dumpJson(circle.received["edit"][0]),
              R"({"revision":1,"operation_id":)" + dumpJson(circle.received["edit"][0]["operation_id"]) +
                  R"(,"kind":"reply","parent_id":"p1","body":"fixed"})");
    (void)ann;
    (void)own;
}

TEST_F(CircleDetailPage, ARepeatedFailedSendKeepsTheIdAndAChangedLetterRenewsIt)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    std::vector<Json> tried;
    // A comment goes to the circle of the post's author, here user a, and not to that of the one
    // who writes it.
    server.route("POST", QStringLiteral("/social/spaces/circle-a/posts"), [&](const FakeRequest& r) {
        tried.push_back(parseJson(r.body));
        return FakeReply::json(R"({"detail":"busy"})", 500);
    });
    auto* page = shownPage();
    type(*page, QStringLiteral("great"));
    sendAndWait(*page);
    sendAndWait(*page);
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_EQ(tried[0]["operation_id"], tried[1]["operation_id"]);
    // Backspace and "T" turn "great" into "greaT": the length is the same and only the case of one
    // letter differs, yet it has to count as a new write. The failed sends must have left the text
    // in the field.
    QTest::keyClick(page->field(), Qt::Key_Backspace);
    type(*page, QStringLiteral("T"));
    sendAndWait(*page);
    ASSERT_EQ(tried.size(), 3u);
    EXPECT_NE(tried[2]["operation_id"], tried[1]["operation_id"]);
    EXPECT_EQ(page->field()->text(), QStringLiteral("greaT"));
}

// The box stays in the widget tree and is merely hidden, so it is found and asked for its
// visibility. The comment made earlier is still listed.
TEST_F(CircleDetailPage, CommentsOffHidesTheBoxButListsTheComments)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("quiet"), parseJson(QByteArray(R"({"comments_enabled":0})")));
    circle.addReply(QStringLiteral("p1"), QStringLiteral("b"), QStringLiteral("before"));
    auto* page = shownPage();
    EXPECT_FALSE(in<QWidget>(*page, QStringLiteral("circle-comment-box"))->isVisible());
    EXPECT_NE(in<QWidget>(*page, QStringLiteral("circle-comment-r2")), nullptr);
}

// On one's own post the comments of others, r2 and r3, can be deleted. The shared counter goes on
// with p4, r5 and r6: on Anna's post Bob's r5 has no delete button, while one's own r6 has.
TEST_F(CircleDetailPage, DeleteShowsOnEveryCommentOfOnesOwnPostAndOnOnesOwnElsewhere)
{
    circle.addPost(QStringLiteral("u1"), QStringLiteral("mine"));
    circle.addReply(QStringLiteral("p1"), QStringLiteral("a"), QStringLiteral("one"));
    circle.addReply(QStringLiteral("p1"), QStringLiteral("b"), QStringLiteral("two"));
    auto* own = shownPage();
    EXPECT_NE(in<QWidget>(*own, QStringLiteral("circle-comment-delete-r2")), nullptr);
    EXPECT_NE(in<QWidget>(*own, QStringLiteral("circle-comment-delete-r3")), nullptr);
    circle.addPost(QStringLiteral("a"), QStringLiteral("theirs"));
    circle.addReply(QStringLiteral("p4"), QStringLiteral("b"), QStringLiteral("bob's"));
    circle.addReply(QStringLiteral("p4"), QStringLiteral("u1"), QStringLiteral("mine"));
    auto* theirs = shownPage(QStringLiteral("p4"));
    EXPECT_EQ(in<QWidget>(*theirs, QStringLiteral("circle-comment-delete-r5")), nullptr);
    EXPECT_NE(in<QWidget>(*theirs, QStringLiteral("circle-comment-delete-r6")), nullptr);
}

TEST_F(CircleDetailPage, APostGoneClearsPostAndCommentsAndLeavesTheErrorWithRetry)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    circle.addReply(QStringLiteral("p1"), QStringLiteral("b"), QStringLiteral("hi"));
    auto* page = shownPage();
    ASSERT_TRUE(page->post());
    ASSERT_EQ(page->comments().size(), 1u);
    // The server forgets the post while the page still shows it. The reload then fails, and the
    // page must drop its old copy, widget included, and not leave it standing beside the error.
    circle.posts.clear();
    page->load();
    ASSERT_TRUE(until([&] { return !page->loading(); }));
    EXPECT_FALSE(page->post());
    EXPECT_TRUE(page->comments().empty());
    EXPECT_EQ(page->errorText(), QStringLiteral("Circles service unavailable"));
    EXPECT_NE(in<QWidget>(*page, QStringLiteral("circle-detail-retry")), nullptr);
    EXPECT_EQ(in<QWidget>(*page, QStringLiteral("circle-post-p1")), nullptr);
}

TEST_F(CircleDetailPage, ASentCommentJoinsTheListOnce)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    auto* page = shownPage();
    type(*page, QStringLiteral("first"));
    QTest::keyClick(page->field(), Qt::Key_Return);
    // The wait asks for exactly one comment with nothing running, so a comment added once on
    // sending and again by a reload would not pass. The post's reply count has to follow too.
    ASSERT_TRUE(until([&] { return page->comments().size() == 1 && !page->sending() && !page->loading(); }));
    EXPECT_EQ(page->comments()[0]["body"], "first");
    EXPECT_EQ((*page->post())["reply_count"], 1);
    EXPECT_EQ(page->field()->text(), QString());
}

} // namespace
} // namespace kavo::test
