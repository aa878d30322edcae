// The span of a history window and the reads that move it, over messages in memory: the reload's range,
// the pages at either end and how full pages keep the span open, and the window opened around a message.
#include "tests/conversation/conversation_messages.h"
#include "tests/support/run_sync.h"

#include "conversation/history_pager.h"
#include "store/history_select.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Tests the history pager against numbered messages in memory, where m0 is the oldest and each
// index is also the message's time in seconds. The queries it builds are run through
// store::select, so an expected window is simply a slice by index. Pages given to the take methods
// are merged with the span and decide whether either end stays open. The window around a message
// does its own reading, through a store that logs each query.
store::MessageList pagerMessages(int count)
{
    store::MessageList list;
    for (int index = 0; index < count; ++index) list.push_back(record(QStringLiteral("m%1").arg(index), index));
    return list;
}

// The range leaves out its end, so 150 to 200 gives m150 up to m199. The slice shares the records
// of the full list, so comparing two slices compares the very records.
store::MessageList pagerSlice(const store::MessageList& all, int from, int to)
{
    return store::MessageList(all.begin() + from, all.begin() + to);
}

// Reads over the given messages and counts the reads.
struct PagerStore {
    store::MessageList messages;
    std::vector<store::ChatHistoryQuery> asked;
    // The reader points back to this store, so the store must outlive it. Messages replaced before
    // a read are seen by that read.
    HistoryPager::Read read()
    {
        return [this](store::ChatHistoryQuery query) -> QCoro::Task<store::MessageWindow> {
            // Logged before the answer, so a read that finds nothing counts too.
            asked.push_back(query);
            co_return std::make_shared<const store::MessageList>(store::select(query, messages));
        };
    }
};

TEST(HistoryPagerSpan, TheReloadReadsTheNewestPageOfAnEmptySpanElseTheSpanToItsBound)
{
    HistoryPager pager;
    const store::MessageList all = pagerMessages(200);
    const store::ChatHistoryQuery first = pager.windowQuery({});
    EXPECT_TRUE(first.fromEnd);
    EXPECT_EQ(first.limit, HistoryPager::pageSize);
    // With no span the newest page is read: 80 of 200 messages, which is m120 to m199.
    EXPECT_EQ(store::select(first, all), pagerSlice(all, 120, 200));

    const store::MessageList span = pagerSlice(all, 150, 200);
    // A span that is not detached is read from its first message to the newest one, here 50
    // messages rather than a page of 80.
    EXPECT_EQ(store::select(pager.windowQuery(span), all), span);

    // Detached at m139: the reload keeps to the span however much came after it.
    (void)pager.takeNewer(pagerSlice(all, 50, 60), pagerSlice(all, 60, 140));
    // The page taken runs from m60 to m139. That is a full 80, so more may follow and the pager
    // keeps a cursor at its last message.
    ASSERT_TRUE(pager.newerCursor().has_value());
    EXPECT_EQ(store::select(pager.windowQuery(pagerSlice(all, 50, 140)), all), pagerSlice(all, 50, 140));
    // Attaching drops the newer bound, so the same span now reloads up to m199.
    pager.attach();
    EXPECT_EQ(store::select(pager.windowQuery(pagerSlice(all, 50, 140)), all), pagerSlice(all, 50, 200));
}

TEST(HistoryPagerSpan, AFullPageKeepsTheSpanOpenTowardsItsEnd)
{
    const store::MessageList all = pagerMessages(300);
    struct Case {
        int pageLength;
        bool open;
    };
    // A page of 79 came up short, so nothing lies beyond it. At 80 the page is full and the end
    // must stay open, as the pager cannot tell whether more follows.
    for (const Case& c : {Case{0, false}, Case{79, false}, Case{80, true}}) {
        SCOPED_TRACE(c.pageLength);
        HistoryPager earlier;
        const store::MessageList span = pagerSlice(all, 200, 220);
        const store::MessageList page = pagerSlice(all, 200 - c.pageLength, 200);
        // Checked apart from the case's page: 200 messages lie before the span, so the query
        // itself always fills a page.
        EXPECT_EQ(store::select(HistoryPager::earlierQuery(*span.front()), all).size(), std::size_t(HistoryPager::pageSize));
        EXPECT_EQ(*earlier.takeEarlier(page, span), pagerSlice(all, 200 - c.pageLength, 220));
        EXPECT_EQ(earlier.hasEarlier(), c.open);

        HistoryPager newer;
        const store::MessageWindow merged = newer.takeNewer(span, pagerSlice(all, 220, 220 + c.pageLength));
        EXPECT_EQ(*merged, pagerSlice(all, 200, 220 + c.pageLength));
        EXPECT_EQ(newer.newerCursor().has_value(), c.open);
        if (c.open) {
            // The cursor sits on the last message of the merged window, here m299, so the next
            // newer read starts right behind it.
            EXPECT_EQ(*newer.newerCursor(), store::ChatHistoryCursor::message(*merged->back()));
        }

        HistoryPager oldest;
        const store::MessageList first = pagerSlice(all, 0, c.pageLength);
        // The oldest page starts the history, so nothing is earlier even when it is full. A full
        // page only leaves the newer end open.
        oldest.takeOldest(first);
        EXPECT_FALSE(oldest.hasEarlier());
        EXPECT_EQ(oldest.newerCursor().has_value(), c.open);
    }
    EXPECT_EQ(store::select(HistoryPager::oldestQuery(), all), pagerSlice(all, 0, 80));
    // The newer query leaves out the message it starts from: after m100 come m101 to m180.
    EXPECT_EQ(store::select(HistoryPager::newerQuery(*all[100]), all), pagerSlice(all, 101, 181));
}

TEST(HistoryPagerSpan, TheMovesAreFlaggedApart)
{
    HistoryPager pager;
    EXPECT_FALSE(pager.paging());
    // Loading the latest messages has a flag of its own and does not count as paging.
    pager.setBusy(HistoryPager::Move::latest, true);
    EXPECT_FALSE(pager.paging());
    for (const HistoryPager::Move move : {HistoryPager::Move::earlier, HistoryPager::Move::newer, HistoryPager::Move::around}) {
        pager.setBusy(move, true);
        EXPECT_TRUE(pager.paging());
        pager.setBusy(move, false);
    }
    // Setting and clearing the other moves has left this flag alone.
    EXPECT_TRUE(pager.busy(HistoryPager::Move::latest));
    const std::uint64_t generation = pager.generation();
    pager.advance();
    EXPECT_EQ(pager.generation(), generation + 1);
}

TEST(HistoryPagerAround, OpensTheWindowWithTheMessageAndUpTo79BeforeAnd80After)
{
    PagerStore store{pagerMessages(300), {}};
    struct Case {
        int target;
        int from;
        int to;
        bool earlier;
        bool detached;
    };
    // The part up to the target holds at most 80 messages, the target included, so target 100
    // starts at 100 - 79 = 21. Target 79 fills that page exactly and keeps the earlier end open,
    // though m0 is already in it. Target 78 gets only 79 messages and closes it.
    for (const Case& c : {Case{100, 21, 181, true, true}, Case{79, 0, 160, true, true}, Case{78, 0, 159, false, true},
                          Case{219, 140, 300, true, true}, Case{220, 141, 300, true, false}}) {
        SCOPED_TRACE(c.target);
        store.asked.clear();
        const HistoryPager::Around around = runSync(HistoryPager::readAround(
            store.read(), QStringLiteral("peer"), QStringLiteral("m%1").arg(c.target), [] { return true; }));
        ASSERT_EQ(around.found, HistoryPager::Around::Found::held);
        EXPECT_EQ(*around.window, pagerSlice(store.messages, c.from, c.to));
        EXPECT_EQ(around.hasEarlier, c.earlier);
        // The newer side works the same way: after m219 come 80 messages, a full page, so the
        // window is detached. After m220 come only 79, so it reaches the newest message.
        EXPECT_EQ(around.newerCursor.has_value(), c.detached);
        // One read finds the message by its id, and one more goes to each side of it.
        EXPECT_EQ(store.asked.size(), 3u);
        HistoryPager pager;
        pager.takeAround(around);
        EXPECT_EQ(pager.hasEarlier(), c.earlier);
        EXPECT_EQ(pager.newerCursor(), around.newerCursor);
    }
}

TEST(HistoryPagerAround, AMessageOfAnotherConversationARecalledOrAnUnknownOneIsMissing)
{
    PagerStore store{pagerMessages(10), {}};
    // The records are constant and shared, so a changed copy takes the place of the old one in the
    // list.
    auto recalled = std::make_shared<ChatMessage>(*store.messages[3]);
    recalled->status = QStringLiteral("recalled");
    store.messages[3] = recalled;
    auto elsewhere = std::make_shared<ChatMessage>(*store.messages[4]);
    elsewhere->peerId = QStringLiteral("other");
    store.messages[4] = elsewhere;
    for (const QString& id : {QStringLiteral("m3"), QStringLiteral("m4"), QStringLiteral("gone")}) {
        SCOPED_TRACE(id.toStdString());
        store.asked.clear();
        const HistoryPager::Around around =
            runSync(HistoryPager::readAround(store.read(), QStringLiteral("peer"), id, [] { return true; }));
        EXPECT_EQ(around.found, HistoryPager::Around::Found::missing);
        // The lookup by id settles it, so the two reads around the message are not made.
        EXPECT_EQ(store.asked.size(), 1u);
    }
    // A page that may no longer read gets nothing back: the message is missing too.
    const HistoryPager::Around none = runSync(HistoryPager::readAround(
        [](store::ChatHistoryQuery) -> QCoro::Task<store::MessageWindow> { co_return store::MessageWindow(); },
        QStringLiteral("peer"), QStringLiteral("m1"), [] { return true; }));
    EXPECT_EQ(none.found, HistoryPager::Around::Found::missing);
}

TEST(HistoryPagerAround, StopsReadingOnceThePageMovedOn)
{
    // The check runs after each of the three reads. With a limit of 1, the first read brings the
    // count to 1 and nothing more is read. With 3, the result is stale even though all the reads
    // are done.
    for (int readsBeforeStale = 1; readsBeforeStale <= 3; ++readsBeforeStale) {
        SCOPED_TRACE(readsBeforeStale);
        PagerStore store{pagerMessages(50), {}};
        const HistoryPager::Around around =
            runSync(HistoryPager::readAround(store.read(), QStringLiteral("peer"), QStringLiteral("m20"),
                                             [&] { return int(store.asked.size()) < readsBeforeStale; }));
        EXPECT_EQ(around.found, HistoryPager::Around::Found::stale);
        EXPECT_EQ(int(store.asked.size()), readsBeforeStale);
    }
}

TEST(HistoryPagerAround, AMessageTheReadsAroundItDoNotHoldIsOutside)
{
    PagerStore store{pagerMessages(50), {}};
    const HistoryPager::Read read = [&](store::ChatHistoryQuery query) -> QCoro::Task<store::MessageWindow> {
        // The message is found by id but went before the reads around it.
        if (query.ids) co_return std::make_shared<const store::MessageList>(store::select(query, store.messages));
        co_return std::make_shared<const store::MessageList>();
    };
    const HistoryPager::Around around =
        runSync(HistoryPager::readAround(read, QStringLiteral("peer"), QStringLiteral("m20"), [] { return true; }));
    // Kept apart from missing, since the message was found by its id but is not in the window read
    // around it.
    EXPECT_EQ(around.found, HistoryPager::Around::Found::outside);
}

} // namespace
} // namespace kavo::test
