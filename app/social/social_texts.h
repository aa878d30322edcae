// The social text table (English, Chinese, Japanese) and the tests built on it.
#pragma once

#include "base/json_fwd.h"
#include "texts/app_language.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kavo {

class AppState;

// The key's text: Chinese for zh, Japanese for ja, English for every other language; an unknown key
// answers itself.
[[nodiscard]] QString socialText(AppLanguage language, const QString& key);
// The same in the app state's interface language.
[[nodiscard]] QString socialText(const AppState& state, const QString& key);
[[nodiscard]] bool socialTextHasLabel(const QString& key);
// The line under an activity of that kind: its own sentence, else the kind's label, else "Activity";
// never the kind's raw name.
[[nodiscard]] QString socialActivityKindText(const AppState& state, const Json& kind);
// Whether an activity of that kind can be opened: "game_invite" and every text kind the table labels.
[[nodiscard]] bool openableSocialEventKind(const Json& kind);
// The number of keys in the table.
[[nodiscard]] int socialTextCount();

// A table of the circle's kind from the resources: key -> English, Chinese, Japanese (the program stops when
// it is missing or malformed: it is part of the program).
[[nodiscard]] QHash<QString, QStringList> readThreeLanguageTable(const QString& resource);
// The column of such a table for the language: Chinese, Japanese, else English.
[[nodiscard]] int threeLanguageColumn(AppLanguage language);

} // namespace kavo
