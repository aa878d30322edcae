// The nine-language texts of the linked-computer road and the user texts of its server refusals.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

class AppState;

// The text of the key in that language; the key itself when the table has no such key.
[[nodiscard]] QString linkedDeviceTextFor(AppLanguage language, const QString& key);
// The text in the interface language of the state's configuration.
[[nodiscard]] QString linkedDeviceText(const AppState& state, const QString& key);
// Registers the refusal texts of the linked-computer road with the texts module, so that
// linkedDeviceErrorText (texts/neighbour_texts.h) and LocalText.error give them. Safe to call more than once.
void registerLinkedDeviceTexts();

} // namespace kavo
