/*
 * Reads single members out of loosely typed JSON and folds a missing key and an unusable value
 * into the same empty answer, so callers need no error path. Integers, alone or in a list, pass
 * one shared range check. A last helper takes a replaced widget out of the tree.
 */
#include "games/classic/classic_position.h"

#include "base/json.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kavo::classic {

const Json& emptyPosition()
{
    static const Json empty = Json::object();
    return empty;
}

QString textAt(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value != nullptr ? jsonString(*value).value_or(QString()) : QString();
}

std::optional<double> numberAt(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value != nullptr ? jsonDouble(*value) : std::nullopt;
}

namespace {
std::optional<int> smallInt(const Json& value)
{
    const std::optional<std::int64_t> n = jsonInt64(value);
    // Checked before the cast: 3,000,000,000 would not fit a 32-bit int.
    if (!n || *n < -1'000'000 || *n > 1'000'000) return std::nullopt;
    return int(*n);
}
} // namespace

std::optional<int> intAt(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value != nullptr ? smallInt(*value) : std::nullopt;
}

std::vector<int> intsAt(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    std::vector<int> out;
    if (value == nullptr || !value->is_array()) return out;
    // A bad element keeps its place so that later ones keep their index: [4, "x", 7] reads as 4,
    // -1, 7.
    for (const Json& item : *value) out.push_back(smallInt(item).value_or(-1));
    return out;
}

std::vector<Json> mapsAt(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    if (value == nullptr || !value->is_array()) return {};
    std::vector<Json> items;
    for (const Json& item : *value) {
        // Drops the maps already gathered too.
        if (!item.is_object()) return {};
        items.push_back(item);
    }
    return items;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
long long wholeOf(double value) { return std::llround(std::clamp(value, -1e15, 1e15)); }

QRgb inkOf(const VeradTokens& tokens) { return tokens.ink; }

void dropLater(QWidget* widget)
{
    if (widget == nullptr) return;
    widget->hide();
    // Leaves the old parent's layout now, so a replacement does not share the space with it until
    // the deletion.
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace kavo::classic
