// The time labels of conversations: the conversation list's label (the clock today, "Yesterday", the
// weekday within a week, else the date) and the day divider's label of a transcript, both in local time.
#pragma once

#include "base/timestamp.h"
#include "verad/verad_clock_text.h"
#include "texts/app_language.h"

#include <QString>

namespace kavo {

// The local calendar days from the time to now, counted in whole hours over 24 and rounded, so days of
// 23 or 25 hours count as one; negative for a time in the future.
[[nodiscard]] int veradDayDistance(Timestamp time, Timestamp now);

[[nodiscard]] QString veradChatTime(Timestamp time, AppLanguage language, Timestamp now, bool alwaysUse24HourFormat = false);

// "Today" for today or a time in the future, else the label of veradChatTime.
[[nodiscard]] QString veradDayLabel(Timestamp time, AppLanguage language, Timestamp now);

} // namespace kavo
