// The texts of conversation tasks in English, Chinese and Japanese; every other language reads English.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The key's text in the language; an unknown key stands for itself.
[[nodiscard]] QString taskText(AppLanguage language, const QString& key);
// The same in the app's interface language.
[[nodiscard]] QString taskText(const AppState& state, const QString& key);

} // namespace kavo
