// The account's features around one AppState and its session lifecycle: the linked-computer controller,
// contacts with their key pins and fresh-key gate, the messaging engine with its hints, badge, push
// registration and inbox, the media send and received media, edits, recalls and deletions, the opening
// of notifications, the profile and appearance settings, the desktop shell bridge, the update checker and the
// share intake, joined to each other and to the session's tear-down.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace kavo {
namespace engine {
class BinaryMessenger;
}
namespace crypto {
class CryptoService;
class MediaFileCipher;
}
namespace store {
class LocalStore;
}

class AppState;
class AppearanceSettings;
class Clock;
class ContactBook;
class ContactKeyGate;
class ContactKeyPins;
class ContactMediaSend;
class ForegroundModuleNotificationCleanup;
class HistoryClear;
class LinkedDeliveryRelay;
class MessageEdits;
class MessageRecall;
class NotificationMethodChannel;
class NotificationOpening;
class NotificationsChannel;
class ContactMessagingLink;
class DesktopShellBridge;
class DesktopUpdateChecker;
class ExternalShareIntake;
class FreshKeyGate;
class LinkedDeviceController;
class MediaAvailability;
class MediaPrefetch;
class MediaSendCompletion;
class OutboxImagePreparation;
class ProfileSettings;
class SendDiagnostics;
class SessionLifecycle;
struct Inbox;
struct Messaging;
struct MessageNotices;

// The stores the features work on; owned by the caller for the whole run.
struct AppFeatureStores {
    store::LocalStore* store = nullptr;
    crypto::CryptoService* crypto = nullptr;
    SendDiagnostics* diagnostics = nullptr;
    // The program's own folder for copies of shared files.
    QString shareFolder;
};

class AppFeatures final : public QObject {
    Q_OBJECT
public:
    // Without a messenger there is no desktop bridge and no share intake. Must go before the state and
    // the lifecycle; the state's dispose ends the services it holds.
    AppFeatures(AppState& state, SessionLifecycle& session, Clock& clock, engine::BinaryMessenger* messenger,
                AppFeatureStores stores);
    ~AppFeatures() override;

    [[nodiscard]] LinkedDeviceController& linkedDevices() const { return *linkedDevices_; }
    [[nodiscard]] ContactKeyPins& keyPins() const { return *keyPins_; }
    [[nodiscard]] ContactBook& contactBook() const { return *contactBook_; }
    [[nodiscard]] FreshKeyGate& freshKeys() const { return *freshKeys_; }
    [[nodiscard]] const Messaging& messaging() const { return *messaging_; }
    // The message hints, the unread badge and push registration.
    [[nodiscard]] const MessageNotices& notices() const { return *notices_; }
    // The inbox synchronisation loop and the read state.
    [[nodiscard]] const Inbox& inbox() const { return *inbox_; }
    // The outbox's media send, the ready copies of received media and their background prefetch.
    [[nodiscard]] ContactMediaSend& mediaSend() const { return *mediaSend_; }
    [[nodiscard]] MediaAvailability& mediaAvailability() const { return *mediaAvailability_; }
    [[nodiscard]] MediaPrefetch& mediaPrefetch() const { return *mediaPrefetch_; }
    [[nodiscard]] NotificationOpening& notificationOpening() const { return *notificationOpening_; }
    [[nodiscard]] ForegroundModuleNotificationCleanup& notificationCleanup() const { return *notificationCleanup_; }
    [[nodiscard]] ProfileSettings& profile() const { return *profile_; }
    [[nodiscard]] AppearanceSettings& appearance() const { return *appearance_; }
    // None without a messenger.
    [[nodiscard]] DesktopShellBridge* desktopShell() const { return desktopShell_.get(); }
    [[nodiscard]] ExternalShareIntake* externalShare() const { return externalShare_.get(); }
    // Made once init has opened the preferences, which carry its spacing across restarts; none before.
    [[nodiscard]] DesktopUpdateChecker* desktopUpdates() const { return desktopUpdates_.get(); }

    // The restored session is up: the account, the device's own key, the hints, push registration and the
    // inbox's start-up work run in the background.
    void sessionStarted();

private:
    void stateChanged();
    void lifecycleChanged();
    QCoro::Task<void> finishInboxStart();
    void makeMessageChanges(store::LocalStore& store, crypto::CryptoService& crypto,
                            std::shared_ptr<LinkedDeliveryRelay> relay, std::shared_ptr<ContactKeyGate> keys);
    void makeNotificationOpening();
    // The notification that opened the program, and the clean-up of notifications dealt with elsewhere.
    void takeNotificationsAfterFrame();

    AppState& state_;
    SessionLifecycle& session_;
    Clock& clock_;
    std::shared_ptr<LinkedDeviceController> linkedDevices_;
    std::unique_ptr<ContactKeyPins> keyPins_;
    std::shared_ptr<ContactMessagingLink> contactMessaging_;
    std::unique_ptr<ContactBook> contactBook_;
    std::unique_ptr<FreshKeyGate> freshKeys_;
    // The notifications channel over the messenger; the one without a native side when there is none.
    std::shared_ptr<NotificationsChannel> notifications_;
    std::shared_ptr<NotificationMethodChannel> notificationChannel_;
    std::unique_ptr<crypto::MediaFileCipher> mediaCipher_;
    std::shared_ptr<ContactMediaSend> mediaSend_;
    std::unique_ptr<Messaging> messaging_;
    std::unique_ptr<MessageNotices> notices_;
    std::shared_ptr<MediaAvailability> mediaAvailability_;
    std::shared_ptr<MediaPrefetch> mediaPrefetch_;
    std::shared_ptr<MediaSendCompletion> mediaCompletion_;
    std::shared_ptr<OutboxImagePreparation> imagePreparation_;
    std::unique_ptr<Inbox> inbox_;
    std::shared_ptr<NotificationOpening> notificationOpening_;
    std::shared_ptr<ForegroundModuleNotificationCleanup> notificationCleanup_;
    bool wasForeground_ = true;
    bool initSeen_ = false;
    std::unique_ptr<ProfileSettings> profile_;
    std::unique_ptr<AppearanceSettings> appearance_;
    std::shared_ptr<DesktopShellBridge> desktopShell_;
    std::shared_ptr<DesktopUpdateChecker> desktopUpdates_;
    std::shared_ptr<ExternalShareIntake> externalShare_;
    bool versionAsked_ = false;
};

} // namespace kavo
