// The history window taken from messages already in memory, the merge of two loaded collections, and the
// type filter of the history search.
#pragma once

#include "store/history_query.h"
#include "store/message_window.h"

#include <QString>

namespace kavo::store {

// The query's window over the given records: recalled ones, other kinds, pending ones (when excluded),
// those outside the bounds or the ids left out; conversation order, then the limit from the chosen end.
// The records kept are the very objects given. FormatError for a cursor time that does not parse.
[[nodiscard]] MessageList select(const ChatHistoryQuery& query, const MessageList& messages);

// Every record of both, one per id (the second collection's wins), without recalled ones, in conversation
// order: a new window holding the very records.
[[nodiscard]] MessageWindow mergeChatHistory(const MessageList& first, const MessageList& second);

enum class ChatHistoryType { all, text, image, video };

// "ChatHistoryType.image".
[[nodiscard]] QString chatHistoryTypeText(ChatHistoryType type);

} // namespace kavo::store
