// The chat texts of the conversation list and the conversation screens, nine languages per key.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The key's text in the language; an unknown key reads as itself. Callers fill "{count}" themselves.
[[nodiscard]] QString veradChatText(AppLanguage language, const QString& key);
// In the state's interface language.
[[nodiscard]] QString veradChatText(const AppState& state, const QString& key);

} // namespace kavo
