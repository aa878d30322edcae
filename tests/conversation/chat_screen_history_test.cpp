// The conversation page's window operations (earlier and newer pages, the beginning, the newest end, one
// message brought into view) and its read-once messages: hidden on time, deleted for good, retried after a
// failed deletion, and never counting down while the user cannot see them.
#include "base/async.h"
#include "conversation/chat_inline_notice.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/verad_conversation.h"
#include "session/app_lifecycle.h"
#include "tests/conversation/chat_screen_fixture.h"

#include <QAbstractButton>

namespace kavo::test {
namespace {

// Drives the conversation page through its window moves and its read-once expiry, and checks the
// outcome on the page, in the fake history and in the recorded read calls. A test fills the store
// first, opens the page, then starts a move or advances the fake clock and settles before it
// looks. The numbers rest on pages of 80: a full page means more may follow, a shorter one means
// that end is reached. Message ids are zero-padded as in storeMessages(), so id(7) is "m007" and
// names the eighth stored message.
QString id(int n) { return QStringLiteral("m%1").arg(n, 3, 10, QLatin1Char('0')); }

// Looks at the rows the page shows, from which expired read-once messages are already left out;
// the window's stored() list is checked separately where its bounds matter.
bool visibleHolds(const ConversationPage& screen, const QString& messageId)
{
    return std::any_of(screen.rows().begin(), screen.rows().end(),
                       [&](const store::MessageRecord& message) { return message->id == messageId; });
}

// Asks the fake store and not the page, so that a message merely hidden can be told from one
// deleted.
bool storedHolds(const FakeHistory& history, const QString& messageId)
{
    return std::any_of(history.stored.begin(), history.stored.end(),
                       [&](const store::MessageRecord& message) { return message->id == messageId; });
}

class ChatHistoryOps : public ChatScreenTest {
protected:
    // Starts the operation and settles for a fixed number of rounds. An operation held at a
    // LoadGate is therefore still suspended when this returns.
    void run(QCoro::Task<void> task)
    {
        fireAndForget(std::move(task), "the test's window operation");
        settle();
    }

    // The page after its first reload and one more, so that the window's own query has been answered.
    ConversationPage& openSettled(QSize size = {480, 720})
    {
        ConversationPage& chat = open(size);
        chat.requestLoad();
        settle();
        return chat;
    }

    // The cast gives null for a missing row or one of another type, so false means "no highlighted
    // anchor here" and does not prove that the row is built.
    bool rowHighlighted(ConversationPage& chat, const QString& key)
    {
        auto* anchor = dynamic_cast<ChatHistoryAnchor*>(chat.transcript()->rowWidget(key));
        return anchor && anchor->isHighlighted();
    }
};

// With 160 messages the window opens on m080 to m159 and the earlier page brings 80, so the
// control stays although m000 is already loaded. With 159 it opens on m079 to m158, the page
// brings 79, and the short count removes the control.
TEST_F(ChatHistoryOps, AnEarlierPageOfEightyKeepsTheControlSeventyNineRemovesItAndTheNextReloadReadsNothing)
{
    for (const int page : {80, 79}) {
        SCOPED_TRACE(page);
        // The old page goes before its history is replaced. The services keep a pointer to the
        // history member, so assigning in place gives the next page the fresh store, with its
        // counters back at zero.
        window.reset();
        history = FakeHistory();
        storeMessages(80 + page);
        ConversationPage& chat = openSettled();
        ASSERT_TRUE(chat.history().hasEarlier());
        // Taken after the page has settled, so the opening reads are not counted against the move.
        const int readsBefore = history.reads;
        run(chat.historyMoves().loadEarlierHistory());
        EXPECT_EQ(int(chat.face<DirectConversation>().window().stored()->size()), 80 + page);
        EXPECT_EQ(chat.face<DirectConversation>().window().stored()->front()->id, id(0));
        EXPECT_EQ(chat.history().hasEarlier(), page == 80);
        // The transcript's keys run from newest to oldest, which puts the control for earlier
        // messages last.
        EXPECT_EQ(chat.transcript()->keys().back() == QStringLiteral("chat-history-earlier"), page == 80);
        // The adoption counted below needs both parts handed out at the current version and their
        // join equal to the merged list. Only then does the next reload find its window known and
        // skip the read.
        EXPECT_FALSE(chat.history().busy(HistoryPager::Move::earlier));
        // Only the page was read: the reload after it got the merged window back as it was.
        EXPECT_EQ(history.adopted, 1);
        EXPECT_EQ(history.reads, readsBefore + 1);
        chat.requestLoad();
        settle();
        EXPECT_EQ(history.reads, readsBefore + 1);
    }
}

// After the reveal the window ends at m180. Of 260 messages m181 to m259 remain, which is 79 and
// attaches the window; of 261 one more remains, and the full page of 80 keeps the newer cursor
// although nothing lies beyond it.
TEST_F(ChatHistoryOps, ANewerPageOfSeventyNineAttachesTheWindowAndOneOfEightyKeepsItDetached)
{
    for (const int total : {260, 261}) {
        SCOPED_TRACE(total);
        window.reset();
        history = FakeHistory();
        storeMessages(total);
        ConversationPage& chat = openSettled();
        // Around m100: it and 79 before it, and the 80 after it.
        run(chat.historyMoves().revealChatMessage(id(100)));
        // m100 lies outside the opening window of the newest 80, so the reveal has to load around
        // it: m021 to m100 is 80 rows, and m101 to m180 another 80.
        ASSERT_TRUE(chat.history().newerCursor().has_value());
        EXPECT_EQ(chat.face<DirectConversation>().window().stored()->front()->id, id(21));
        EXPECT_EQ(chat.face<DirectConversation>().window().stored()->back()->id, id(180));
        EXPECT_TRUE(chat.history().hasEarlier());
        EXPECT_TRUE(chat.findChild<QWidget*>(QStringLiteral("chat-history-newer"))->isVisibleTo(&chat));
        EXPECT_TRUE(chat.jumpButton()->isShown());

        run(chat.historyMoves().loadNewerHistory());
        const bool attached = total == 260;
        EXPECT_EQ(!chat.history().newerCursor().has_value(), attached);
        // The last id is m259 for 260 messages and m260 for 261.
        EXPECT_EQ(chat.face<DirectConversation>().window().stored()->back()->id, id(std::min(total - 1, 260)));
        EXPECT_EQ(chat.findChild<QWidget*>(QStringLiteral("chat-history-newer"))->isVisibleTo(&chat), !attached);
        // The reading position stays on the message that was the newest before the page.
        EXPECT_EQ(chat.historyMoves().highlighted(), std::optional<QString>(id(180)));
        EXPECT_TRUE(chat.transcript()->isBuilt(id(180)));
        EXPECT_FALSE(chat.history().busy(HistoryPager::Move::newer));
        EXPECT_FALSE(chat.history().busy(HistoryPager::Move::around));
    }
}

TEST_F(ChatHistoryOps, RevealingAVisibleMessageLoadsNothingAndHighlightsItForTwoSeconds)
{
    storeMessages(20);
    ConversationPage& chat = openSettled();
    const int readsBefore = history.reads;
    // Holding the window keeps its list alive, so the comparison after the reveal is one of
    // identity: the page must still have the very same list, not an equal copy.
    const store::MessageWindow before = chat.face<DirectConversation>().window().stored();
    run(chat.historyMoves().revealChatMessage(id(10)));
    EXPECT_EQ(history.reads, readsBefore);
    EXPECT_EQ(chat.face<DirectConversation>().window().stored(), before);
    EXPECT_EQ(chat.historyMoves().highlighted(), std::optional<QString>(id(10)));
    EXPECT_TRUE(rowHighlighted(chat, id(10)));
    EXPECT_FALSE(rowHighlighted(chat, id(11)));
    // One millisecond short of two seconds the highlight must still stand; the next millisecond
    // ends it.
    advance(1999);
    settle();
    EXPECT_TRUE(rowHighlighted(chat, id(10)));
    advance(1);
    settle();
    EXPECT_FALSE(chat.historyMoves().highlighted().has_value());
    EXPECT_FALSE(rowHighlighted(chat, id(10)));
}

// Only 51 messages, m000 to m050, exist up to the target. That side comes back short of 80, so the
// window starts at m000 with no earlier page, while the newer side is full and leaves a cursor.
TEST_F(ChatHistoryOps, RevealingAnOldMessageDetachesTheWindowAndTheJumpReturnsToTheNewestEnd)
{
    storeMessages(400);
    ConversationPage& chat = openSettled();
    run(chat.historyMoves().revealChatMessage(id(50)));
    ASSERT_TRUE(chat.history().newerCursor().has_value());
    EXPECT_TRUE(chat.transcript()->isBuilt(id(50)));
    EXPECT_TRUE(chat.jumpButton()->isShown());
    EXPECT_EQ(chat.face<DirectConversation>().window().stored()->front()->id, id(0));
    EXPECT_FALSE(chat.history().hasEarlier());

    chat.jumpButton()->click();
    settle();
    EXPECT_FALSE(chat.history().newerCursor().has_value());
    EXPECT_FALSE(chat.history().busy(HistoryPager::Move::latest));
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(chat.face<DirectConversation>().window().stored()->empty()) << "the jump left the window empty";
    EXPECT_EQ(chat.face<DirectConversation>().window().stored()->back()->id, id(399));
    // The jump replaces the detached window instead of extending it: m320 to m399, the newest 80
    // of 400.
    EXPECT_EQ(int(chat.face<DirectConversation>().window().stored()->size()), 80);
    EXPECT_TRUE(chat.history().hasEarlier());
    // The newest end of the transcript is at its smallest offset, the oldest at its largest.
    EXPECT_DOUBLE_EQ(chat.transcript()->offset(), chat.transcript()->minExtent());
}

// Covers an id that is stored but belongs to another peer, and one that is not stored at all; both
// must end in the same notice and leave the window as it was.
TEST_F(ChatHistoryOps, AMessageThatIsNotThisConversationsGivesHistoryUnavailable)
{
    storeMessages(100);
    ChatMessage other(QStringLiteral("x1"), QStringLiteral("other"), false, QStringLiteral("elsewhere"), start, QStringLiteral("received"),
                      false);
    history.add(other);
    ConversationPage& chat = openSettled();
    const auto window = chat.face<DirectConversation>().window().stored();
    for (const QString& missing : {QStringLiteral("x1"), QStringLiteral("nowhere")}) {
        SCOPED_TRACE(missing.toStdString());
        // Clears the notice of the round before, which would otherwise satisfy the check in this
        // one.
        chat.face<DirectConversation>().notices().dismissChatNotice();
        run(chat.historyMoves().revealChatMessage(missing));
        EXPECT_EQ(chat.face<DirectConversation>().notices().notice(), std::optional<QString>(QStringLiteral("This message is no longer available.")));
        EXPECT_EQ(chat.face<DirectConversation>().window().stored()->size(), window->size());
        EXPECT_FALSE(chat.history().newerCursor().has_value());
        EXPECT_FALSE(chat.history().busy(HistoryPager::Move::around));
    }
}

TEST_F(ChatHistoryOps, TheBeginningLoadsTheOldestWindowAndShowsItsOldestEnd)
{
    storeMessages(200, true);
    ConversationPage& chat = openSettled({480, 560});
    // Opening the page has already started countdowns for the newest rows. The count lets the test
    // insist on a later pass, so that back() below speaks of the oldest rows.
    const std::size_t passes = reads.started.size();
    run(chat.historyMoves().loadFirstHistory());
    EXPECT_EQ(chat.face<DirectConversation>().window().stored()->front()->id, id(0));
    EXPECT_EQ(int(chat.face<DirectConversation>().window().stored()->size()), 80);
    EXPECT_FALSE(chat.history().hasEarlier());
    ASSERT_TRUE(chat.history().newerCursor().has_value());
    EXPECT_TRUE(chat.transcript()->isBuilt(id(0)));
    // Rows are built only around the visible part, so in this low window m079, the newest of the
    // loaded page, has no widget yet.
    EXPECT_FALSE(chat.transcript()->isBuilt(id(79)));
    // Countdowns for the oldest rows on screen only; the rest of the page is acknowledged.
    ASSERT_GT(reads.started.size(), passes);
    EXPECT_TRUE(reads.started.back().contains(id(0)));
    EXPECT_FALSE(reads.started.back().contains(id(79)));
    EXPECT_TRUE(reads.acknowledged.back().contains(id(79)));
    EXPECT_FALSE(chat.history().busy(HistoryPager::Move::around));
}

TEST_F(ChatHistoryOps, ScrollingLoadsEarlierOnlyNearTheOldestEndAndOneAtATime)
{
    storeMessages(300);
    ConversationPage& chat = openSettled({480, 560});
    ChatTranscriptView* view = chat.transcript();
    ASSERT_GT(view->maxExtent(), 600);
    // Counts the queries by the same three conditions that make the fake wait at earlierGate, so
    // the pages counted are exactly those the test can hold.
    const auto earlierPages = [&] {
        return std::count_if(history.queries.begin(), history.queries.end(), [](const store::ChatHistoryQuery& query) {
            return query.before && query.fromEnd && !query.beforeInclusive;
        });
    };
    // 300 and then 280 px from the oldest end are both outside the 256 px limit, so neither jump
    // may ask for a page.
    view->jumpTo(view->maxExtent() - 300);
    settle();
    view->jumpTo(view->maxExtent() - 280);
    settle();
    EXPECT_EQ(earlierPages(), 0);

    // Under 256 px from the oldest end: one page, and none more while it loads.
    history.earlierGate.held = true;
    view->jumpTo(view->maxExtent() - 200);
    settle();
    view->jumpTo(view->maxExtent() - 190);
    QCoreApplication::processEvents();
    EXPECT_TRUE(chat.history().busy(HistoryPager::Move::earlier));
    // These jumps are well inside the limit but come while the first page is held; the busy move
    // must swallow them.
    view->jumpTo(view->maxExtent() - 100);
    view->jumpTo(view->maxExtent() - 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(earlierPages(), 1);
    history.earlierGate.open();
    settle();
    EXPECT_FALSE(chat.history().busy(HistoryPager::Move::earlier));
    // The opening 80 and exactly one page of 80.
    EXPECT_EQ(int(chat.face<DirectConversation>().window().stored()->size()), 160);
}

// At 9000 px high the transcript has next to no scroll range, so its oldest end is near at all
// times. Nearness alone must not load; the click brings the remaining 40 messages, and that short
// page removes the control.
TEST_F(ChatHistoryOps, ATranscriptTooShortToScrollLoadsEarlierOnlyThroughItsControl)
{
    storeMessages(120);
    ConversationPage& chat = openSettled({480, 9000});
    ChatTranscriptView* view = chat.transcript();
    ASSERT_LE(view->maxExtent(), ConversationPage::awayDistance);
    const int loads = history.loads;
    view->jumpTo(view->maxExtent());
    settle();
    EXPECT_EQ(history.loads, loads);
    auto* control = qobject_cast<HistoryPageButton*>(view->rowWidget(QStringLiteral("chat-history-earlier")));
    ASSERT_NE(control, nullptr);
    control->button()->click();
    settle();
    EXPECT_EQ(int(chat.face<DirectConversation>().window().stored()->size()), 120);
    EXPECT_FALSE(chat.history().hasEarlier());
}

// ---- read-once ----------------------------------------------------------------------------------------------

TEST_F(ChatHistoryOps, ReadOnceMessagesHideAtTheirDeadlineAndAreDeleted)
{
    // All ages and deadlines are measured from this one reading of the clock, which puts the cases
    // exactly on their limits: a deadline equal to now and an age of exactly 24 hours both count
    // as expired.
    const Timestamp now = clock.now();
    struct Case {
        const char* name;
        ChatMessage message;
        std::optional<Timestamp> deadline;
        bool hidden;
    };
    const auto created = [&](std::int64_t hoursAgo) { return now.plusMicros(-hoursAgo * 3'600'000'000); };
    std::vector<Case> cases;
    const auto readOnce = [&](const char* messageId, Timestamp at, const char* status) {
        return ChatMessage(QString::fromLatin1(messageId), QStringLiteral("peer"), false, QStringLiteral("secret"), at,
                           QString::fromLatin1(status), true);
    };
    cases.push_back({"deadline now", readOnce("d0", created(1), "received"), now, true});
    cases.push_back({"deadline 1.5 s on", readOnce("d1", created(1), "received"), now.plusMicros(1'500'000), false});
    cases.push_back({"unread, a day old", readOnce("u24", created(24), "received"), std::nullopt, true});
    cases.push_back({"unread, 23 hours old", readOnce("u23", created(23), "received"), std::nullopt, false});
    // Sending and failed messages are 30 hours old, past the day that hides an unread one, and
    // stay because of their status.
    cases.push_back({"sending", readOnce("s", created(30), "sending"), std::nullopt, false});
    cases.push_back({"failed", readOnce("f", created(30), "failed"), std::nullopt, false});
    for (const Case& c : cases) {
        history.add(c.message);
        // The page learns the deadline through readDeleteDeadlineFor, which looks in this map; a
        // message without an entry is judged by its age.
        if (c.deadline) reads.deadlines[c.message.id] = *c.deadline;
    }
    ConversationPage& chat = openSettled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visibleHolds(chat, c.message.id), !c.hidden);
    }
    // The deletion follows a second later, and for good.
    advance(1000);
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedHolds(history, c.message.id), !c.hidden);
        EXPECT_EQ(visibleHolds(chat, c.message.id), !c.hidden);
    }
    // The one with a second left goes when it runs out.
    advance(1000);
    settle();
    EXPECT_FALSE(visibleHolds(chat, QStringLiteral("d1")));
    advance(1000);
    settle();
    EXPECT_FALSE(storedHolds(history, QStringLiteral("d1")));
}

// The message is read-once and 30 hours old, so its age alone would expire it; the recalled status
// is what keeps it. Three seconds leave time for a deletion and a retry to show in the store.
TEST_F(ChatHistoryOps, ARecalledReadOnceMessageIsNeverHiddenByThePage)
{
    ChatMessage recalled(QStringLiteral("r"), QStringLiteral("peer"), true, QString(), clock.now().plusMicros(-30 * 3'600'000'000LL),
                         QStringLiteral("recalled"), true);
    history.add(recalled);
    storeMessages(2);
    openSettled();
    advance(3000);
    settle();
    EXPECT_TRUE(storedHolds(history, QStringLiteral("r")));
}

TEST_F(ChatHistoryOps, AFailedDeletionIsTriedAgainASecondLater)
{
    int attempts = 0;
    // Replaces the fixture's deletion before the page opens. The co_return makes this a coroutine,
    // so the throw is carried by the task to whoever awaits it and does not escape from the call
    // itself.
    services_->deleteLocalMessages = [&](QStringList ids) -> QCoro::Task<void> {
        if (++attempts == 1) throw std::runtime_error("disk busy");
        history.remove(ids);
        co_return;
    };
    storeMessages(3);
    reads.deadlines[id(1)] = clock.now().plusMicros(500'000);
    // Swapped in place without raising the version, which works only because no window has been
    // handed out yet; a page already open would get its known window back.
    history.stored[1] = std::make_shared<const ChatMessage>(message(id(1), false, 1, QStringLiteral("received"), true));
    ConversationPage& chat = openSettled();
    EXPECT_TRUE(visibleHolds(chat, id(1)));
    // The deadline is at 500 ms, where the message hides and the first attempt fails. The retry is
    // due at 1500 ms: nothing at 1499, the second attempt one millisecond later. The row stays
    // hidden in between although it is still stored.
    advance(500);
    settle();
    EXPECT_FALSE(visibleHolds(chat, id(1)));
    EXPECT_EQ(attempts, 1);
    advance(999);
    settle();
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(storedHolds(history, id(1)));
    EXPECT_FALSE(visibleHolds(chat, id(1)));
    advance(1);
    settle();
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(storedHolds(history, id(1)));
}

TEST_F(ChatHistoryOps, HidingTheReplyTargetClearsTheReplyBar)
{
    storeMessages(3);
    reads.deadlines[id(2)] = clock.now().plusMicros(2'000'000);
    history.stored[2] = std::make_shared<const ChatMessage>(message(id(2), false, 2, QStringLiteral("received"), true));
    ConversationPage& chat = openSettled();
    // Set while the target is still visible, with two seconds left; reaching the deadline must
    // take the reply target away together with the row.
    chat.setReplyTarget(id(2));
    settle();
    EXPECT_EQ(chat.replyTarget(), std::optional<QString>(id(2)));
    advance(2000);
    settle();
    EXPECT_FALSE(chat.replyTarget().has_value());
    EXPECT_FALSE(visibleHolds(chat, id(2)));
}

TEST_F(ChatHistoryOps, NothingCountsDownInTheBackground)
{
    storeMessages(3, true);
    ConversationPage& chat = openSettled();
    state->updateLifecycleState(AppLifecycleState::paused);
    settle();
    // Counted after the pause has settled, so passes begun in the foreground are not mistaken for
    // background ones.
    const std::size_t started = reads.started.size();
    history.add(message(QStringLiteral("late"), false, 40, QStringLiteral("received"), true));
    // Announces the new message as a state change would, giving the paused page a reason to reload
    // and a chance to start a countdown wrongly.
    notifyState();
    settle();
    advance(3000);
    settle();
    EXPECT_EQ(reads.started.size(), started);
    // The page could not acknowledge, so no ticker ran and nothing was deleted behind the user's back.
    EXPECT_TRUE(storedHolds(history, QStringLiteral("late")));
    EXPECT_FALSE(chat.face<DirectConversation>().readPass().attended());
}

} // namespace
} // namespace kavo::test
