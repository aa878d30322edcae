// The languages of on-device translation: codes from language names and tags, the supported list and the
// test whether a text has anything to translate.
#pragma once

#include <QString>

#include <optional>

namespace kavo {

// The two-letter code of a language name or tag: "pt_BR" and "pt-br" give "pt", "zh-Hant" gives "zh";
// the old codes of Hebrew, Indonesian and Yiddish give "he", "id" and "yi".
[[nodiscard]] QString translationLanguageCode(const QString& languageName);

// The English name of a supported language by its code ("es" → "Spanish"); none outside the list.
[[nodiscard]] std::optional<QString> supportedTranslationLanguage(const QString& code);

// A text needs translation only when it holds at least one letter.
[[nodiscard]] bool hasTranslatableLetter(const QString& text);

} // namespace kavo
