// Shared member readers of the people records.
#include "model/record_fields.h"

#include "base/errors.h"
#include "base/json.h"

namespace kavo::record_fields {

const Json& requireObject(const Json& json, const char* record)
{
    if (!json.is_object()) throw FormatError(std::string(record) + " is not a JSON object");
    return json;
}

QString requiredText(const Json& json, const char* member)
{
    const Json* value = jsonMember(json, member);
    if (!value || !value->is_string()) throw FormatError(std::string("Member \"") + member + "\" must be a text");
    return *jsonString(*value);
}

std::optional<QString> optionalText(const Json& json, const char* member)
{
    const Json* value = jsonMember(json, member);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) throw FormatError(std::string("Member \"") + member + "\" must be a text or null");
    return jsonString(*value);
}

std::optional<QString> nonBlankTrimmed(const Json& json, const char* member)
{
    auto text = optionalText(json, member);
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

const Json& memberOrNull(const Json& json, const char* member)
{
    static const Json null;
    const Json* value = jsonMember(json, member);
    return value ? *value : null;
}

QString displayNameOrUsername(const std::optional<QString>& displayName, const QString& username)
{
    const QString trimmed = displayName.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? username : trimmed;
}

} // namespace kavo::record_fields
