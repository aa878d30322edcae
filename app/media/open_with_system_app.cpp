#include "media/open_with_system_app.h"

#include "platform/url_launcher.h"

#include <QUrl>

namespace kavo::media {

bool openWithSystemApp(const QString& path)
{
    return platformUrlLauncher()->openUrl(QUrl::fromLocalFile(path));
}

} // namespace kavo::media
