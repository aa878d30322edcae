// The nine-language texts of saving media: "save" ("Save to Photos") and "permission" ("Allow photo saving
// in Settings."); an unknown key reads as itself.
#pragma once

#include <QString>

namespace kavo {

class AppState;

[[nodiscard]] QString mediaSaveText(const AppState& state, const QString& key);

} // namespace kavo
