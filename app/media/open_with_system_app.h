// Opening a local file with the system's default application, through the URL launcher.
#pragma once

#include <QString>

namespace kavo {
class UrlLauncher;
}

namespace kavo::media {

// True when the launcher took the file's address.
bool openWithSystemApp(UrlLauncher& launcher, const QString& path);

} // namespace kavo::media
