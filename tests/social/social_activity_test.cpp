// The hub's activity half against the fake server: refresh cycles, counts, read marks, invitation
// noticing, the clearing of notifications and circle read batches.
#include "tests/social/social_fixture.h"
#include "verad/kavo_feedback.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Builds the answer by joining text, so events must be a whole JSON array and extra must begin
// with its own comma. With "[]", 3 and ,"next":"c1" the result is
// {"events":[],"unread":3,"next":"c1"}.
QByteArray eventsAnswer(const QByteArray& events, int unread, const QByteArray& extra = {})
{
    return R"({"events":)" + events + R"(,"unread":)" + QByteArray::number(unread) + extra + "}";
}

// Starts a hub against the fake server, changes the server's activity answer between calls and
// checks the hub's counts, the requests sent, the ids cleared on the native channel and the
// haptics played.
class SocialActivity : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // Replaces the device's haptics with a counter for the medium impact alone. It is in place
        // before a test starts its hub, so nothing from the first pass is missed.
        state->devices().haptics = std::make_shared<Haptics>([this](KavoHaptic haptic) {
            if (haptic == KavoHaptic::mediumImpact) ++invites;
        });
    }
    // Every read mark is taken. (A later exact route for the method would replace this one.)
    void answerReadMarks()
    {
        server.routePrefix("POST", QStringLiteral("/social/activity/"), [](const FakeRequest&) { return FakeReply::json("{}"); });
    }
    // Lists the path of every POST, not just of read marks, so a comparison with the whole list
    // also shows that nothing else was posted.
    [[nodiscard]] QStringList readMarks() const
    {
        QStringList paths;
        for (const FakeRequest& request : server.requests())
            if (request.method == "POST") paths << request.path;
        return paths;
    }
    // The first page is asked for without a query and left out here. What remains are the cursors
    // of the older pages, in the order they were requested.
    [[nodiscard]] QStringList cursorsAsked() const
    {
        QStringList cursors;
        for (const FakeRequest& request : server.requests())
            if (request.path == activityPath && !request.query.isEmpty())
                cursors << QUrlQuery(request.query).queryItemValue(QStringLiteral("before"));
        return cursors;
    }

    int invites = 0;
};

TEST_F(SocialActivity, TwoConcurrentRefreshesSendOneRequestAndThenExactlyOneMore)
{
    kavo::SocialController& h = startedHub();
    // Held after the start, so the hub's own first request is already answered and counted.
    server.hold("GET", activityPath);
    auto first = startTask(h.refreshActivity());
    auto second = startTask(h.refreshActivity());
    // One request is open although two refreshes were started: the second waits for the running
    // cycle.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    server.unhold("GET", activityPath);
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    // One from the start, one for the first refresh and one more, because the second was asked for
    // while that one ran and its answer could already be stale.
    EXPECT_EQ(gets(activityPath), 3);

    server.hold("GET", activityPath);
    auto plain = startTask(h.refreshActivity());
    auto older = startTask(h.refreshActivity(true));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    server.unhold("GET", activityPath);
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return plain->done && older->done; }));
    // Just one more than before: a call with true that meets a running refresh does not ask for
    // another round.
    EXPECT_EQ(gets(activityPath), 4);
}

TEST_F(SocialActivity, ByKindCountsAreKeptOnlyWhenTheyAddUp)
{
    struct Case {
        QByteArray byKind;
        int unread;
        bool kept;
    };
    // The total has to match and both kinds have to be whole numbers of zero or more. 2+1 is not
    // 4; -1+4 and 1.5+1.5 do make 3 but are no counts; a missing kind or a list is refused too.
    const std::vector<Case> cases{
        {R"({"channel":2,"community":1})", 4, false},
        {R"({"channel":2,"community":1})", 3, true},
        {R"({"channel":-1,"community":4})", 3, false},
        {R"({"channel":1.5,"community":1.5})", 3, false},
        {R"({"channel":3})", 3, false},
        {R"([3,0])", 3, false},
    };
    kavo::SocialController& h = startedHub();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byKind.toStdString() + " with " + std::to_string(c.unread));
        activity(eventsAnswer("[]", c.unread, R"(,"unread_by_kind":)" + c.byKind));
        runSync(h.refreshActivity());
        // The total stands on its own and is taken over even where the counts by kind are dropped.
        EXPECT_EQ(h.unread(), c.unread);
        EXPECT_EQ(h.unreadByKind().has_value(), c.kept);
    }
    // The last case left no counts by kind, and the question is answered with 0, not with a
    // failure.
    EXPECT_EQ(h.unreadFor(QStringLiteral("channel")), 0);
    activity(eventsAnswer("[]", 3, R"(,"unread_by_kind":{"channel":2,"community":1})"));
    runSync(h.refreshActivity());
    EXPECT_EQ(h.unreadFor(QStringLiteral("channel")), 2);
    // Counts are there now, and a kind they do not hold still gives 0.
    EXPECT_EQ(h.unreadFor(QStringLiteral("other")), 0);
}

TEST_F(SocialActivity, AnIdleRefreshAnnouncesNothing)
{
    activity(eventsAnswer(R"([{"id":"e1","kind":"reply","read_at":null}])", 1, R"(,"next":7)"));
    kavo::SocialController& h = startedHub();
    // The server sent the cursor as the number 7; the hub keeps it as text.
    EXPECT_EQ(h.nextCursor(), std::optional<QString>(QStringLiteral("7")));
    const int before = notifications;
    runSync(h.refreshActivity());
    // The same answer again changes nothing, so listeners are not woken by a refresh that found no
    // news.
    EXPECT_EQ(notifications, before);
}

TEST_F(SocialActivity, ReadingAnEventNotListedStillAcknowledgesAndRefreshes)
{
    answerReadMarks();
    activity(eventsAnswer(R"([{"id":"e1","kind":"reply","space_kind":"channel"}])", 1,
                          R"(,"unread_by_kind":{"channel":1,"community":0})"));
    kavo::SocialController& h = startedHub();
    runSync(h.readEvent(QStringLiteral("elsewhere")));
    EXPECT_EQ(readMarks(), QStringList{QStringLiteral("/social/activity/elsewhere/read")});
    EXPECT_EQ(gets(activityPath), 2);
    // The hub cannot know whether an unlisted event was unread, so it takes nothing off and leaves
    // the count to the refresh.
    EXPECT_EQ(h.unread(), 1);
    EXPECT_EQ(h.unreadFor(QStringLiteral("channel")), 1);
}

TEST_F(SocialActivity, AcknowledgingCountsDownTheEventsKind)
{
    answerReadMarks();
    struct Case {
        const char* spaceKind;
        QByteArray byKind;
        std::optional<std::int64_t> channelAfter; // none: the by-kind counts are dropped
    };
    // The event's space_kind decides. channel goes from 1 to 0. community is already 0 and stays
    // there instead of turning negative, with channel untouched. An unknown kind cannot be taken
    // off either count, so both are dropped.
    const std::vector<Case> cases{
        {"channel", R"({"channel":1,"community":0})", 0},
        {"community", R"({"channel":1,"community":0})", 1},
        {"elsewhere", R"({"channel":1,"community":0})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spaceKind);
        const QByteArray events = R"([{"id":"e1","kind":"reply","space_kind":")" + QByteArray(c.spaceKind) + R"("}])";
        activity(eventsAnswer(events, 1, R"(,"unread_by_kind":)" + c.byKind));
        kavo::SocialController& h = startedHub();
        // The refresh after the read answers what the server has now.
        server.hold("GET", activityPath);
        // The refresh behind the read is held, so the checks below see what the hub worked out
        // itself and not the server's next answer.
        auto reading = startTask(h.readEvent(QStringLiteral("e1")));
        ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
        EXPECT_EQ(h.unread(), 0);
        // The event came without read_at, which counts as unread. The hub fills it in locally.
        EXPECT_FALSE(jsonMember(h.events().front(), "read_at")->is_null());
        if (c.channelAfter) {
            ASSERT_TRUE(h.unreadByKind());
            EXPECT_EQ(h.unreadFor(QStringLiteral("channel")), *c.channelAfter);
            EXPECT_EQ(h.unreadFor(QStringLiteral("community")), 0);
        } else {
            EXPECT_FALSE(h.unreadByKind());
        }
        server.unhold("GET", activityPath);
        server.releaseHeld();
        ASSERT_TRUE(pumpUntil([&] { return reading->done; }));
    }
}

TEST_F(SocialActivity, AnEventRecordedReadLocallyCountsDownAndClearsItsNotificationWithoutACall)
{
    activity(eventsAnswer(R"([{"id":"e1","kind":"reply","space_kind":"channel"}])", 1,
                          R"(,"unread_by_kind":{"channel":1,"community":0})"));
    kavo::SocialController& h = startedHub();
    // Forgets what the start cleared, so the list below holds this call's id alone.
    channel->cleared.clear();
    runSync(h.recordEventRead(QStringLiteral("e1")));
    // No POST goes out: the event is only recorded as read here, for a caller that needs no
    // request from the hub.
    EXPECT_TRUE(readMarks().isEmpty());
    EXPECT_EQ(h.unread(), 0);
    EXPECT_EQ(h.unreadFor(QStringLiteral("channel")), 0);
    EXPECT_EQ(channel->cleared, QStringList{QStringLiteral("e1")});
}

TEST_F(SocialActivity, AFailedAcknowledgementLeavesTheEventUnreadAndCanBeRetried)
{
    activity(eventsAnswer(R"([{"id":"e1","kind":"reply"}])", 1));
    kavo::SocialController& h = startedHub();
    server.route("POST", QStringLiteral("/social/activity/e1/read"), FakeReply::json(R"({"detail":"later"})", 503));
    // The server's refusal reaches the caller with its detail text, and the count is left as it
    // was.
    EXPECT_EQ(failureOf(h.readEvent(QStringLiteral("e1"))), "ApiException: later");
    EXPECT_EQ(h.unread(), 1);
    server.route("POST", QStringLiteral("/social/activity/e1/read"), FakeReply::json("{}"));
    runSync(h.readEvent(QStringLiteral("e1")));
    // The failed try and the second one: a failure must not leave the event marked as under way,
    // or the retry would send nothing.
    EXPECT_EQ(posts(QStringLiteral("/social/activity/e1/read")), 2);
}

TEST_F(SocialActivity, EventIdsReachTheServerAsOnePathSegment)
{
    answerReadMarks();
    kavo::SocialController& h = startedHub();
    runSync(h.readEvent(QStringLiteral("a/b?c")));
    // The slash and the question mark are escaped. Unescaped, they would split the id into two
    // segments and cut the rest off as a query.
    EXPECT_EQ(readMarks(), QStringList{QStringLiteral("/social/activity/a%2Fb%3Fc/read")});
    // Escaping does not help here: dots stay as they are and would be read as steps in the path,
    // and an empty id leaves a segment with nothing in it. They are refused before a request is
    // made.
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral(".")})
        EXPECT_EQ(failureOf(h.readEvent(id)).substr(0, 15), "ArgumentError: ") << id.toStdString();
    EXPECT_EQ(readMarks().size(), 1);
}

TEST_F(SocialActivity, TheFirstPassRecordsInvitationsAndALaterNewOnePlaysTheHapticOnce)
{
    activity(eventsAnswer(R"([{"id":"g1","kind":"game_invite"}])", 1));
    kavo::SocialController& h = startedHub();
    EXPECT_EQ(invites, 0);
    // g2 and g3 are new and unread, g1 is known from the start and 4 is no text id. Two new
    // invitations in one pass still play a single haptic.
    activity(eventsAnswer(R"([{"id":"g2","kind":"game_invite"},{"id":"g3","kind":"game_invite","read_at":null},)"
                          R"({"id":"g1","kind":"game_invite"},{"id":4,"kind":"game_invite"}])", 4));
    runSync(h.refreshActivity());
    EXPECT_EQ(invites, 1);
    runSync(h.refreshActivity());
    EXPECT_EQ(invites, 1);

    activity(eventsAnswer(R"([{"id":"g5","kind":"game_invite"}])", 1));
    // g5 is new, but it comes from a refresh called with true, which plays nothing.
    runSync(h.refreshActivity(true));
    EXPECT_EQ(invites, 1);
    state->resources().conserveEnergy = true;
    // g6 is new and unread, so the energy setting is what keeps this pass silent; g7 is read
    // already.
    activity(eventsAnswer(R"([{"id":"g6","kind":"game_invite"},{"id":"g7","kind":"game_invite","read_at":"x"}])", 1));
    runSync(h.refreshActivity());
    EXPECT_EQ(invites, 1);

    // After a lock the first pass records again.
    state->resources().conserveEnergy = false;
    setLocked(true);
    activity(eventsAnswer(R"([{"id":"g8","kind":"game_invite"}])", 1));
    setLocked(false);
    // The last answer had two events, so a size of one means that the answer with g8 has arrived.
    ASSERT_TRUE(pumpUntil([&] { return h.events().size() == 1; }));
    EXPECT_EQ(invites, 1);
}

TEST_F(SocialActivity, The121stClearedNotificationDropsTheOldestId)
{
    QByteArray events = "[";
    // Ids r0 to r120, all read, so one more than the hub remembers as cleared.
    for (int i = 0; i < 121; ++i) events += QByteArray(i ? "," : "") + R"({"id":"r)" + QByteArray::number(i) + R"(","read_at":"t"})";
    events += "]";
    activity(eventsAnswer(events, 0));
    kavo::SocialController& h = startedHub();
    ASSERT_TRUE(pumpUntil([&] { return channel->cleared.size() == 121; }));
    channel->cleared.clear();
    // r1 is still remembered and is skipped. r0 was the oldest and fell out, so it is cleared
    // again. u is unread, and its notification must stay.
    activity(eventsAnswer(R"([{"id":"r1","read_at":"t"},{"id":"r0","read_at":"t"},{"id":"u","read_at":null}])", 1));
    runSync(h.refreshActivity());
    ASSERT_TRUE(pumpUntil([&] { return !channel->cleared.isEmpty(); }));
    EXPECT_EQ(channel->cleared, QStringList{QStringLiteral("r0")});
}

TEST_F(SocialActivity, WithoutANativeChannelEachPassEndsQuietlyAfterItsFirstId)
{
    answerReadMarks();
    // The fake still notes each id it is asked to clear, so the list shows the attempts made
    // without a channel.
    channel->missing = true;
    activity(eventsAnswer(R"([{"id":"r1","read_at":"t"},{"id":"r2","read_at":"t"}])", 0,
                          R"(,"module_clear_events":["m1",5,"m2"])"));
    kavo::SocialController& h = startedHub();
    ASSERT_TRUE(pumpUntil([&] { return channel->cleared.size() == 2; }));
    // Events and module_clear_events are separate passes. Each stops at its first failed id, so r2
    // and m2 are not tried.
    EXPECT_EQ(channel->cleared, (QStringList{QStringLiteral("r1"), QStringLiteral("m1")}));
    // Its own pass, then the two passes of the refresh after it.
    runSync(h.readEvent(QStringLiteral("r2")));
    // r1 and m1 come up again, so an id whose clearing failed is not remembered as cleared.
    EXPECT_EQ(channel->cleared, (QStringList{QStringLiteral("r1"), QStringLiteral("m1"), QStringLiteral("r2"),
                                             QStringLiteral("r1"), QStringLiteral("m1")}));
}

TEST_F(SocialActivity, ReadBatchesPageBackOnlyWhileUnreadEventsAreMissingAndNeverReuseACursor)
{
    answerReadMarks();
    // Events without read_at, so they count as unread and qualify for the batch.
    const auto event = [](const char* id, const char* post) -> QByteArray {
        return R"({"id":")" + QByteArray(id) + R"(","circle":1,"post_id":")" + post + R"("})";
    };
    activity(eventsAnswer("[" + event("a1", "p") + "," + event("a2", "q") + "]", 9, R"(,"next":"c1")"));
    kavo::SocialController& h = startedHub();
    // Set after the start: the hub already holds a1, a2 and the cursor c1, and these answers serve
    // the older pages and the final refresh.
    activity([&](const FakeRequest& request) {
        const QString before = QUrlQuery(request.query).queryItemValue(QStringLiteral("before"));
        if (before == u"c1") return FakeReply::json(eventsAnswer("[" + event("b1", "p") + "," + event("b2", "p") + "]", 9, R"(,"next":"c2")"));
        // Points back to c1, which was used already. Following it would go round for ever, as the
        // unread total of 9 is never reached.
        if (before == u"c2") return FakeReply::json(eventsAnswer("[" + event("c1", "p") + R"(,{"id":"x","post_id":"p"}])", 9, R"(,"next":"c1")"));
        return FakeReply::json(eventsAnswer("[]", 0));
    });
    const int before = notifications;
    runSync(h.readCircleEvents([] { return true; }, QStringLiteral("p")));
    EXPECT_EQ(cursorsAsked(), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    // A group's marks go out together: the order they arrive in is the network's.
    QStringList marks = readMarks();
    marks.sort();
    // a2 belongs to post q and x has no circle, so neither is marked. The other four come from the
    // first list and both older pages.
    EXPECT_EQ(marks, (QStringList{QStringLiteral("/social/activity/a1/read"), QStringLiteral("/social/activity/b1/read"),
                                        QStringLiteral("/social/activity/b2/read"), QStringLiteral("/social/activity/c1/read")}));
    // One for the batch, one for the refresh after it.
    EXPECT_EQ(notifications, before + 2);
}

TEST_F(SocialActivity, LeavingThePageBetweenTwoGroupsStopsTheBatchAfterTheRunningGroup)
{
    QByteArray events = "[";
    for (int i = 0; i < 6; ++i) events += QByteArray(i ? "," : "") + R"({"id":"e)" + QByteArray::number(i) + R"(","circle":1})";
    events += "]";
    activity(eventsAnswer(events, 6));
    kavo::SocialController& h = startedHub();
    bool onPage = true;
    for (int i = 0; i < 6; ++i) server.route("POST", QStringLiteral("/social/activity/e%1/read").arg(i), FakeReply::json("{}"));
    // Marks go out in groups of four, so e3 is the last of the first group. Holding it keeps that
    // group open while e4 and e5 still wait.
    server.hold("POST", QStringLiteral("/social/activity/e3/read"));
    auto batch = startTask(h.readCircleEvents([&onPage] { return onPage; }));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    // Changed while the group is running. The check comes between groups, so the marks already
    // sent are finished and not cut off.
    onPage = false;
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return batch->done; }));
    // Leaving the page is a normal end of the batch, not an error for the caller.
    EXPECT_EQ(batch->failure, "no failure");
    // e0 to e3 were posted; e4 and e5 never went out.
    EXPECT_EQ(readMarks().size(), 4);
}

} // namespace
} // namespace kavo::test
