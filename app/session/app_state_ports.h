// What AppState asks of the services it holds: narrow ports that the store, the crypto service and the
// session code fill in, and the forward-declared handles of the higher subsystems' services.
#pragma once

#include "model/contact.h"
#include "model/user_account.h"
#include "platform/folders.h"
#include "platform/platform_devices.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class Preferences;
class SecretStore;
class SendDiagnostics;
class WorkerPools;

// The local database files and the store's memory cache.
class LocalDataPort {
public:
    virtual ~LocalDataPort() = default;
    // Any account database of this installation, the legacy file or a per-account one.
    [[nodiscard]] virtual bool anyDatabaseExists() const = 0;
    virtual void clearMemoryCache(bool suspend) = 0;
    virtual void resumeMemoryCache() = 0;
    // Empties the folder of decrypted media; never fails.
    virtual QCoro::Task<void> clearDecryptedMediaCache() { co_return; }
};

// The decrypted-session cache of the crypto service.
class SessionCachePort {
public:
    virtual ~SessionCachePort() = default;
    virtual void clearSessionCache(bool suspend) = 0;
    virtual void resumeSessionCache() = 0;
};

// The account half of restoring a stored session, which the session lifecycle provides.
class AccountRestorePort {
public:
    virtual ~AccountRestorePort() = default;
    // The user cached with the token, or none.
    virtual QCoro::Task<std::optional<UserAccount>> loadCachedUser() = 0;
    // Binds the local store to the account.
    virtual QCoro::Task<void> bindLocalAccount(UserAccount user) = 0;
    virtual QCoro::Task<QList<Contact>> loadContacts() = 0;
    // Asks the server for the account; the user it obtained, or none.
    virtual QCoro::Task<std::optional<UserAccount>> refreshAccount() = 0;
    // The session is up: timers, loops and the background refreshes start (nobody waits for them).
    virtual void sessionStarted() = 0;
};

// Services of the higher subsystems, for the screens and bridges that reach them through AppState. The
// feature modules own them and put them here at construction; AppState only points at them, and the
// root empties this before its modules go.
class ChatOutbox;
class LinkedDeviceController;
class KavoCallController;
class DesktopShellBridge;
class DesktopUpdateChecker;
class MessageHints;
class UnreadBadgeService;
class PushRegistration;
class InboxSync;
class MessageReadState;
class MessageEdits;
class MessageRecall;
class HistoryClear;
class NotificationOpening;
class ProfileSettings;
class ChatBackgroundFiles;
class OfflineTranslations;
class GameServices;
class GameChatRegistries;

struct FeatureServices {
    ChatOutbox* outbox = nullptr;
    LinkedDeviceController* linkedDevices = nullptr;
    KavoCallController* calls = nullptr;
    DesktopShellBridge* desktopShell = nullptr;
    DesktopUpdateChecker* desktopUpdates = nullptr;
    MessageHints* messageHints = nullptr;
    UnreadBadgeService* unreadBadge = nullptr;
    PushRegistration* pushRegistration = nullptr;
    // The inbox synchronisation loop and the read state of displayed messages.
    InboxSync* inboxSync = nullptr;
    MessageReadState* messageReadState = nullptr;
    // Edits, recalls and deletions of stored messages, and the opening of clicked notifications.
    MessageEdits* messageEdits = nullptr;
    MessageRecall* messageRecall = nullptr;
    HistoryClear* historyClear = nullptr;
    NotificationOpening* notificationOpening = nullptr;
    // The profile changes and the stored chat background pictures.
    ProfileSettings* profileSettings = nullptr;
    ChatBackgroundFiles* chatBackgroundFiles = nullptr;
    // The on-device translation of message texts.
    OfflineTranslations* translations = nullptr;
    // The games' registries and feedback, and the registries of games in conversations (the games module's).
    GameServices* games = nullptr;
    GameChatRegistries* gameChat = nullptr;
};

// Everything AppState works through; production fills it from the real stores (session/app_services.h),
// tests with fakes.
struct AppStateServices {
    std::shared_ptr<SecretStore> secureStorage;
    // Opens the preferences store; throws when the file cannot be read.
    std::function<std::unique_ptr<Preferences>()> openPreferences;
    std::shared_ptr<LocalDataPort> localData;
    std::shared_ptr<SessionCachePort> crypto;
    std::shared_ptr<AccountRestorePort> account;
    // The send log; init turns it on with its file in the application-support folder. None: no log.
    std::shared_ptr<SendDiagnostics> sendDiagnostics;
    // Runs the callback once after the next drawn frame.
    std::function<void(std::function<void()>)> afterFrame;
    // The platform's devices of this program; the desktop's stand in for those left empty.
    PlatformDevices devices;
    // The folders of this program's files.
    StandardFolders folders;
    // The worker pools of this program; none: the state makes its own.
    std::shared_ptr<WorkerPools> workers;
};

} // namespace kavo
