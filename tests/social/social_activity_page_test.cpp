// The activity page over the hub's events: the placeholder and "Load more", taps that open or mark read,
// the kind's label or the kind itself, and the unread dot that goes once the server confirmed.
#include "social/circle_pressable.h"
#include "social/social_activity_page.h"
#include "tests/social/circle_page_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Puts the real page on the navigator above a hub that talks to the fake server, then reads the
// page through its object names. The plain name means this fixture, hence kavo::SocialActivityPage
// for the page.
class SocialActivityPage : public CirclePageFixture {
protected:
    // Makes the hub itself, so a test sets its activity answer before calling this. A later answer
    // reaches the page only through another refresh.
    kavo::SocialActivityPage* shownPage()
    {
        makeHub();
        auto* page = new kavo::SocialActivityPage(*hub);
        navigator->pushPage(page, QStringLiteral("activity"));
        settle();
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has
        // a result.
        EXPECT_TRUE(until([&] { return gets(activityPath) >= 1; }));
        drain();
        return page;
    }
    // The event's tile, once the hub's events are on the page.
    CirclePressable* tile(const QWidget& page, const char* id)
    {
        const QString name = QStringLiteral("social-activity-") + QString::fromLatin1(id);
        // After a failed wait the function still returns, with null; the id in the message tells
        // which event was missing.
        EXPECT_TRUE(until([&] { return in<CirclePressable>(page, name) != nullptr; })) << id;
        return in<CirclePressable>(page, name);
    }
};

TEST_F(SocialActivityPage, NoEventsShowOnePlaceholderAndACursorAddsLoadMore)
{
    auto* page = shownPage();
    EXPECT_EQ(page->entries(), QStringList{QStringLiteral("social-empty")});
    // No retry button: an empty list is a good answer, unlike the failed start in the last test.
    EXPECT_EQ(in<QWidget>(*page, QStringLiteral("social-empty-retry")), nullptr);
    // No events but a cursor, so older ones may exist: the placeholder stays and "Load more" joins
    // it.
    activity(R"({"events":[],"unread":0,"next":"c1"})");
    runSync(hub->refreshActivity());
    drain();
    EXPECT_EQ(page->entries(), (QStringList{QStringLiteral("social-empty"), QStringLiteral("social-activity-more")}));
}

TEST_F(SocialActivityPage, ACircleEventWithoutPostAndAnyOtherKindAreMarkedReadOnTap)
{
    activity(R"({"events":[{"id":"e1","kind":"reply","circle":1,"read_at":null},
                           {"id":"e2","kind":"space_invite","space_title":"Book club","read_at":null}],"unread":2,"next":null})");
    auto* page = shownPage();
    // e1 belongs to a circle but names no post, so there is nothing to open and the tap just marks
    // it read.
    tile(*page, "e1")->tap();
    ASSERT_TRUE(until([&] { return readMarks.contains(QStringLiteral("/social/activity/e1/read")); }));
    drain();
    // Looked up after the drain, so no tile pointer is carried over the page's update that follows
    // the first mark.
    tile(*page, "e2")->tap();
    ASSERT_TRUE(until([&] { return readMarks.contains(QStringLiteral("/social/activity/e2/read")); }));
    EXPECT_EQ(find<QWidget>(QStringLiteral("circle-detail")), nullptr);
}

TEST_F(SocialActivityPage, TitlesAndKindsReadAsTheTablesSayAndAnUnknownKindAsActivity)
{
    activity(R"({"events":[{"id":"e1","kind":"reply","circle":1,"read_at":null},
                           {"id":"e2","kind":"brand_new_kind","space_title":"<b>Club</b>","read_at":"2025-01-01T00:00:00Z"}],
                 "unread":1,"next":null})");
    auto* page = shownPage();
    QWidget* first = tile(*page, "e1");
    QWidget* second = tile(*page, "e2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // e1 has no space_title and falls back to the circle label. e2 shows its title with the tags
    // as typed.
    EXPECT_EQ(labelText(*first, QStringLiteral("social-activity-title")), QStringLiteral("Circles"));
    EXPECT_EQ(labelText(*second, QStringLiteral("social-activity-title")), QStringLiteral("<b>Club</b>"));
    // The text alone would look the same to the test in a rich text label, which would draw the
    // tags as bold, so the format is checked too.
    EXPECT_EQ(in<QLabel>(*second, QStringLiteral("social-activity-title"))->textFormat(), Qt::PlainText);
    // A kind the table has no line for is no raw name on the screen.
    EXPECT_EQ(labelText(*first, QStringLiteral("social-activity-kind")), QStringLiteral("Replied to you"));
    EXPECT_EQ(labelText(*second, QStringLiteral("social-activity-kind")), QStringLiteral("Activity"));
    // The dot follows read_at: null on e1 gives one, a time on e2 gives none.
    EXPECT_NE(in<QWidget>(*first, QStringLiteral("social-activity-dot")), nullptr);
    EXPECT_EQ(in<QWidget>(*second, QStringLiteral("social-activity-dot")), nullptr);
}

TEST_F(SocialActivityPage, TheDotGoesOnceTheServerConfirmedTheRead)
{
    activity(R"({"events":[{"id":"e1","kind":"reply","read_at":null}],"unread":1,"next":null})");
    auto* page = shownPage();
    ASSERT_TRUE(until([&] { return in<QWidget>(*page, QStringLiteral("social-activity-dot")) != nullptr; }));
    server.route("POST", QStringLiteral("/social/activity/e1/read"), FakeReply::json("{}"));
    // Holds the read, so the state between click and confirmation can be looked at.
    server.hold("POST", QStringLiteral("/social/activity/e1/read"));
    click(*page, QStringLiteral("social-activity-read-e1"));
    ASSERT_TRUE(until([&] { return server.openHeld() == 1; }));
    // The click alone must not remove the dot, since the server could still refuse.
    EXPECT_NE(in<QWidget>(*page, QStringLiteral("social-activity-dot")), nullptr);
    // Changed before the read is let go: the refresh after it would otherwise bring e1 back as
    // unread, and the dot with it.
    activity(R"({"events":[{"id":"e1","kind":"reply","read_at":"2026-01-01T00:00:00Z"}],"unread":0,"next":null})");
    // Lifts the hold for later requests; releaseHeld() then answers the one that is waiting.
    server.unhold("POST", QStringLiteral("/social/activity/e1/read"));
    server.releaseHeld();
    ASSERT_TRUE(until([&] { return in<QWidget>(*page, QStringLiteral("social-activity-dot")) == nullptr; }));
}

TEST_F(SocialActivityPage, ACircleEventWithAPostOpensThePost)
{
    circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    activity(R"({"events":[{"id":"e1","kind":"reply","circle":1,"post_id":"p1","read_at":null}],"unread":1,"next":null})");
    auto* page = shownPage();
    // The same kind of event as e1 in the tap test above, but with a post_id, and that decides:
    // the tap opens the post and marks the event read as well.
    tile(*page, "e1")->tap();
    settle();
    ASSERT_TRUE(until([&] { return find<QWidget>(QStringLiteral("circle-detail")) != nullptr; }));
    ASSERT_TRUE(until([&] { return readMarks.contains(QStringLiteral("/social/activity/e1/read")); }));
}

TEST_F(SocialActivityPage, AFailedStartShowsServiceUnavailableWithRetry)
{
    capabilities(R"({"enabled":false})");
    makeHub();
    // Built by hand, because shownPage() expects a GET for the activity, and a hub that is
    // switched off owes none.
    auto* page = new kavo::SocialActivityPage(*hub);
    navigator->pushPage(page, QStringLiteral("activity"));
    settle();
    ASSERT_TRUE(until([&] { return page->errorText().has_value(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("Service unavailable"));
    // This is what tells a failed start from an empty list: the same placeholder, now with a retry
    // button.
    EXPECT_NE(in<QWidget>(*page, QStringLiteral("social-empty-retry")), nullptr);
}

} // namespace
} // namespace kavo::test
