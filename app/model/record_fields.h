// Member readers shared by the people records; their failures name the member.
#pragma once

#include "base/json_fwd.h"

#include <QString>

#include <optional>

namespace kavo::record_fields {

// The object itself, or a FormatError naming the record.
const Json& requireObject(const Json& json, const char* record);
// A text member that must be present.
[[nodiscard]] QString requiredText(const Json& json, const char* member);
// A text member that may be missing or null; present with another type is a FormatError.
[[nodiscard]] std::optional<QString> optionalText(const Json& json, const char* member);
// An optional text, trimmed, and none when blank.
[[nodiscard]] std::optional<QString> nonBlankTrimmed(const Json& json, const char* member);
// The member, or null when missing.
[[nodiscard]] const Json& memberOrNull(const Json& json, const char* member);

// The one naming rule of contacts and accounts: the trimmed display name unless blank, else the username.
[[nodiscard]] QString displayNameOrUsername(const std::optional<QString>& displayName, const QString& username);

} // namespace kavo::record_fields
