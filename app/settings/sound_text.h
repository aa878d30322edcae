// The sounds page's texts in the nine interface languages: the categories, the built-in sounds, the
// custom row and its limit. A key the table does not hold reads as itself.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

[[nodiscard]] QString soundText(AppLanguage language, const QString& key);
// In the configured interface language of the state.
[[nodiscard]] QString soundText(const AppState& state, const QString& key);

} // namespace kavo
