// The ids that make a write take effect once: a retried write carries the id it was first sent with.
#pragma once

#include <QString>

namespace kavo {

class Clock;

// The clock's time in microseconds since the epoch, "-" and a number below 2^32 drawn from the operating
// system's secure source; both decimal without padding.
[[nodiscard]] QString newOperationId(const Clock& clock);

} // namespace kavo
