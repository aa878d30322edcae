// Plural forms in the text tables: a text that depends on a count holds one form per plural category of
// its language, joined by "|" (one|other for English, Spanish, French, German and Portuguese; one|few|many
// for Russian; a single form for Japanese, Chinese and Korean).
#pragma once

#include "texts/app_language.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace kavo {

// The form of the text for the count in the language (its code, "en" … "ru"); a text without "|" is its
// only form, and a text with fewer forms than the language has categories gives its last form for the
// missing ones. Unknown codes take the English rule.
[[nodiscard]] QString pluralForm(QStringView languageCode, const QString& text, std::int64_t count);
// How many forms a text of the language holds when it depends on a count.
[[nodiscard]] int pluralFormCount(QStringView languageCode);
[[nodiscard]] QString pluralForm(AppLanguage language, const QString& text, std::int64_t count);
// The count's form with the count written where "{count}" stands.
[[nodiscard]] QString countedText(AppLanguage language, const QString& text, std::int64_t count);
// The form of the text for a count that is not known: its last, the form for many.
[[nodiscard]] QString pluralFormOfUnknownCount(const QString& text);

} // namespace kavo
