// The history window's key and selection.
#include "store/history_query.h"

#include "base/errors.h"
#include "base/json.h"
#include "base/timestamp.h"
#include "model/chat_message.h"

namespace kavo::store {
namespace {

// Turns a history query into two things: a text key that compares it with other queries, and the
// WHERE text with arguments that picks its rows. The selection grows condition by condition, each
// appending its arguments in the same step, because the placeholders are matched by position.
// Limit and direction enter the key but not the selection, so whoever builds the statement must
// apply them.
Json cursorJson(const std::optional<ChatHistoryCursor>& cursor)
{
    if (!cursor) return nullptr;
    return Json::array({cursor->createdAt, cursor->id});
}

// created_at >= T AND (created_at > T OR id >= cursor id), with the strict forms when not inclusive.
void addCursor(HistorySelection& out, QStringList& conditions, const ChatHistoryCursor& cursor, bool after,
               bool inclusive)
{
    // Parsed and written again in storage form, since created_at is a text column and compares
    // correctly only between equal forms.
    const QString time = messageStorageTimestamp(Timestamp::parse(cursor.createdAt));
    const QString wide = after ? QStringLiteral(">=") : QStringLiteral("<=");
    const QString strict = after ? QStringLiteral(">") : QStringLiteral("<");
    conditions << QStringLiteral("created_at %1 ? AND (created_at %2 ? OR id %3 ?)")
                      .arg(wide, strict, inclusive ? wide : strict);
    out.args.insert(out.args.end(), {time, time, cursor.id});
}

} // namespace

ChatHistoryCursor ChatHistoryCursor::message(const ChatMessage& message)
{
    return {message.storageTimestamp.value_or(messageStorageTimestamp(message.createdAt)), message.id};
}

QString ChatHistoryQuery::key() const
{
    // Null and an empty array stay distinct: no ID filter against a filter that admits nothing.
    // The order of the ids counts too, so [a, b] and [b, a] give different keys.
    Json idList = nullptr;
    if (ids) {
        idList = Json::array();
        for (const auto& id : *ids) idList.push_back(id);
    }
    const Json array = Json::array({cursorJson(after), cursorJson(before), afterInclusive, beforeInclusive, fromEnd,
                                    limit ? Json(*limit) : Json(nullptr), idList,
                                    kind ? Json(toWire(*kind)) : Json(nullptr), excludePending});
    return dumpJsonText(array);
}

HistorySelection ChatHistoryQuery::selection(const QString& conversationId) const
{
    HistorySelection out;
    QStringList conditions{QStringLiteral("peer_id = ?"), QStringLiteral("recalled_at IS NULL"),
                           QStringLiteral("status != 'recalled'")};
    out.args.push_back(conversationId);
    if (kind) {
        if (*kind == MessageKind::text) {
            // Text is whatever is not one of the four other types, so a row with no type or an
            // unlisted one counts as text.
            conditions << QStringLiteral("(message_type IS NULL OR message_type NOT IN ('image', 'video', 'file', 'call'))");
        } else {
            conditions << QStringLiteral("message_type = ?");
            out.args.push_back(toWire(*kind));
        }
    }
    if (excludePending) conditions << QStringLiteral("status != 'sending' AND id NOT GLOB 'pending-*'");
    if (after) addCursor(out, conditions, *after, true, afterInclusive);
    if (before) addCursor(out, conditions, *before, false, beforeInclusive);
    if (ids) {
        // 300 ids pass, 301 throw.
        if (ids->size() > maxIds) throw ArgumentError("History ID batch too large");
        QStringList marks;
        for (const auto& id : *ids) {
            marks << QStringLiteral("?");
            out.args.push_back(id);
        }
        conditions << QStringLiteral("id IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    out.where = conditions.join(QStringLiteral(" AND "));
    return out;
}

} // namespace kavo::store
