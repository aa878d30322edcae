// The URL launchers.
#include "platform/url_launcher.h"

#include <QDesktopServices>

namespace kavo {

namespace {

std::shared_ptr<UrlLauncher>& installedLauncher()
{
    // Process-wide: the system's one URL handler; tests put a fake in its place.
    static std::shared_ptr<UrlLauncher> launcher;
    return launcher;
}

} // namespace

bool DesktopUrlLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool RecordingUrlLauncher::openUrl(const QUrl& url)
{
    opened_.append(url);
    return true;
}

std::shared_ptr<UrlLauncher> platformUrlLauncher()
{
    if (!installedLauncher()) installedLauncher() = std::make_shared<DesktopUrlLauncher>();
    return installedLauncher();
}

std::shared_ptr<UrlLauncher> setPlatformUrlLauncher(std::shared_ptr<UrlLauncher> launcher)
{
    std::shared_ptr<UrlLauncher> previous = std::move(installedLauncher());
    installedLauncher() = std::move(launcher);
    return previous;
}

} // namespace kavo
