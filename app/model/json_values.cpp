// Deep snapshots, deep equality and loose booleans of decoded JSON.
#include "model/json_values.h"

#include "base/json.h"

#include <cstring>

namespace kavo {
namespace {

// The same value of the same number type; doubles by their bits, so one NaN equals itself.
bool identicalScalar(const Json& a, const Json& b)
{
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_structured()) return false;
    return a == b;
}

// Members of two objects of the same size, in any order, found by key in b.
bool sameMembers(const Json& a, const Json& b)
{
    if (a.size() != b.size()) return false;
    const auto& right = b.get_ref<const Json::object_t&>();
    for (const auto& [key, value] : a.get_ref<const Json::object_t&>()) {
        const auto found = right.find(key);
        if (found == right.end() || !sameJsonValue(value, found->second)) return false;
    }
    return true;
}

} // namespace

FrozenJson immutableJsonValue(const Json& value)
{
    // The copy is deep already; handing it out only as const keeps every level unchangeable.
    return std::make_shared<const Json>(value);
}

bool sameJsonValue(const Json& a, const Json& b)
{
    if (&a == &b || identicalScalar(a, b)) return true;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameJsonValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) return sameMembers(a, b);
    if (a.is_structured() || b.is_structured()) return false;
    // Scalars of different kinds: numbers compare by value, everything else must match exactly.
    return a == b;
}

bool jsonBool(const Json& value)
{
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() == 1.0;
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        return text == "1" || text == "true" || text == "TRUE";
    }
    return false;
}

} // namespace kavo
