// How the task screens write a due time: local time as year, month, day, hour and minute.
#pragma once

#include "base/timestamp.h"

#include <QString>

namespace kavo {

// "2024-03-05 09:07": the year as it is (not padded), the rest with two digits, the hour from 0 to 23.
[[nodiscard]] QString taskDate(Timestamp time);

} // namespace kavo
