/*
 * Turns a local path into a file URL and passes it to the launcher.
 */
#include "media/open_with_system_app.h"

#include "platform/url_launcher.h"

#include <QUrl>

namespace kavo::media {

bool openWithSystemApp(UrlLauncher& launcher, const QString& path)
{
    return launcher.openUrl(QUrl::fromLocalFile(path));
}

} // namespace kavo::media
