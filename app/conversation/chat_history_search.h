// Searching one conversation's stored history on the device: the filter made from the search page's
// inputs, the text a message is searched by, the time label of the page, and one bounded scan step that
// reads the history backwards from a cursor in windows of 80 and yields to the event loop between them.
#pragma once

#include "base/timestamp.h"
#include "store/history_query.h"
#include "store/history_select.h"
#include "store/message_window.h"
#include "texts/app_language.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class ChatMessage;
class Clock;

struct ChatHistoryFilter {
    QString text; // trimmed and lower-cased
    store::ChatHistoryType type = store::ChatHistoryType::all;
    std::optional<Timestamp> from;
    std::optional<Timestamp> until; // the chosen end minute plus 60 s: that minute is included

    // The filter of the page's inputs: the query as typed and the chosen end minute.
    [[nodiscard]] static ChatHistoryFilter of(const QString& query, store::ChatHistoryType type,
                                              std::optional<Timestamp> from, std::optional<Timestamp> untilMinute);
    [[nodiscard]] bool matches(const ChatMessage& message, Timestamp now, const QHash<QString, Timestamp>& deadlines) const;
};

// A range whose end lies before its start: nothing is searched.
[[nodiscard]] bool historyRangeInvalid(const std::optional<Timestamp>& from, const std::optional<Timestamp>& until);

// The body of a text (the "body" of a group message object), else the attachment's original name.
[[nodiscard]] QString historyMessageText(const ChatMessage& message);


struct ChatHistorySearchBatch {
    store::MessageList matches; // newest first
    std::optional<store::ChatHistoryCursor> cursor;
    bool reachedStart = false;
};

struct ChatHistoryScan {
    static constexpr int windowSize = 80;
    static constexpr int maxPasses = 8;

    using Load = std::function<QCoro::Task<store::MessageWindow>(store::ChatHistoryQuery query)>;
    using Deadline = std::function<std::optional<Timestamp>(const QString& messageId)>;

    Load load;
    Deadline deadline; // the cached read-delete deadline of a message, or none
    std::function<bool()> isCurrent;
    Clock* clock = nullptr;
};

// One scan step back from the cursor (none: the newest end): at most eight windows, until resultLimit
// matches are found or the start is reached. None when the step was overtaken; ArgumentError for a limit
// below 1.
[[nodiscard]] QCoro::Task<std::optional<ChatHistorySearchBatch>>
scanChatHistory(std::optional<store::ChatHistoryCursor> cursor, ChatHistoryScan scan, ChatHistoryFilter filter,
                QString conversationId, int resultLimit);

} // namespace kavo
