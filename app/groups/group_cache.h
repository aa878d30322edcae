// The group cache on the secure store: one entry per user, {"groups": [...], "keys": {...}}; long texts
// are decoded and encoded on a worker.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo {

// The decoded entry; FormatError for text that is no JSON object.
[[nodiscard]] QCoro::Task<Json> decodeGroupCache(QString text);
[[nodiscard]] QCoro::Task<QString> encodeGroupCache(Json cache);
// What an absent entry reads as.
[[nodiscard]] Json emptyGroupCache();

} // namespace kavo
