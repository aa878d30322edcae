// Reading listed computers and writing their times.
#include "linked/linked_device_record.h"

#include "base/json.h"

#include <QDateTime>

namespace kavo {
namespace {

// Turns one JSON entry into a typed record in which only the id is required: the two helpers map a
// missing or non-text member to an empty text or an absent time, so an entry with a damaged name
// or time is still kept.
QString textOf(const Json& json, const char* key)
{
    const Json* value = jsonMember(json, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

std::optional<Timestamp> timeOf(const Json& json, const char* key)
{
    const Json* value = jsonMember(json, key);
    const std::optional<QString> text = value ? jsonString(*value) : std::nullopt;
    return text ? Timestamp::tryParse(*text) : std::nullopt;
}

} // namespace

std::optional<LinkedDeviceRecord> LinkedDeviceRecord::tryParse(const Json& json)
{
    if (!json.is_object()) return std::nullopt;
    LinkedDeviceRecord record;
    record.id = textOf(json, "id");
    // Missing, non-text and empty ids all arrive here as an empty text.
    if (record.id.isEmpty()) return std::nullopt;
    record.platform = textOf(json, "platform");
    record.deviceName = textOf(json, "device_name");
    record.approvedAt = timeOf(json, "approved_at");
    record.lastSeenAt = timeOf(json, "last_seen_at");
    return record;
}

} // namespace kavo
