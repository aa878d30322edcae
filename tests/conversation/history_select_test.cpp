// The window over records in memory: bounds on equal times, kinds, pending and ids, the limit from either
// end, and the merge that keeps the very records.
#include "tests/conversation/conversation_messages.h"

#include "model/chat_message.h"
#include "store/history_select.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kavo::test {
namespace {

using store::ChatHistoryCursor;
using store::ChatHistoryQuery;
using store::MessageList;

// Runs store::select over one small unsorted sample and compares the ids it returns, in order,
// with a table of expected lists. Small builders each fill in one part of a query and leave the
// rest at its defaults, so a case tests one rule at a time. The tests after the table cover what
// ids cannot show: that the records are passed on without copying, that bounds compare instants,
// and how two lists merge.
QStringList selectedIds(const MessageList& list)
{
    QStringList ids;
    for (const auto& m : list) ids << m->id;
    return ids;
}

// b and c share one creation time; the input is out of order on purpose.
MessageList sample()
{
    // Sorted by time and then id, this reads a, b, c, r, d, img, pending-1, e. The recalled r is
    // in no expected list, not even when asked for by id.
    return {record("d", 30), record("c", 20), record("a", 10), record("b", 20),
            record("pending-1", 40, "sending"), record("r", 25, "recalled"), record("img", 35, "sent", MessageKind::image),
            record("e", 50, "sending")};
}

// A cursor is a place in time and id, made here from a throwaway record that need not be in the
// sample.
ChatHistoryCursor cursorOf(const char* id, std::int64_t seconds)
{
    return ChatHistoryCursor::message(*record(id, seconds));
}

struct SelectCase {
    const char* name;
    ChatHistoryQuery query;
    QStringList expected;
};

class SelectTable : public ::testing::TestWithParam<SelectCase> {};

// The case's name is printed on failure, because the test names themselves are only numbers.
TEST_P(SelectTable, TakesTheWindowFromMemory)
{
    EXPECT_EQ(selectedIds(store::select(GetParam().query, sample())), GetParam().expected) << GetParam().name;
}

// The flag decides only about the message at the bound. After b at 20, exclusive drops b but keeps
// c, which has the same time and a later id.
ChatHistoryQuery after(const char* id, std::int64_t seconds, bool inclusive)
{
    ChatHistoryQuery q;
    q.after = cursorOf(id, seconds);
    q.afterInclusive = inclusive;
    return q;
}

ChatHistoryQuery before(const char* id, std::int64_t seconds, bool inclusive)
{
    ChatHistoryQuery q;
    q.before = cursorOf(id, seconds);
    q.beforeInclusive = inclusive;
    return q;
}

// Counting from the end changes which messages are picked, not their order: the last two come out
// as pending-1, e.
ChatHistoryQuery limited(int limit, bool fromEnd)
{
    ChatHistoryQuery q;
    q.limit = limit;
    q.fromEnd = fromEnd;
    return q;
}

ChatHistoryQuery ofKind(MessageKind kind, bool excludePending = false)
{
    ChatHistoryQuery q;
    q.kind = kind;
    q.excludePending = excludePending;
    return q;
}

// The order of the ids does not matter, and unknown ones are passed over: d, a, r, zz gives a, d.
ChatHistoryQuery byIds(QStringList ids)
{
    ChatHistoryQuery q;
    q.ids = std::move(ids);
    return q;
}

// Both pending-1 and e go, so a message still being sent counts as pending whatever its id looks
// like.
ChatHistoryQuery pendingLeftOut()
{
    ChatHistoryQuery q;
    q.excludePending = true;
    return q;
}

// The tests are named by index because the case names hold spaces and commas, which GoogleTest
// does not allow in a test name.
INSTANTIATE_TEST_SUITE_P(
    History, SelectTable,
    ::testing::Values(
        SelectCase{"all, equal times by id, recalled out", {}, {"a", "b", "c", "d", "img", "pending-1", "e"}},
        SelectCase{"after b inclusive", after("b", 20, true), {"b", "c", "d", "img", "pending-1", "e"}},
        SelectCase{"after b exclusive keeps its twin c", after("b", 20, false), {"c", "d", "img", "pending-1", "e"}},
        SelectCase{"before c inclusive", before("c", 20, true), {"a", "b", "c"}},
        SelectCase{"before c exclusive keeps its twin b", before("c", 20, false), {"a", "b"}},
        SelectCase{"first two", limited(2, false), {"a", "b"}},
        SelectCase{"last two", limited(2, true), {"pending-1", "e"}},
        SelectCase{"text only", ofKind(MessageKind::text), {"a", "b", "c", "d", "pending-1", "e"}},
        SelectCase{"text without pending", ofKind(MessageKind::text, true), {"a", "b", "c", "d"}},
        SelectCase{"images", ofKind(MessageKind::image), {"img"}},
        SelectCase{"pending left out", pendingLeftOut(), {"a", "b", "c", "d", "img"}},
        SelectCase{"ids, a recalled one stays out", byIds({"d", "a", "r", "zz"}), {"a", "d"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(HistorySelect, KeepsTheVeryRecords)
{
    const MessageList input = sample();
    const MessageList window = store::select(limited(1, false), input);
    ASSERT_EQ(window.size(), 1U);
    // Message a is third in the input but earliest in time. Comparing pointers shows that the
    // record itself is returned, not an equal copy.
    EXPECT_EQ(window[0].get(), input[2].get());
}

TEST(HistorySelect, ABoundWithAnOtherwiseWrittenTimeComparesItsInstant)
{
    ChatHistoryQuery q;
    // One hour ahead of UTC, 01:00:20 is the instant 00:00:20 UTC. That matches b at 20 seconds,
    // so the inclusive bound keeps b.
    q.after = ChatHistoryCursor{QStringLiteral("2026-01-01T01:00:20+01:00"), QStringLiteral("b")};
    q.afterInclusive = true;
    EXPECT_EQ(selectedIds(store::select(q, sample())), (QStringList{"b", "c", "d", "img", "pending-1", "e"}));
}

TEST(MergeChatHistory, TheSecondRecordWinsAndARecallKnownOnlyInMemoryDropsOut)
{
    const MessageList first{record("a", 10), record("b", 20), record("c", 30)};
    // Given out of order, with c after d, so the merge has to sort by time itself. The recalled b
    // removes the b of the first list as well.
    const MessageList second{record("b", 20, "recalled"), record("d", 40), record("c", 30, "read")};
    const store::MessageWindow merged = store::mergeChatHistory(first, second);
    EXPECT_EQ(selectedIds(*merged), (QStringList{"a", "c", "d"}));
    EXPECT_EQ((*merged)[0].get(), first[0].get());
    // The c marked read replaces the one from the first list, while a and d are each known to one
    // list only and pass through as they are.
    EXPECT_EQ((*merged)[1].get(), second[2].get());
    EXPECT_EQ((*merged)[2].get(), second[1].get());
    EXPECT_NE(merged, store::mergeChatHistory(first, second)) << "every merge answers a new window";
}

TEST(ChatHistoryType, TextForms)
{
    EXPECT_EQ(store::chatHistoryTypeText(store::ChatHistoryType::all), "ChatHistoryType.all");
    EXPECT_EQ(store::chatHistoryTypeText(store::ChatHistoryType::text), "ChatHistoryType.text");
    EXPECT_EQ(store::chatHistoryTypeText(store::ChatHistoryType::image), "ChatHistoryType.image");
    EXPECT_EQ(store::chatHistoryTypeText(store::ChatHistoryType::video), "ChatHistoryType.video");
}

} // namespace
} // namespace kavo::test
