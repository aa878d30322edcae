// What the session's tear-down, sign-out and wipe ask of neighbouring services: narrow ports that the
// outbox, the linked-device relay, push registration, the calls and the local store fill in.
#pragma once

#include "net/app_config.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace kavo {

struct UserAccount;
class RepeatedJsonAnswers;
class SessionEndPort;
class ServerAvailabilityMonitor;
namespace store {
class LocalStore;
}

// The outbox's end of a session: stops sending and forgets the session's queue state.
class OutboxSessionPort {
public:
    virtual ~OutboxSessionPort() = default;
    virtual QCoro::Task<void> endSession() = 0;
    // The wipe after wrong app passwords: the same end, leaving the stored queue to the wipe.
    virtual QCoro::Task<void> endSessionKeepingStorage() { return endSession(); }
};

// The linked-device relay: its receive loop ends with the session; a linked computer signs out by
// revoking itself.
class LinkedDeviceSessionPort {
public:
    virtual ~LinkedDeviceSessionPort() = default;
    virtual QCoro::Task<void> endSession() = 0;
    // Revokes the computer whose session the token carries, at the configuration's origin; true when the
    // server keeps no session of it any more (also one it had ended already). Never fails.
    virtual QCoro::Task<bool> revokeThisComputer(QString token, AppConfig config) = 0;
};

class PushRegistrationPort {
public:
    virtual ~PushRegistrationPort() = default;
    virtual QCoro::Task<void> unregisterPushToken() = 0;
};

class CallSessionPort {
public:
    virtual ~CallSessionPort() = default;
    virtual QCoro::Task<void> endCall(bool notifyPeer) = 0;
};

// The per-account database files.
class AccountStorePort {
public:
    virtual ~AccountStorePort() = default;
    virtual QCoro::Task<void> selectAccount(QString accountId, bool ownsLegacyData) = 0;
    // The database, its files and every file of the local store.
    virtual QCoro::Task<void> destroyAllLocalData() = 0;
};

// The production port over the local store.
[[nodiscard]] std::shared_ptr<AccountStorePort> localStoreAccounts(std::shared_ptr<store::LocalStore> store);

// Everything the session lifecycle works through besides AppState; a port left empty is a neighbour
// that is not there, and its step is skipped.
struct SessionLifecyclePorts {
    std::shared_ptr<OutboxSessionPort> outbox;
    std::shared_ptr<LinkedDeviceSessionPort> linkedDevices;
    std::shared_ptr<PushRegistrationPort> push;
    std::shared_ptr<CallSessionPort> calls;
    std::shared_ptr<AccountStorePort> accountStore;
    // Owned by the caller for the whole run.
    QNetworkAccessManager* apiTransport = nullptr;
    QNetworkAccessManager* mediaTransport = nullptr;
    std::shared_ptr<RepeatedJsonAnswers> repeatedAnswers;
    std::shared_ptr<ServerAvailabilityMonitor> serverMonitor;
    // Refreshes the contacts after the account; true when they were refreshed.
    std::function<QCoro::Task<bool>(bool silent)> refreshContacts;
    // After a refreshed contact list: reloads the message hints and syncs the inbox silently.
    std::function<QCoro::Task<void>()> refreshMessaging;
    // Compares the server's copy of the own key with the device's, for every account the server sent.
    std::function<void(const UserAccount& account)> noteOwnServerKey;
    // The services told of a session's end, in the order they joined.
    std::vector<std::shared_ptr<SessionEndPort>> sessionEnds;
};

} // namespace kavo
