// The list helpers every social page uses on server answers.
#pragma once

#include "base/json_fwd.h"

#include <QString>

#include <vector>

namespace kavo {

// New copies of the objects of a JSON list; null gives an empty list. Anything but a list of objects is a
// FormatError.
[[nodiscard]] std::vector<Json> socialItems(const Json& value);

// The current events followed by a newer page, one per id (ids compared by their text form: the number 7
// and the text "7" are one id); a later copy replaces an earlier one in place. At most the last 120 remain.
[[nodiscard]] std::vector<Json> socialMerge(const std::vector<Json>& current, const std::vector<Json>& page);

// The text form of a JSON value: a text as it is, anything else as its JSON text.
[[nodiscard]] QString socialIdText(const Json& value);

} // namespace kavo
