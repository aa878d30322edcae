// The row parts both conversation pages share: the latest-sent mark and the keys a page's prefix names.
#include "conversation/conversation_row_parts.h"

#include "tests/conversation/conversation_messages.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Checks two small helpers on hand-built data: which row ConversationRowParts::latestSent picks
// from a message list, and which strings ConversationRowKeys::named makes from a prefix. The
// function here copies a shared test record into a fresh ChatMessage and sets fromMe on the copy,
// so a row counts as the user's own while the record it came from stays as it was.
store::MessageRecord own(const QString& id, int seconds, const QString& status)
{
    auto message = std::make_shared<ChatMessage>(*record(id, seconds, status));
    message->fromMe = true;
    return message;
}

TEST(ConversationRowPartsTest, TheNewestOwnMessageNotRecalledCarriesTheSentMarkOnlyWhenSent)
{
    struct Case {
        const char* name;
        store::MessageList rows;
        std::optional<QString> marked;
    };
    // Each list runs oldest first. In the third case p3 is newer but the peer's, so o2 carries the
    // mark. A recalled o2 hands the mark back to o1, but a pending o2 does not: the answer is then
    // nothing, although o1 was sent.
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"only the peer's", {record(QStringLiteral("p1"), 1)}, std::nullopt},
        {"the newest own sent", {own(QStringLiteral("o1"), 1, QStringLiteral("sent")), own(QStringLiteral("o2"), 2, QStringLiteral("sent")),
                                 record(QStringLiteral("p3"), 3)},
         QStringLiteral("o2")},
        {"a recalled newest is passed over", {own(QStringLiteral("o1"), 1, QStringLiteral("sent")), own(QStringLiteral("o2"), 2, QStringLiteral("recalled"))},
         QStringLiteral("o1")},
        {"a pending newest decides: no mark", {own(QStringLiteral("o1"), 1, QStringLiteral("sent")), own(QStringLiteral("o2"), 2, QStringLiteral("pending"))},
         std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ConversationRowParts::latestSent(c.rows), c.marked) << c.name;
}

TEST(ConversationRowPartsTest, APagesPrefixNamesItsEarlierRowHighlightAndRows)
{
    const ConversationRowKeys keys = ConversationRowKeys::named(QStringLiteral("group"));
    EXPECT_EQ(keys.earlier, QLatin1String("group-history-earlier"));
    EXPECT_EQ(keys.highlight, QLatin1String("group-history-highlight"));
    EXPECT_EQ(keys.rowPrefix, QLatin1String("group-row-"));
}

} // namespace
} // namespace kavo::test
