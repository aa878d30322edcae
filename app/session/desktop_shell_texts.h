// The texts the desktop runner shows for the app: tray labels and message notifications, and the update bar.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

// "newMessage", "lockedMessage", "trayOpen", "trayQuit", "trayTitle", "trayBody"; an unknown key gives itself.
[[nodiscard]] QString desktopShellText(AppLanguage language, const QString& key);
// "available" (with "{version}"), "download", "later"; an unknown key gives itself.
[[nodiscard]] QString desktopUpdateText(AppLanguage language, const QString& key);

} // namespace kavo
