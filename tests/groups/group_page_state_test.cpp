// The group page's history window: the first window and its earlier flag, reply targets outside the window,
// read-once expiry, the lifecycle, a sign-out, the row key of a sent message, following the newest end,
// an unchanged reload and one that another conversation's message does not cause.
#include "tests/groups/group_page_fixture.h"

#include "conversation/chat_composer.h"
#include "conversation/verad_conversation.h"
#include "session/app_lifecycle.h"

namespace kavo::test {
namespace {

using GroupChatPageState = GroupPageTest;

// The bounds sit on either side of a first window of 80. With exactly 80 stored nothing older
// exists, yet the earlier flag and its row are expected: the page goes by a full window, not by a
// count of what lies beyond it.
TEST_F(GroupChatPageState, TheFirstWindowHasEarlierHistoryOnlyWhenItIsFull)
{
    for (const auto& [count, earlier] : {std::pair{79, false}, std::pair{80, true}}) {
        SCOPED_TRACE(count);
        // Both passes share one store, so the first pass's 79 messages go before the second stores
        // its own 80.
        runSync(localStore->deletions().deleteMessagesForPeer(QStringLiteral("group:g1")));
        if (!groups->slice().find(QStringLiteral("g1"))) listGroup(threeMembers());
        storeMessages(count);
        ConversationPage& shown = open();
        EXPECT_EQ(int(shown.face<GroupConversation>().window().window()->size()), count);
        EXPECT_EQ(shown.history().hasEarlier(), earlier);
        EXPECT_EQ(shown.transcript()->keys().contains(QStringLiteral("group-history-earlier")), earlier);
        // One open reconciles the notifications once. The counter belongs to the fixture and
        // outlives the page, hence the reset to zero before the next pass.
        EXPECT_EQ(reconciled, 1);
        reconciled = 0;
        // Destroys the navigator and the page with their window, so the next open() starts from a
        // fresh page.
        window.reset();
    }
}

TEST_F(GroupChatPageState, AReplyTargetOutsideTheWindowIsLoadedByIdWithIt)
{
    listGroup(threeMembers());
    // Gives m0000 to m0099, one second apart. Index 0 is a's own and is stored as "m0000"; index 1
    // is b's and is stored as "m0001:a". The two reply targets thus cover both forms of stored id.
    storeMessages(100);
    // The newest replies to an own message and to one of b's, both older than the newest 80.
    store(groupMessage(QStringLiteral("r1"), QStringLiteral("b"), 200, QStringLiteral("yes"), QStringLiteral("m0000")));
    store(groupMessage(QStringLiteral("r2"), QStringLiteral("b"), 201, QStringLiteral("no"), QStringLiteral("m0001")));
    ConversationPage& shown = open();
    // Of the 102 stored messages the window holds r2, r1 and the 78 from m0099 down to m0022, so
    // neither target can come from the window itself.
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->size(), 80u);
    ASSERT_EQ(shown.face<GroupConversation>().window().replyTargets().size(), 2u);
    EXPECT_TRUE(shown.face<GroupConversation>().window().replyTargets().contains(QStringLiteral("m0000")));
    EXPECT_TRUE(shown.face<GroupConversation>().window().replyTargets().contains(QStringLiteral("m0001:a")));
    // Each wanted id was asked under both of its stored forms, in one batch.
    const auto byIds = std::find_if(lastQueries.begin(), lastQueries.end(), [](const store::ChatHistoryQuery& q) { return q.ids.has_value(); });
    ASSERT_NE(byIds, lastQueries.end());
    // The list comparison is order-sensitive: targets follow the order of their replies, and the
    // bare id comes before the one with ":a".
    EXPECT_EQ(*byIds->ids, (QStringList{QStringLiteral("m0000"), QStringLiteral("m0000:a"), QStringLiteral("m0001"),
                                        QStringLiteral("m0001:a")}));
}

TEST_F(GroupChatPageState, AReadOnceMessageGoesAtItsDeadlineOrADayAfterItsCreation)
{
    listGroup(threeMembers());
    storeMessages(3);
    // Moves the base time from an hour ago to now, after the three plain messages are stored. The
    // read-once ones are then created 10 and 11 seconds ahead, which makes them the newest two and
    // fixes when their day ends.
    start = clock.now();
    ChatMessage withDeadline = groupMessage(QStringLiteral("once1"), QStringLiteral("b"), 10, {}, std::nullopt, true);
    ChatMessage withoutDeadline = groupMessage(QStringLiteral("once2"), QStringLiteral("b"), 11, {}, std::nullopt, true);
    store(withDeadline);
    store(withoutDeadline);
    // Keyed by the stored id, "once1:a". The other message has no entry, so the fixture answers no
    // deadline for it and its creation time decides.
    deadlines[withDeadline.id] = clock.now().plusMicros(60'000'000);
    ConversationPage& shown = open();
    ASSERT_TRUE(windowIds().contains(withDeadline.id));
    // The last message, once2, is selected and the one before it, once1, is replied to. Each
    // expiry then has its own piece of page state to clear.
    shown.selectMessage(*shown.face<GroupConversation>().window().window()->back());
    shown.startReply(**(shown.face<GroupConversation>().window().window()->end() - 2));
    // The reply target is the group message id, without the ":a" that the stored id and the
    // selection carry.
    ASSERT_EQ(shown.replyTarget(), QStringLiteral("once1"));
    ASSERT_TRUE(shown.selection().contains(withoutDeadline.id));

    // 61 seconds pass the 60-second deadline of once1 but not the day of once2.
    advance(61'000);
    EXPECT_FALSE(windowIds().contains(withDeadline.id));
    EXPECT_TRUE(windowIds().contains(withoutDeadline.id));
    EXPECT_FALSE(shown.replyTarget().has_value());

    // The clock is now at least 86,461 seconds past the base time, beyond the 86,411 at which
    // once2 is a day old.
    clock.advance(std::chrono::hours(24));
    settle();
    EXPECT_FALSE(windowIds().contains(withoutDeadline.id));
    EXPECT_TRUE(shown.selection().isEmpty());
    EXPECT_EQ(windowIds().size(), 3);
}

TEST_F(GroupChatPageState, TheBackgroundCancelsTheExpiryTimerAndTheReturnReloadsAndRearmsIt)
{
    listGroup(threeMembers());
    start = clock.now();
    // It has no recorded deadline, so the timer is armed for a day after its creation.
    store(groupMessage(QStringLiteral("once"), QStringLiteral("b"), 1, {}, std::nullopt, true));
    ConversationPage& shown = open();
    ASSERT_TRUE(shown.face<GroupConversation>().expiry().armed());
    // No message is stored after this count, so the later rise is not caused by new history.
    const int before = queries;
    state_->updateLifecycleState(AppLifecycleState::paused);
    settle();
    EXPECT_FALSE(shown.face<GroupConversation>().expiry().armed());
    EXPECT_FALSE(shown.face<GroupConversation>().expiry().at().has_value());
    state_->updateLifecycleState(AppLifecycleState::resumed);
    settle();
    EXPECT_TRUE(shown.face<GroupConversation>().expiry().armed());
    EXPECT_GT(queries, before);
}

TEST_F(GroupChatPageState, ASignOutEmptiesTheWindowClearsTheComposerAndShowsNothing)
{
    listGroup(threeMembers());
    storeMessages(5);
    ConversationPage& shown = open();
    shown.composer()->field()->setProgramText(QStringLiteral("draft"));
    ASSERT_EQ(shown.face<GroupConversation>().window().window()->size(), 5u);
    state_->session().token.reset();
    state_->session().user.reset();
    // Clearing the token and user directly tells the page nothing; this notification does, and it
    // must name the session slice because notify() defaults to messages.
    notify(StateSlice::session);
    settle();
    EXPECT_TRUE(shown.face<GroupConversation>().window().window()->empty());
    EXPECT_TRUE(shown.composer()->field()->text().isEmpty());
    EXPECT_FALSE(shown.header()->isVisible());
    EXPECT_FALSE(shown.views().frame.body()->isVisible());
}

TEST_F(GroupChatPageState, ASentMessageKeepsItsRowKeyFromPendingToSent)
{
    listGroup(threeMembers());
    storeMessages(2);
    ConversationPage& shown = open();
    shown.composer()->field()->setProgramText(QStringLiteral("hello group"));
    shown.send();
    // Copied before the outbox drains, because the row's record then gets another id. The page
    // must map that new id back to this key, so the transcript keeps the same row.
    const QString pendingKey = shown.rows().back()->id;
    ASSERT_TRUE(pendingKey.startsWith(QLatin1String("pending-")));
    EXPECT_EQ(shown.rows().back()->status, QStringLiteral("sending"));
    waitFor([&] { return outbox->entriesFor(QStringLiteral("group:g1")).empty(); });
    settle();
    const store::MessageRecord sent = shown.rows().back();
    EXPECT_EQ(sent->status, QStringLiteral("sent"));
    EXPECT_FALSE(sent->id.startsWith(QLatin1String("pending-")));
    EXPECT_EQ(shown.face<GroupConversation>().thread().rowIdOf(*sent), pendingKey);
    EXPECT_TRUE(shown.transcript()->keys().contains(pendingKey));
}

TEST_F(GroupChatPageState, NearTheNewestEndANewMessageKeepsTheViewThereFartherTheUnseenCountGrows)
{
    listGroup(threeMembers());
    storeMessages(60);
    ConversationPage& shown = open();
    store(groupMessage(QStringLiteral("new1"), QStringLiteral("b"), 100));
    notify();
    settle();
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->back()->id, QStringLiteral("new1:a"));
    EXPECT_DOUBLE_EQ(shown.transcript()->offset(), 0);
    EXPECT_EQ(shown.face<GroupConversation>().unseen(), 0);

    // Offset 0 is the newest end, so 400 takes the view far enough away for it to stop following.
    shown.transcript()->jumpTo(400);
    settle();
    ASSERT_TRUE(shown.views().follow.away());
    const double offset = shown.transcript()->offset();
    store(groupMessage(QStringLiteral("new2"), QStringLiteral("b"), 101));
    notify();
    settle();
    store(groupMessage(QStringLiteral("new3"), QStringLiteral("b"), 102));
    notify();
    settle();
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->back()->id, QStringLiteral("new3:a"));
    // The offset is measured from the newest end, so it may grow as rows arrive there, but it must
    // not shrink towards them.
    EXPECT_GE(shown.transcript()->offset(), offset);
    EXPECT_EQ(shown.face<GroupConversation>().unseen(), 2);
    EXPECT_TRUE(shown.jumpButton()->isShown());
}

TEST_F(GroupChatPageState, AnUnchangedReloadReadsTheStoreOnceAndBuildsNoRow)
{
    listGroup(threeMembers());
    storeMessages(20);
    auto& shown = open();
    // Saves a message for another conversation. This changes the store-wide history version, the
    // only change signal the fixture gives the page here, while the group's own messages stay the
    // same.
    const auto elsewhere = [&](const QString& id) {
        runSync(localStore->messages().saveMessage(ChatMessage(id, QStringLiteral("peer"), false, QStringLiteral("elsewhere"),
                                                               clock.now(), QStringLiteral("received"), false)));
        notify();
        settle();
    };
    // The reload after the first window reads it once by its range.
    elsewhere(QStringLiteral("x1"));
    const store::MessageWindow window = shown.face<GroupConversation>().window().window();
    const int built = shown.rowsBuilt();
    // Queries count each call, reads only those whose result differs from the window passed in. A
    // query without a read therefore means the known window came back.
    const int readsBefore = reads;
    const int queriesBefore = queries;
    // With no rows built at all, the later equality would prove nothing.
    ASSERT_GT(built, 0);
    // A reload that finds the store's version unchanged asks nothing.
    notify();
    settle();
    EXPECT_EQ(queries, queriesBefore);
    // One after another conversation changed asks and gets the very list back: no row is built.
    elsewhere(QStringLiteral("x2"));
    EXPECT_GT(queries, queriesBefore);
    EXPECT_EQ(reads, readsBefore);
    EXPECT_EQ(shown.face<GroupConversation>().window().window(), window);
    EXPECT_EQ(shown.rowsBuilt(), built);
}

TEST_F(GroupChatPageState, AMessageToAnotherConversationAsksTheStoreNothingAndOneOfTheGroupIsShown)
{
    // The fixture leaves this unset. With a stamp for each conversation the page can tell that the
    // group's history did not change, so the kind of save that cost a query in the previous test
    // costs none here.
    chat->historyStamp = [this](const QString& conversation) { return localStore->historyStamp(conversation); };
    listGroup(threeMembers());
    storeMessages(20);
    auto& shown = open();
    const store::MessageWindow window = shown.face<GroupConversation>().window().window();
    const int queriesBefore = queries;
    const int built = shown.rowsBuilt();
    runSync(localStore->messages().saveMessage(ChatMessage(QStringLiteral("x1"), QStringLiteral("peer"), false,
                                                           QStringLiteral("elsewhere"), clock.now(),
                                                           QStringLiteral("received"), false)));
    notify();
    settle();
    EXPECT_EQ(queries, queriesBefore);
    EXPECT_EQ(shown.face<GroupConversation>().window().window(), window);
    EXPECT_EQ(shown.rowsBuilt(), built);

    // The counterpart: a message of the group itself must still get past the stamp check, cause a
    // query and appear as the newest, under its stored id "m0100:a".
    store(groupMessage(QStringLiteral("m0100"), QStringLiteral("b"), 100));
    notify();
    settle();
    EXPECT_GT(queries, queriesBefore);
    ASSERT_FALSE(shown.face<GroupConversation>().window().window()->empty());
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->back()->id, QStringLiteral("m0100:a"));
}

} // namespace
} // namespace kavo::test
