// Recognises the ids of messages that carry a shared task card.
#pragma once

#include <QStringView>

namespace kavo {

// True when the whole id is "task-card-", 32 lower-case hexadecimal digits and optionally ":" followed by
// 1 to 128 letters, digits, "_" or "-".
[[nodiscard]] bool isTaskCardMessageId(QStringView id);

} // namespace kavo
