// The nine-language texts of the linked-computer road.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The text of the key in that language; the key itself when the table has no such key.
[[nodiscard]] QString linkedDeviceTextFor(AppLanguage language, const QString& key);
// The text in the interface language of the state's configuration.
[[nodiscard]] QString linkedDeviceText(const AppState& state, const QString& key);
// The refusal texts of the road come from linkedDeviceErrorText (texts/neighbour_texts.h), which LocalText.error
// reads.

} // namespace kavo
