// The social text table (English, Chinese, Japanese) and the tests built on it.
#pragma once

#include "base/json_fwd.h"
#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The key's text: Chinese for zh, Japanese for ja, English for every other language; an unknown key
// answers itself.
[[nodiscard]] QString socialText(AppLanguage language, const QString& key);
// The same in the app state's interface language.
[[nodiscard]] QString socialText(const AppState& state, const QString& key);
[[nodiscard]] bool socialTextHasLabel(const QString& key);
// Whether an activity of that kind can be opened: "game_invite" and every text kind the table labels.
[[nodiscard]] bool openableSocialEventKind(const Json& kind);
// The number of keys in the table.
[[nodiscard]] int socialTextCount();

} // namespace kavo
