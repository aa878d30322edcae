// The rows of a conversation's transcript that stand as they were when the rows change: the same message
// under the same row id between the same older and newer neighbours (which decide its place in a run of one
// sender), and neither before nor after the latest sent one (the row that shows "sent"). Their built widgets
// may stay; every other row is built again.
#pragma once

#include "store/message_window.h"

#include <QSet>
#include <QString>

#include <functional>

namespace kavo {

class ChatMessage;

// The row ids of `after` (oldest first) standing as they were in `before`.
[[nodiscard]] QSet<QString> standingRowIds(const store::MessageList& before, const store::MessageList& after,
                                           const std::function<QString(const ChatMessage&)>& rowId);

} // namespace kavo
