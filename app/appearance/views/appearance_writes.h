// The look-and-feel setters as the pickers reach them: the state's appearance settings over the style
// table and the conversations' own styles.
#pragma once

#include "session/appearance_settings.h"

namespace kavo {

[[nodiscard]] AppearanceSettings appearanceSettingsOf(AppState& state);

} // namespace kavo
