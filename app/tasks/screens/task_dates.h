// How the task screens write a due time (local time as year, month, day, hour and minute) and which due time
// they sort a task by.
#pragma once

#include "base/timestamp.h"

#include <QString>

namespace kavo {

struct ConversationTask;

// "2024-03-05 09:07": the year as it is (not padded), the rest with two digits, the hour from 0 to 23.
[[nodiscard]] QString taskDate(Timestamp time);

// The time a task without a due time sorts by: the start of the year 9999 in local time. A sort reads it once.
[[nodiscard]] Timestamp undatedTaskSortTime();
// The task's due time, or the undated sort time when it has no content or no due time.
[[nodiscard]] Timestamp taskSortDue(const ConversationTask& task, Timestamp undated);

} // namespace kavo
