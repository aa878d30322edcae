// Windows over records in memory, as the store's selection takes them from the table.
#include "store/history_select.h"

#include "base/timestamp.h"
#include "model/chat_message.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace kavo::store {
namespace {

// Applies a history query to records already in memory, following the same rules as the SQL
// selection: filter, sort into conversation order, then cut to the limit. Cursors become parsed
// bounds, so times compare as instants and ids only break ties. Merging two lists first settles
// duplicates by id and then runs an empty query, which leaves just the recalled filter and the
// sort.
struct Bound {
    Timestamp time;
    QString id;
};

Bound boundOf(const ChatHistoryCursor& cursor) { return {Timestamp::parse(cursor.createdAt), cursor.id}; }

// Negative, zero or positive as the message lies before, on or after the bound.
int compareToBound(const ChatMessage& message, const Bound& bound)
{
    if (message.createdAt != bound.time) return message.createdAt < bound.time ? -1 : 1;
    return message.id.compare(bound.id);
}

bool isPending(const ChatMessage& message)
{
    // Must stay in step with the excludePending condition of the SQL selection, or memory and
    // table would give different windows.
    return message.status == u"sending" || message.id.startsWith(u"pending-");
}

} // namespace

MessageList select(const ChatHistoryQuery& query, const MessageList& messages)
{
    // Both bounds are parsed before the loop, so a malformed cursor time throws even when there
    // are no messages.
    const std::optional<Bound> after = query.after ? std::optional(boundOf(*query.after)) : std::nullopt;
    const std::optional<Bound> before = query.before ? std::optional(boundOf(*query.before)) : std::nullopt;
    MessageList kept;
    for (const MessageRecord& record : messages) {
        const ChatMessage& message = *record;
        if (message.isRecalled()) continue;
        if (query.kind && *query.kind != message.kind) continue;
        if (query.excludePending && isPending(message)) continue;
        if (after) {
            const int side = compareToBound(message, *after);
            // With the bound at id m5 and equal times, m4 gives a negative side and is dropped, m5
            // gives 0 and stays only if inclusive, and m6 stays.
            if (query.afterInclusive ? side < 0 : side <= 0) continue;
        }
        if (before) {
            const int side = compareToBound(message, *before);
            if (query.beforeInclusive ? side > 0 : side >= 0) continue;
        }
        if (query.ids && !query.ids->contains(message.id)) continue;
        kept.push_back(record);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const MessageRecord& a, const MessageRecord& b) {
        return compareChatMessageOrder(*a, *b) < 0;
    });
    if (!query.limit) return kept;
    // A negative limit counts as 0 and gives an empty list.
    const auto limit = static_cast<std::size_t>(std::max(0, *query.limit));
    if (kept.size() <= limit) return kept;
    // The last records, still in ascending order: limit 2 over a, b, c, d gives c, d.
    if (query.fromEnd) return MessageList(kept.end() - static_cast<std::ptrdiff_t>(limit), kept.end());
    kept.resize(limit);
    return kept;
}

MessageWindow mergeChatHistory(const MessageList& first, const MessageList& second)
{
    QHash<QString, std::size_t> slot;
    MessageList all;
    all.reserve(first.size() + second.size());
    for (const MessageList* collection : {&first, &second}) {
        for (const MessageRecord& record : *collection) {
            const auto found = slot.constFind(record->id);
            if (found != slot.cend()) {
                // Replaced in place before recalled records are filtered, so a recalled copy in
                // the second list removes the message altogether.
                all[*found] = record;
            } else {
                slot.insert(record->id, all.size());
                all.push_back(record);
            }
        }
    }
    return std::make_shared<const MessageList>(select(ChatHistoryQuery{}, all));
}

QString chatHistoryTypeText(ChatHistoryType type)
{
    // Indexed by the enum's value, so the names must keep the order of its enumerators.
    static constexpr std::array<const char*, 4> names{"all", "text", "image", "video"};
    return QStringLiteral("ChatHistoryType.") + QLatin1String(names[static_cast<std::size_t>(type)]);
}

} // namespace kavo::store
