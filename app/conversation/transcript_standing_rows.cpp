/*
 * Matches messages of the two lists by address, not by content: a message object that was replaced
 * counts as a new row even under the same id.
 */
#include "conversation/transcript_standing_rows.h"

#include "conversation/conversation_row_parts.h"
#include "model/chat_message.h"

#include <QHash>

namespace kavo {

QSet<QString> standingRowIds(const store::MessageList& before, const store::MessageList& after,
                             const std::function<QString(const ChatMessage&)>& rowId)
{
    QSet<QString> standing;
    if (before.empty() || after.empty()) return standing;
    QHash<const ChatMessage*, std::size_t> placeBefore;
    placeBefore.reserve(qsizetype(before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) placeBefore.insert(before[i].get(), i);
    // Past either end the neighbour is null, so a row that was first or last and still is compares
    // equal on that side.
    const auto at = [](const store::MessageList& rows, std::size_t i, int step) -> const ChatMessage* {
        const std::ptrdiff_t j = std::ptrdiff_t(i) + step;
        return j < 0 || j >= std::ptrdiff_t(rows.size()) ? nullptr : rows[std::size_t(j)].get();
    };
    const std::optional<QString> sentBefore = ConversationRowParts::latestSent(before);
    const std::optional<QString> sentAfter = ConversationRowParts::latestSent(after);
    for (std::size_t i = 0; i < after.size(); ++i) {
        const ChatMessage* message = after[i].get();
        const auto found = placeBefore.constFind(message);
        if (found == placeBefore.cend()) continue;
        const std::size_t was = *found;
        // With a, b, c before and a, b, c, d after, c gains a newer neighbour and is built again;
        // a and b stand.
        if (at(before, was, -1) != at(after, i, -1) || at(before, was, 1) != at(after, i, 1)) continue;
        // When the latest sent message moves from one row to another, both rows change.
        if (sentBefore != sentAfter && (message->id == sentBefore || message->id == sentAfter)) continue;
        standing.insert(rowId(*message));
    }
    return standing;
}

} // namespace kavo
