// JSON helpers shared by every subsystem.
#include "base/json.h"

#include "base/bytes.h"
#include "base/json_text.h"

#include <cmath>
#include <limits>
#include <string>

namespace kavo {

Json parseJson(const QByteArray& utf8)
{
    return parseJsonText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

Json parseJson(const QString& text) { return parseJson(text.toUtf8()); }

QByteArray dumpJson(const Json& value)
{
    // Replace invalid UTF-8 instead of throwing: the text came from our own values.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString dumpJsonText(const Json& value) { return QString::fromUtf8(dumpJson(value)); }

std::optional<QString> jsonString(const Json& value)
{
    if (!value.is_string()) return std::nullopt;
    // A leading U+FEFF is part of the text (QString::fromStdString would drop it).
    return utf8Text(value.get_ref<const std::string&>());
}

std::optional<std::int64_t> jsonInt64(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> jsonDouble(const Json& value)
{
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

const Json* jsonMember(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace kavo
