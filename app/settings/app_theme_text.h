// The theme texts: "theme" and the display name of each visual theme by its stored name.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

// The key's text in the language; the key itself for a key the table lacks.
[[nodiscard]] QString appThemeText(AppLanguage language, const QString& key);

} // namespace kavo
