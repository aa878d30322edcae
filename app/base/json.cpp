// JSON helpers shared by every subsystem.
#include "base/json.h"

#include "base/bytes.h"
#include "base/errors.h"

#include <cmath>
#include <limits>

namespace kavo {
namespace {

// The position of the first bracket that opens a level beyond the limit, or -1. Brackets inside strings
// do not count; for valid JSON the count is exact, and invalid JSON fails the parse anyway.
qsizetype firstTooDeep(const QByteArray& utf8)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return -1;
}

} // namespace

Json parseJson(const QByteArray& utf8)
{
    if (const qsizetype at = firstTooDeep(utf8); at >= 0)
        throw FormatError("Invalid JSON: nested deeper than " + std::to_string(maxJsonDepth) + " levels at byte " +
                          std::to_string(at));
    try {
        return Json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const Json::exception& e) {
        throw FormatError(std::string("Invalid JSON: ") + e.what());
    }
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
