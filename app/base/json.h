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
    template <class BasicJson>
    static void to_json(BasicJson& j, const QString& s)
    {
        j = s.toStdString();
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, QString& s)
    {
        s = QString::fromStdString(j.template get<std::string>());
    }
};
} // namespace nlohmann

namespace kavo {

// Parses UTF-8 JSON text; malformed text, and text nested deeper than maxJsonDepth or an object of more
// than maxJsonMembers members, is a FormatError naming the position. Every value read from outside goes
// through here (or parseJsonText, its plain C++ form).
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
