// The group page's history navigation: earlier and newer pages, a reveal in and around the window, the
// oldest end, back to the newest, and the scroll that pages earlier history in.
#include "tests/groups/group_page_fixture.h"

#include "conversation/chat_transcript_view.h"

namespace kavo::test {
namespace {

using GroupHistoryNavigation = GroupPageTest;

// A page holds 80 messages, and only one with fewer tells the pager that the end is reached.
TEST_F(GroupHistoryNavigation, AnEarlierPageKeepsTheEarlierRowOnlyWhenItIsFull)
{
    // The count comes on top of the 80 that the page opens with. With 80 more, the first earlier
    // page takes them all and the second is empty, so the row goes. With 160 more, the second page
    // is full again and the row stays, although nothing older is stored.
    for (const auto& [count, earlier] : {std::pair{80, false}, std::pair{160, true}}) {
        SCOPED_TRACE(count);
        runSync(localStore->deletions().deleteMessagesForPeer(QStringLiteral("group:g1")));
        if (!groups->slice().find(QStringLiteral("g1"))) listGroup(threeMembers());
        storeMessages(count + 80);
        auto& shown = open();
        ASSERT_TRUE(shown.history().hasEarlier());
        runSync(shown.historyMoves().loadEarlierHistory());
        settle();
        EXPECT_EQ(int(shown.face<GroupConversation>().window().window()->size()), 160);
        EXPECT_TRUE(shown.history().hasEarlier());
        runSync(shown.historyMoves().loadEarlierHistory());
        settle();
        EXPECT_EQ(shown.history().hasEarlier(), earlier);
        EXPECT_EQ(shown.transcript()->keys().contains(QStringLiteral("group-history-earlier")), earlier);
        // Takes the page down with its window, so the next round can empty the store and open a
        // new page; shown must not be used after this.
        window.reset();
    }
}

TEST_F(GroupHistoryNavigation, ANewerPageOfFewerThanEightyReachesTheNewestEnd)
{
    // With 79, 159 messages are stored: the first 80 are shown and the newer page brings 79, fewer
    // than a full one, so the cursor goes. With 80, 161 are stored: the page is full, one message
    // is left beyond it, and the cursor stays.
    for (const auto& [after, detached] : {std::pair{79, false}, std::pair{80, true}}) {
        SCOPED_TRACE(after);
        runSync(localStore->deletions().deleteMessagesForPeer(QStringLiteral("group:g1")));
        if (!groups->slice().find(QStringLiteral("g1"))) listGroup(threeMembers());
        // 80 at the start, `after` more, and 1 that the second page leaves out when it is full.
        storeMessages(80 + after + (detached ? 1 : 0));
        auto& shown = open();
        runSync(shown.historyMoves().loadFirstHistory());
        settle();
        ASSERT_TRUE(shown.history().newerCursor().has_value());
        runSync(shown.historyMoves().loadNewerHistory());
        settle();
        EXPECT_EQ(shown.history().newerCursor().has_value(), detached);
        // The message that was the newest before the page stays highlighted for 2 seconds.
        EXPECT_EQ(shown.historyMoves().highlighted(), QStringLiteral("m0079:a"));
        advance(2100);
        EXPECT_FALSE(shown.historyMoves().highlighted().has_value());
        window.reset();
    }
}

// All 60 messages fit into the first window of 80, so the target is already loaded.
TEST_F(GroupHistoryNavigation, ARevealInTheWindowLoadsNothingHighlightsAndScrolls)
{
    listGroup(threeMembers());
    storeMessages(60);
    auto& shown = open();
    const std::uint64_t generation = shown.history().generation();
    // Only queries made after this point are looked at. One that asks for ids would mean that the
    // target was fetched from the store.
    const int before = int(lastQueries.size());
    runSync(shown.historyMoves().revealChatMessage(QStringLiteral("m0002:a")));
    settle();
    for (std::size_t i = std::size_t(before); i < lastQueries.size(); ++i) EXPECT_FALSE(lastQueries[i].ids.has_value());
    // An unchanged generation shows that the window was not replaced.
    EXPECT_EQ(shown.history().generation(), generation);
    EXPECT_EQ(shown.historyMoves().highlighted(), QStringLiteral("m0002:a"));
    // Offset 0 is the newest end, so a larger one means the view moved towards the older target.
    EXPECT_GT(shown.transcript()->offset(), 0);
    // The two steps close in on the 2 seconds from both sides: still highlighted after 1900
    // milliseconds, gone after 2100.
    advance(1900);
    EXPECT_TRUE(shown.historyMoves().highlighted().has_value());
    advance(200);
    EXPECT_FALSE(shown.historyMoves().highlighted().has_value());
}

TEST_F(GroupHistoryNavigation, ATargetThatIsGoneOrElsewhereIsUnavailable)
{
    listGroup(threeMembers());
    storeMessages(200);
    ChatMessage recalled = groupMessage(QStringLiteral("gone"), QStringLiteral("b"), -10);
    recalled.status = QStringLiteral("recalled");
    store(recalled);
    runSync(localStore->messages().saveMessage(
        ChatMessage(QStringLiteral("other"), QStringLiteral("peer"), false, QStringLiteral("x"), start, QStringLiteral("received"), false)));
    auto& shown = open();
    const QStringList before = windowIds();
    // Three ways to be unavailable: recalled in this group, stored but in another chat, and not
    // stored at all.
    for (const QString& id : {QStringLiteral("gone:a"), QStringLiteral("other"), QStringLiteral("never-stored")}) {
        SCOPED_TRACE(id.toStdString());
        // Notices add up over the rounds, so each round counts from where it starts.
        const qsizetype notices = shown.face<GroupConversation>().notices().size();
        runSync(shown.historyMoves().revealChatMessage(id));
        settle();
        ASSERT_EQ(shown.face<GroupConversation>().notices().size(), notices + 1);
        EXPECT_EQ(shown.face<GroupConversation>().notices().back(), QStringLiteral("This message is no longer available."));
        EXPECT_EQ(windowIds(), before);
    }
}

TEST_F(GroupHistoryNavigation, ARevealWhilePagingDoesNothingUnlessTheTargetIsInTheWindow)
{
    listGroup(threeMembers());
    storeMessages(300);
    auto& shown = open();
    // Nothing else loads when the page starts.
    waitFor([&] {
        VeradFrames::pump();
        return !shown.face<GroupConversation>().loadInFlight() && VeradFrames::pending() == 0;
    });
    // The earlier page waits for the store until the gate opens, however fast the store answers.
    Gate store;
    holdQueries = &store;
    QCoro::Task<void> paging = shown.historyMoves().loadEarlierHistory();
    // A QCoro task runs at once up to its first suspension, so the pager is already busy here
    // although nothing has awaited the task.
    ASSERT_TRUE(shown.history().busy(HistoryPager::Move::earlier));
    // The window holds m0220 to m0299, so m0005 would need a load of its own and is passed over
    // while the earlier page is on its way. m0290 lies in the window and needs none.
    runSync(shown.historyMoves().revealChatMessage(QStringLiteral("m0005:a")));
    EXPECT_FALSE(shown.historyMoves().highlighted().has_value());
    runSync(shown.historyMoves().revealChatMessage(QStringLiteral("m0290:a")));
    EXPECT_EQ(shown.historyMoves().highlighted(), QStringLiteral("m0290:a"));
    // Cleared before the gate opens, so that later queries do not wait on it.
    holdQueries = nullptr;
    store.open();
    runSync(std::move(paging));
    settle();
    // Outside the window and nothing paging: the window opens around it.
    runSync(shown.historyMoves().revealChatMessage(QStringLiteral("m0005:a")));
    settle();
    EXPECT_TRUE(windowIds().contains(QStringLiteral("m0005:a")));
    EXPECT_EQ(shown.historyMoves().highlighted(), QStringLiteral("m0005:a"));
    // The window now lies around an old message, apart from the newest end, so there is newer
    // history to page in.
    EXPECT_TRUE(shown.history().newerCursor().has_value());
}

TEST_F(GroupHistoryNavigation, TheStartShowsTheOldestAtTheOldestEnd)
{
    // With 50 messages the whole history fits and nothing newer is left; with 120 the window shows
    // the oldest 80 and 40 remain.
    for (const auto& [count, newer] : {std::pair{50, false}, std::pair{120, true}}) {
        SCOPED_TRACE(count);
        runSync(localStore->deletions().deleteMessagesForPeer(QStringLiteral("group:g1")));
        if (!groups->slice().find(QStringLiteral("g1"))) listGroup(threeMembers());
        storeMessages(count);
        auto& shown = open();
        runSync(shown.historyMoves().loadFirstHistory());
        settle();
        EXPECT_EQ(int(shown.face<GroupConversation>().window().window()->size()), std::min(count, 80));
        EXPECT_EQ(shown.face<GroupConversation>().window().window()->front()->id, QStringLiteral("m0000"));
        // False even when the 80 shown make a full page, since loading from the start leaves
        // nothing before it.
        EXPECT_FALSE(shown.history().hasEarlier());
        EXPECT_FALSE(shown.transcript()->keys().contains(QStringLiteral("group-history-earlier")));
        EXPECT_EQ(shown.history().newerCursor().has_value(), newer);
        EXPECT_EQ(shown.views().frame.newerButton()->isVisibleTo(&shown), newer);
        // At the oldest end, as far as the rows measured so far reach.
        EXPECT_NEAR(shown.transcript()->offset(), shown.transcript()->maxExtent(), 64);
        window.reset();
    }
}

TEST_F(GroupHistoryNavigation, NearTheOldestEndScrollingLoadsEarlierNearTheNewestNever)
{
    listGroup(threeMembers());
    storeMessages(300);
    // A fixed size keeps an offset of 50 well away from the oldest end of 80 rows.
    auto& shown = open({480, 720});
    ASSERT_EQ(shown.face<GroupConversation>().window().window()->size(), 80u);
    shown.transcript()->jumpTo(50);
    settle();
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->size(), 80u);
    // The largest offset is the oldest end. The window grows by one page, from 80 to 160, and no
    // further, although 140 more messages are stored.
    shown.transcript()->jumpTo(shown.transcript()->maxExtent());
    settle();
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->size(), 160u);
}

TEST_F(GroupHistoryNavigation, TheJumpOnADetachedWindowReloadsTheNewest)
{
    listGroup(threeMembers());
    storeMessages(300);
    auto& shown = open();
    runSync(shown.historyMoves().loadFirstHistory());
    settle();
    ASSERT_TRUE(shown.history().newerCursor().has_value());
    // The window shows m0000 to m0079 of 300, so scrolling alone cannot reach the newest message
    // and the jump has to load it.
    shown.jumpButton()->click();
    settle();
    EXPECT_FALSE(shown.history().newerCursor().has_value());
    // Still 80, so the newest page replaced the old window and was not added to it.
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->size(), 80u);
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->back()->id, QStringLiteral("m0299:a"));
    EXPECT_DOUBLE_EQ(shown.transcript()->offset(), 0);
}

} // namespace
} // namespace kavo::test
