// Language identification with CLD2, the compact language detector the system's packages provide.
#pragma once

#include <QString>

namespace kavo {

// The language tag of a text ("es", "iw", "zh-Hant", ...), or "und" unless CLD2's best-effort answer is
// reliable and its top language holds at least the confidence (0 to 1) of the text.
[[nodiscard]] QString cld2LanguageTag(const QString& text, double confidence);

} // namespace kavo
