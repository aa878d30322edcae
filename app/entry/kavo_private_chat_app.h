// The application root: owns AppState and the device resource monitor for the whole run, turns the window
// system's states into lifecycle states, handles memory pressure, and hosts the navigator (the entry gate
// as its home) inside the global notice frame, the privacy gate, the app theme and the overlay host.
#pragma once

#include "base/link_hold.h"
#include "entry/app_features.h"
#include "entry/app_lifecycle_mapping.h"
#include "session/app_state_ports.h"
#include "session/device_resource_monitor.h"
#include "session/session_account_restore.h"
#include "session/session_lifecycle_ports.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace kavo {

class AppEntryGate;
class AppLock;
class AppPrivacyGate;
class AppState;
class AppThemeController;
class CallAlertsLink;
class CallOverlaysLink;
struct ChatScreenServices;
class Clock;
class NotificationsChannel;
class DarkPreference;
class MotionPreference;
class PasswordKdfChannel;
class SessionLifecycle;
class VeradNavigator;
class VeradOverlayHost;
class VeradAppThemes;
class VeradAnimationPreferenceScope;
class VeradThemeCrossfade;
class WindowLifecycleObserver;

class KavoPrivateChatApp final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kThemeFade{280};

    struct Setup {
        // With no account restore among them, the root's session lifecycle serves it.
        AppStateServices services;
        SessionLifecyclePorts sessionPorts;
        // The stored contacts read back when a session is restored; none: an empty list.
        SessionAccountRestore::LoadContacts loadStoredContacts;
        std::shared_ptr<PasswordKdfChannel> passwordKdf; // none: the derivation runs on a worker
        Clock* clock = nullptr; // the system clock when none
        std::shared_ptr<DarkPreference> darkPreference;
        // The system's request to leave animations out; none: the system never asks.
        std::shared_ptr<MotionPreference> motionPreference;
        // The native side the device resource monitor reads; none: no monitor, the device counts as unconstrained.
        engine::BinaryMessenger* messenger = nullptr;
        // What the services are made from; kept as long as the root.
        std::shared_ptr<void> keepAlive;
        // The stores the account's features work on (kept alive by keepAlive); none: no features are
        // made (the root's own tests).
        std::optional<AppFeatureStores> features;
        bool startInit = true;
        // What the privacy checks ask; none: the features' notifications channel, else one without a
        // native side.
        std::shared_ptr<NotificationsChannel> notifications;
    };
    // The stores of the platform's folders and the system's dark preference; the caller adds the messenger.
    [[nodiscard]] static Setup productionSetup();
    // The same on another clock, in the given folders (tests of the whole composition).
    [[nodiscard]] static Setup productionSetup(Clock& clock, const StandardFolders& folders);

    explicit KavoPrivateChatApp(Setup setup, QWidget* parent = nullptr);
    ~KavoPrivateChatApp() override;

    [[nodiscard]] AppState& state() const { return *state_; }
    [[nodiscard]] SessionLifecycle& sessionLifecycle() const { return *session_; }
    [[nodiscard]] AppLock& appLock() const { return *appLock_; }
    // None when the setup named no stores.
    [[nodiscard]] AppFeatures* features() const { return features_.get(); }
    // What the conversation pages work through; none without features.
    [[nodiscard]] const std::shared_ptr<const ChatScreenServices>& chatServices() const { return chatServices_; }
    [[nodiscard]] AppLifecycleState lifecycle() const { return lifecycle_; }
    [[nodiscard]] bool privacyShieldVisible() const;
    [[nodiscard]] bool darkShown() const;
    [[nodiscard]] const VeradAppThemes& themes() const;
    [[nodiscard]] VeradThemeCrossfade& crossfade() const;
    [[nodiscard]] VeradNavigator* navigator() const { return navigator_; }
    [[nodiscard]] AppEntryGate* gate() const;
    [[nodiscard]] VeradOverlayHost* overlayHost() const;
    [[nodiscard]] DeviceResourceMonitor* resourceMonitor() const { return resourceMonitor_.get(); }
    // The privacy cover above the content: the shield, or the lock screen while locked; none when clear.
    [[nodiscard]] QWidget* visibleCover() const;
    [[nodiscard]] AppPrivacyGate& privacyGate() const { return *privacyGate_; }
    // Animations are left out: the system asks for it, or the device saves energy.
    [[nodiscard]] bool reduceMotion() const;

    // The end of the run, before the root is destroyed: the features' modules shut down in reverse order
    // and their work settles. Joins a shut-down already running; nothing to do without features.
    QCoro::Task<void> shutdown();
    // The shut-down run to its end in a loop of its own, for callers outside the event loop (the host's
    // quit, the destructor of a root that was not shut down); a failure is logged.
    void shutdownAndWait();

    // The offline screen's retry; the session lifecycle puts its own restore here.
    void setRetrySessionRestore(std::function<void()> retry);

    // The observer callbacks, called from the window system's events (public for the platform layers).
    void didChangeAppLifecycleState(AppLifecycleState lifecycle);
    void didHaveMemoryPressure();
    void didChangePlatformBrightness();

signals:
    void lifecycleChanged(kavo::AppLifecycleState lifecycle);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void handleSessionChanged();
    void resourcesChanged();
    void rebuildNavigator();
    void windowSystemChanged(AppLifecycleState mapped);

    // Declared in the order of their making: the language destroys them in reverse, after the shut-down.
    std::shared_ptr<void> keepAlive_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<SessionLifecycle> session_;
    std::unique_ptr<AppLock> appLock_;
    std::unique_ptr<AppFeatures> features_;
    LinkHold disposal_;
    std::shared_ptr<SessionAccountRestore> accountRestore_;
    LinkHold restoreAttached_;
    // What the conversation pages work through; goes before the features it points into.
    std::shared_ptr<const ChatScreenServices> chatServices_;
    Clock& clock_;
    std::function<void()> retrySessionRestore_;

    // The screens read the state: they go before it.
    std::shared_ptr<MotionPreference> motionPreference_;
    // The animation switch of every screen below the root (a child of the root).
    VeradAnimationPreferenceScope* motion_ = nullptr;
    std::unique_ptr<AppThemeController> themes_;
    AppPrivacyGate* privacyGate_;
    QWidget* navigatorSlot_;
    QVBoxLayout* navigatorLayout_;
    VeradNavigator* navigator_ = nullptr;
    QPointer<VeradOverlayHost> overlayHost_;

    // The incoming-call banner, the minimised window and the answered call's screen; none without features.
    std::unique_ptr<CallOverlaysLink> callOverlays_;
    // The ring, the ring-back tone and the ongoing-call service; none without features.
    std::unique_ptr<CallAlertsLink> callAlerts_;
    LinkHold heard_;
    std::unique_ptr<DeviceResourceMonitor> resourceMonitor_;
    // The window system's reports go first: they would reach a root that is half gone.
    std::unique_ptr<WindowLifecycleObserver> windowObserver_;
    AppLifecycleState lifecycle_ = AppLifecycleState::resumed;
    std::optional<QString> accountId_;
};

} // namespace kavo
