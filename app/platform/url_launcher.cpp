// The URL launchers.
#include "platform/url_launcher.h"

#include <QDesktopServices>

namespace kavo {

bool DesktopUrlLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool RecordingUrlLauncher::openUrl(const QUrl& url)
{
    opened_.append(url);
    return true;
}

} // namespace kavo
