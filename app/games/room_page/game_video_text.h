// The words of the room's video button and of the call pieces that stand over a game, in the order of the
// interface languages (en, ja, zh, ko, es, fr, de, pt, ru), unlike the other game tables.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The key's text in the language; English where the language has none; the key itself for a key the
// table lacks.
[[nodiscard]] QString gameVideoTextFor(AppLanguage language, const QString& key);
[[nodiscard]] QString gameVideoText(const AppState& state, const QString& key);

} // namespace kavo
