// The clock and date texts of an interface language: one formatter for every time a screen shows (a
// message, a search result, a game record, a call, a linked computer), so none reads "3:21" beside
// "09:30" or a raw "2026-05-04 09:18".
#pragma once

#include "base/timestamp.h"
#include "texts/app_language.h"

#include <QString>

#include <cstdint>

class QTime;

namespace kavo {

// Whether the platform's short time format runs on a 24-hour clock ("H" in its pattern).
[[nodiscard]] bool platformUses24HourClock();

// The hour and minute of a message in the language's short time format, on a 24-hour clock when asked.
[[nodiscard]] QString veradMessageClock(const QTime& time, AppLanguage language, bool use24HourClock);
// The message clock of a moment in local time, on the platform's clock.
[[nodiscard]] QString veradMessageClock(Timestamp at, AppLanguage language);

// The language's short date and its message clock in local time ("05.01.26 09:04" in German).
[[nodiscard]] QString veradDateTime(Timestamp time, AppLanguage language, bool use24HourClock);
// The same on the platform's clock.
[[nodiscard]] QString veradDateTime(Timestamp time, AppLanguage language);

// A length of time as minutes (unpadded, past 59 too) and two-digit seconds ("7:05"): calls, their records
// and voice messages alike; a negative length reads as none.
[[nodiscard]] QString veradDuration(std::int64_t seconds);

} // namespace kavo
