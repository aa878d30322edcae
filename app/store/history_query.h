// A window over one conversation's stored history: its cursors, its key and its SQL selection.
#pragma once

#include "model/message_kind.h"
#include "store/sql_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kavo {
class ChatMessage;
}

namespace kavo::store {

struct ChatHistoryCursor {
    QString createdAt; // the store's timestamp form
    QString id;

    [[nodiscard]] static ChatHistoryCursor message(const ChatMessage& message);
    [[nodiscard]] QStringList key() const { return {createdAt, id}; }
    friend bool operator==(const ChatHistoryCursor&, const ChatHistoryCursor&) = default;
};

struct HistorySelection {
    QString where;
    SqlParams args;
};

struct ChatHistoryQuery {
    static constexpr int maxIds = 300;

    std::optional<ChatHistoryCursor> after;
    std::optional<ChatHistoryCursor> before;
    bool afterInclusive = false;
    bool beforeInclusive = false;
    bool fromEnd = false;
    std::optional<int> limit;
    std::optional<QStringList> ids;
    std::optional<MessageKind> kind;
    bool excludePending = false;
    // The caller reads the window before this one next (a scan back through the history): the store may
    // read it meanwhile. Not part of the key: the rows are the same.
    bool readAhead = false;

    // Equal queries give equal keys.
    [[nodiscard]] QString key() const;
    // The WHERE text over messages and its arguments; ArgumentError for more than 300 ids and FormatError
    // for a cursor time that does not parse.
    [[nodiscard]] HistorySelection selection(const QString& conversationId) const;
};

} // namespace kavo::store
