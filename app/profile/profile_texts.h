// The texts of the profile pages: the personal details (nine languages) and the personal signature
// (English, Chinese and Japanese; every other language reads English).
#pragma once

#include "texts/app_language.h"
#include "texts/nine_language_table.h"

#include <QString>

namespace kavo {

class AppState;

[[nodiscard]] QString profileDetailText(AppLanguage language, const QString& key);
[[nodiscard]] QString profileDetailText(const AppState& state, const QString& key);
[[nodiscard]] QString profileSignatureText(AppLanguage language, const QString& key);
[[nodiscard]] QString profileSignatureText(const AppState& state, const QString& key);

// The data files behind them, for their column checks.
[[nodiscard]] const NineLanguageTable& profileDetailTable();
[[nodiscard]] const NineLanguageTable& profileSignatureTable();

} // namespace kavo
