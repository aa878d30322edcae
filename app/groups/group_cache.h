// The group cache on the secure store: one entry per user, {"groups": [...], "keys": {...}}; long texts
// are decoded and encoded on a worker.
#pragma once

#include "base/json_fwd.h"
#include "groups/chat_group.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <map>

class QThreadPool;

namespace kavo {

// The decoded entry; FormatError for text that is no JSON object. A long text goes to a thread of the
// pool, which the caller keeps until the task ends.
[[nodiscard]] QCoro::Task<Json> decodeGroupCache(QString text, QThreadPool& json);
[[nodiscard]] QCoro::Task<QString> encodeGroupCache(Json cache, QThreadPool& json);
// What an absent entry reads as.
[[nodiscard]] Json emptyGroupCache();
// The decoded JSON as an entry; FormatError when it is no object.
[[nodiscard]] Json groupCacheObject(Json decoded);

// What an entry gives the group list before the server answers: its groups but the archived ones, and the
// members' key pins of its "keys" object (a pin is a text; anything else there holds none).
struct GroupCacheReading {
    QList<ChatGroup> groups;
    std::map<QString, QString> keyPins;
};
[[nodiscard]] GroupCacheReading readGroupCache(const Json& cache);

} // namespace kavo
