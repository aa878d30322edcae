// JSON values: the ordered json type, QString conversions, strict parsing and range-checked numbers.
#pragma once

#include "base/json_fwd.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void from_json(const ordered_json& j, QString& s) { s = QString::fromStdString(j.get<std::string>()); }
};
} // namespace nlohmann

namespace kavo {

// The deepest nesting of arrays and objects parseJson accepts: far above any format read here, far below
// what copying, dumping and comparing a value (all recursive) can survive on a thread's stack.
inline constexpr int maxJsonDepth = 64;

// Parses UTF-8 JSON text; malformed text, and text nested deeper than maxJsonDepth, is a FormatError
// naming the position. Every value read from outside goes through here.
[[nodiscard]] Json parseJson(const QByteArray& utf8);
[[nodiscard]] Json parseJson(const QString& text);

// Compact text without white space, members in their order.
[[nodiscard]] QByteArray dumpJson(const Json& value);
[[nodiscard]] QString dumpJsonText(const Json& value);

// The text of a string value, or none for any other kind.
[[nodiscard]] std::optional<QString> jsonString(const Json& value);

// An integer from a JSON number: integers in range, and finite doubles with an integral value in range.
// Anything else (fractions, NaN, out of range, other kinds) is none: never an undefined cast.
[[nodiscard]] std::optional<std::int64_t> jsonInt64(const Json& value);

// A finite real from any JSON number, or none.
[[nodiscard]] std::optional<double> jsonDouble(const Json& value);

// Member lookups that give none when the value is not an object or has no such member.
[[nodiscard]] const Json* jsonMember(const Json& object, const char* key);

} // namespace kavo

#ifdef Q_OS_WIN
class QDebug;
// A signal that carries a Json makes Qt ask whether QDebug prints one. On Windows QDebug also prints MSG,
// and weighing that overload instantiates the value's conversion to the incomplete MSG: a hard error.
// A Json is never printed with QDebug, so the answer is no.
template <>
struct QTypeTraits::has_ostream_operator<QDebug, kavo::Json, void> : std::false_type {};
#endif
