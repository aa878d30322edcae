// What AppState asks of the services it holds: narrow ports that the store, the crypto service and the
// session code fill in, and the forward-declared handles of the higher subsystems' services.
#pragma once

#include "model/contact.h"
#include "model/user_account.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class Preferences;
class SecretStore;
class SendDiagnostics;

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

// Services of the higher subsystems. Each subsystem makes its own and puts it here at construction;
// AppState only holds them and ends them through the disposers registered with them.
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

struct FeatureServices {
    std::shared_ptr<ChatOutbox> outbox;
    std::shared_ptr<LinkedDeviceController> linkedDevices;
    std::shared_ptr<KavoCallController> calls;
    std::shared_ptr<DesktopShellBridge> desktopShell;
    std::shared_ptr<DesktopUpdateChecker> desktopUpdates;
    std::shared_ptr<MessageHints> messageHints;
    std::shared_ptr<UnreadBadgeService> unreadBadge;
    std::shared_ptr<PushRegistration> pushRegistration;
    // The inbox synchronisation loop and the read state of displayed messages.
    std::shared_ptr<InboxSync> inboxSync;
    std::shared_ptr<MessageReadState> messageReadState;
    // Edits, recalls and deletions of stored messages, and the opening of clicked notifications.
    std::shared_ptr<MessageEdits> messageEdits;
    std::shared_ptr<MessageRecall> messageRecall;
    std::shared_ptr<HistoryClear> historyClear;
    std::shared_ptr<NotificationOpening> notificationOpening;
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
};

} // namespace kavo
