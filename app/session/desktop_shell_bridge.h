// The application's end of the desktop channel to the native runner: tray labels, close to the tray,
// notifications and window flashes for messages that arrive on a linked computer while the window is
// behind, the conversation of a clicked notification, and the runner's version.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "engine/method_channel.h"
#include "texts/app_language.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace kavo {
namespace engine {
class BinaryMessenger;
}

class AppState;
class ChatMessage;
struct Contact;
struct PackageInfo;

struct RunnerVersion {
    QString version;
    int build = 0;

    friend bool operator==(const RunnerVersion&, const RunnerVersion&) = default;
};

// What the bridge asks of its neighbours.
struct DesktopShellPorts {
    // Opens the conversation of a clicked notification (the messaging engine).
    std::function<void(const QString& conversationId, const QString& messageId)> openConversation;
    // The name screens show for a contact.
    std::function<QString(const Contact& contact)> displayContactName;
};

class DesktopShellBridge final {
public:
    static constexpr std::chrono::seconds kNotifySpacing{3};

    // Speaks "com.kavo.privatechat/desktop" on the messenger, which must outlive the bridge.
    DesktopShellBridge(AppState& state, engine::BinaryMessenger& messenger, Clock& clock, DesktopShellPorts ports);
    ~DesktopShellBridge();
    DesktopShellBridge(const DesktopShellBridge&) = delete;
    DesktopShellBridge& operator=(const DesktopShellBridge&) = delete;

    // After every change of the state: the tray labels after a language change, close-to-tray after a
    // linked computer signs in or out. Sends nothing when nothing changed.
    QCoro::Task<void> sync();
    // An incoming message on a linked computer while the window is not in front: a notification at most
    // every 3 s per conversation, a flash every time.
    QCoro::Task<void> messageArrived(ChatMessage message);
    // The runner's (version, build), or none when it does not answer usably.
    QCoro::Task<std::optional<RunnerVersion>> desktopRunnerVersion();

private:
    // The runner's answer; none when nothing serves the channel or the runner answered with an error.
    QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariant arguments = {});
    void attach();
    void notificationClicked(const QVariant& arguments);
    [[nodiscard]] QString notificationTitle(const QString& peerId) const;

    struct Notified {
        std::int64_t atMicros = 0;
        QString messageId;
        // The account signed in when the notification went out: its clicks open nothing for another.
        QString accountId;
    };

    AppState& state_;
    engine::MethodChannel channel_;
    Clock& clock_;
    DesktopShellPorts ports_;
    bool handlerAttached_ = false;
    std::optional<bool> closeToTraySent_;
    std::optional<AppLanguage> labelsLanguage_;
    bool labelsLockWhenHidden_ = false;
    QHash<QString, Notified> lastNotified_;
    LifeGuard life_;
};

// The installed version: the runner's when it answers, else the package information's; notifies.
// A failure leaves the version as it was.
QCoro::Task<void> loadInstalledVersion(AppState& state, DesktopShellBridge& bridge,
                                       std::function<PackageInfo()> packageInfo);
// The installed build the update checker compares with: the runner's, else the package's build number,
// 0 when that is no decimal number.
QCoro::Task<qint64> installedDesktopBuild(DesktopShellBridge& bridge, std::function<PackageInfo()> packageInfo);
// "2.12.5 (127)"; empty while the version is unknown.
[[nodiscard]] QString installedVersionLabel(const AppState& state);

} // namespace kavo
