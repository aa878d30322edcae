// Opening an address outside the program: the system's browser (or whatever handles the scheme) on the
// desktop; tests install the recording launcher, which opens nothing.
#pragma once

#include <QList>
#include <QUrl>

#include <memory>

namespace kavo {

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether the system took the address; callers that need not know may ignore it.
    virtual bool openUrl(const QUrl& url) = 0;
};

// QDesktopServices::openUrl.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override;
};

// Keeps every address it was asked to open, in order, and reports each as taken.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override;
    [[nodiscard]] const QList<QUrl>& opened() const { return opened_; }

private:
    QList<QUrl> opened_;
};

} // namespace kavo
