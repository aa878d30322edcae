/*
 * Checks the shape of server lists while copying them out, and merges two event lists through a
 * hash from id text to list position, so that a repeated event is found without a search.
 */
#include "social/social_items.h"

#include "base/errors.h"
#include "base/json.h"

#include <QHash>

namespace kavo {

namespace {
constexpr std::size_t kMergedEvents = 120;
}

std::vector<Json> socialItems(const Json& value)
{
    if (value.is_null()) return {};
    if (!value.is_array()) throw FormatError("Social answer is not a list");
    std::vector<Json> items;
    items.reserve(value.size());
    for (const Json& item : value) {
        if (!item.is_object()) throw FormatError("Social list entry is not an object");
        items.push_back(item);
    }
    return items;
}

QString socialIdText(const Json& value)
{
    if (const std::optional<QString> text = jsonString(value)) return *text;
    return dumpJsonText(value);
}

std::vector<Json> socialMerge(const std::vector<Json>& current, const std::vector<Json>& page)
{
    std::vector<Json> merged;
    QHash<QString, std::size_t> positions;
    const auto take = [&merged, &positions](const std::vector<Json>& events) {
        for (const Json& event : events) {
            const Json* id = jsonMember(event, "id");
            // An event without an id is keyed as a JSON null, so such events replace one another
            // and the last one stays.
            const QString key = socialIdText(id ? *id : Json());
            if (const auto seen = positions.constFind(key); seen != positions.constEnd()) {
                merged[*seen] = event;
                continue;
            }
            positions.insert(key, merged.size());
            merged.push_back(event);
        }
    };
    take(current);
    take(page);
    // Trimming waits until both lists are in, because it shifts the indexes kept in positions; 150
    // merged events lose their first 30.
    if (merged.size() > kMergedEvents) merged.erase(merged.begin(), merged.end() - kMergedEvents);
    return merged;
}

} // namespace kavo
