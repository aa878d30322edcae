// The contact card's texts in the nine interface languages ("Contact card", "View and add contact", ...).
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The key's text in the language; every key asked for is in the table.
[[nodiscard]] QString contactCardLabel(AppLanguage language, const QString& key);
[[nodiscard]] QString contactCardLabel(const AppState& state, const QString& key);

} // namespace kavo
