// The account's features around one AppState and its session lifecycle: one module per subsystem
// (linked computers, contacts, messaging, settings and profile, desktop), installed over the kernel in
// that order, joined to the session's tear-down and shut down in reverse.
#pragma once

#include "base/async.h"
#include "base/link_hold.h"
#include "session/app_kernel.h"
#include "session/app_module.h"
#include "voice/voice_devices.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace kavo {

class AppState;
class AppearanceSettings;
class CallMediaStack;
class CallsLink;
class CallsModule;
class ContactBook;
class ContactKeyPins;
class ContactMediaSend;
class ContactsModule;
class DesktopModule;
class DesktopShellBridge;
class DesktopUpdateChecker;
class ExternalShareIntake;
class ForegroundModuleNotificationCleanup;
class FreshKeyGate;
class GroupState;
class HomeGroupsPort;
class LinkedDeviceController;
class LinkedModule;
class MediaAvailability;
class MediaPrefetch;
class MessageHints;
class MessagingModule;
class NotificationOpening;
class ProfileSettings;
class SettingsActions;
class SettingsModule;
struct Inbox;
struct Messaging;
struct MessageNotices;

namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}
class SendDiagnostics;

// The stores the features work on; owned by the caller for the whole run.
struct AppFeatureStores {
    store::LocalStore* store = nullptr;
    crypto::CryptoService* crypto = nullptr;
    SendDiagnostics* diagnostics = nullptr;
    // The program's own folder for copies of shared files.
    QString shareFolder;
    // Makes the calls' media stack (the host offers it); none: calls have no media.
    std::function<std::unique_ptr<CallMediaStack>()> callMediaStack;
    // The voice messages' recorder, player and recogniser; those left empty are the program's own.
    VoiceDevices voiceDevices;
};

class AppFeatures final : public QObject {
    Q_OBJECT
public:
    // Must go before the state and the lifecycle; the kernel's services outlive it.
    // callsLink: the calls' ports the session lifecycle was made with; none: one of its own.
    explicit AppFeatures(AppKernel kernel, std::function<std::unique_ptr<CallMediaStack>()> callMediaStack = {},
                         std::shared_ptr<CallsLink> callsLink = nullptr, VoiceDevices voiceDevices = {});
    ~AppFeatures() override;

    [[nodiscard]] const AppKernel& kernel() const { return kernel_; }
    [[nodiscard]] LinkedModule& linked() const { return *linked_; }
    [[nodiscard]] ContactsModule& contacts() const { return *contacts_; }
    [[nodiscard]] MessagingModule& messagingModule() const { return *messaging_; }
    [[nodiscard]] SettingsModule& settings() const { return *settings_; }
    [[nodiscard]] DesktopModule& desktop() const { return *desktop_; }
    [[nodiscard]] CallsModule& calls() const { return *calls_; }

    [[nodiscard]] LinkedDeviceController& linkedDevices() const;
    [[nodiscard]] ContactKeyPins& keyPins() const;
    [[nodiscard]] ContactBook& contactBook() const;
    [[nodiscard]] FreshKeyGate& freshKeys() const;
    [[nodiscard]] const Messaging& messaging() const;
    // The message hints, the unread badge and push registration.
    [[nodiscard]] const MessageNotices& notices() const;
    // The inbox synchronisation loop and the read state.
    [[nodiscard]] const Inbox& inbox() const;
    // The outbox's media send, the ready copies of received media and their background prefetch.
    [[nodiscard]] ContactMediaSend& mediaSend() const;
    [[nodiscard]] MediaAvailability& mediaAvailability() const;
    [[nodiscard]] MediaPrefetch& mediaPrefetch() const;
    [[nodiscard]] NotificationOpening& notificationOpening() const;
    [[nodiscard]] ForegroundModuleNotificationCleanup& notificationCleanup() const;
    [[nodiscard]] ProfileSettings& profile() const;
    [[nodiscard]] AppearanceSettings& appearance() const;
    // None without a messenger.
    [[nodiscard]] DesktopShellBridge* desktopShell() const;
    [[nodiscard]] ExternalShareIntake* externalShare() const;
    // The group state, for the pages that reach groups through a port; gone with these features.
    [[nodiscard]] std::weak_ptr<GroupState> groups() const { return groups_; }
    // Made once init has opened the preferences; none before.
    [[nodiscard]] DesktopUpdateChecker* desktopUpdates() const;

    // The restored session is up: the account, the device's own key, the hints, push registration and the
    // inbox's start-up work run in the background.
    void sessionStarted();

    // The end of the run: the modules shut down in reverse order of installation, each awaited, then the
    // requests still in flight end and the store's and the send log's work settles. Joins a shut-down
    // already running.
    QCoro::Task<void> shutdown();

private:
    // Hears the state's changes, its lifecycle and its disposal.
    void listen();
    void stateChanged();
    void lifecycleChanged();
    static QCoro::Task<void> runShutdown(QPointer<AppFeatures> self);

    AppKernel kernel_;
    AppModules modules_;
    LinkedModule* linked_ = nullptr;
    ContactsModule* contacts_ = nullptr;
    MessagingModule* messaging_ = nullptr;
    SettingsModule* settings_ = nullptr;
    DesktopModule* desktop_ = nullptr;
    CallsModule* calls_ = nullptr;
    // The home's groups port while these features live.
    std::shared_ptr<HomeGroupsPort> homeGroups_;
    std::weak_ptr<GroupState> groups_;
    SharedTask<void> shutdown_;
    bool wasForeground_ = true;
    // The hints a linked computer's receive round reloads; empty before the messaging module and after
    // the shut-down began.
    std::shared_ptr<MessageHints*> presentHints_;
    // The inbox's, the session end's and push registration's call ports, joined to the calls module.
    std::shared_ptr<CallsLink> callsLink_;
    // What the links between the modules put in place, in the order of their making: the language undoes
    // them in reverse, after the shut-down and before the modules go.
    LinkHold services_;
    LinkHold mediaBubbles_;
    LinkHold voice_;
    LinkHold hints_;
    LinkHold homeGroupsHold_;
    std::unique_ptr<SettingsActions> settingsActions_;
    LinkHold deepOpens_;
    LinkHold contactScreens_;
    LinkHold gameCalls_;
};

} // namespace kavo
