// The nine interface languages, in the order of every nine-language text table.
#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace kavo {

enum class AppLanguage { en, ja, zh, ko, es, fr, de, pt, ru };

inline constexpr std::array<AppLanguage, 9> allAppLanguages{
    AppLanguage::en, AppLanguage::ja, AppLanguage::zh, AppLanguage::ko, AppLanguage::es,
    AppLanguage::fr, AppLanguage::de, AppLanguage::pt, AppLanguage::ru};

// The column of a language in a nine-language table.
[[nodiscard]] constexpr int languageIndex(AppLanguage language) { return static_cast<int>(language); }

// The stored name: "en", "ja", ...
[[nodiscard]] QString appLanguageName(AppLanguage language);
// The language of a stored name; a name that matches none gives en.
[[nodiscard]] AppLanguage appLanguageFromName(QStringView name);

} // namespace kavo
