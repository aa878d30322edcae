// The standard ISO-8601 text of stored times that are not message stamps: milliseconds, microseconds only
// when they are not zero, then "Z" (edit times, read-once deadlines, read marks).
#pragma once

#include "base/timestamp.h"

#include <QString>

namespace kavo::store {

[[nodiscard]] QString standardIsoText(Timestamp time);

} // namespace kavo::store
