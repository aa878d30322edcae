// The session's lifecycle: its server clients and their network observations, which errors end a
// session, the ordered tear-down, the binding of the local database, the cached user, the account
// refresh, sign-out and account deletion.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "model/user_account.h"
#include "session/session_client.h"
#include "session/session_lifecycle_ports.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace kavo {

class ApiClient;
class AppConfig;
class AppState;

class SessionLifecycle final : public SessionClient {
public:
    SessionLifecycle(AppState& state, SessionLifecyclePorts ports);
    ~SessionLifecycle() override;
    SessionLifecycle(const SessionLifecycle&) = delete;
    SessionLifecycle& operator=(const SessionLifecycle&) = delete;

    // A client for the token; it reports the network to the state only while it is the session's client
    // (same token, session generation, authentication and origin).
    [[nodiscard]] ApiClient sessionApi(std::optional<QString> token) const override;
    // The same for a configuration captured earlier (a sign-out after the configuration was reset).
    [[nodiscard]] ApiClient sessionApi(std::optional<QString> token, const AppConfig& config) const;
    // The current session's client.
    [[nodiscard]] ApiClient api() const;
    [[nodiscard]] bool isLinkedDeviceSession() const;

    // One network observation: two unreachable requests in a row make the network unavailable.
    void updateConnection(bool reached);
    // On a primary session the five session refusals by message; on a linked computer any 401.
    [[nodiscard]] bool isSessionError(const std::exception_ptr& error) const;

    // Ends the session locally with the reason in the status line; a clear or sign-out in flight is
    // joined, never run twice.
    QCoro::Task<void> clearSession(QString reason);
    // For feature operations' failure paths: clears the session when the error ends the token's
    // session, then rethrows the error.
    QCoro::Task<void> rethrowAfterSessionClear(std::exception_ptr error, std::optional<QString> token) override;
    [[nodiscard]] bool clearing() const { return sessionClear_.isValid() && !sessionClear_.isDone(); }

    // Empties what the unlocked session decrypted; the store and crypto caches stay suspended.
    void clearUnlockedCaches(bool keepNavigationState = false);

    // Binds the local store to the account; StateError "Local account binding superseded" when the
    // session changed meanwhile. A session restored at start owns the unnamed older database.
    QCoro::Task<void> bindLocalAccount(UserAccount account, bool restoring = false);
    // Writes the signed-in user to the secure store behind the writes before it.
    QCoro::Task<void> cacheUser();
    // The cached user; an unreadable entry is deleted and gives none.
    QCoro::Task<std::optional<UserAccount>> loadCachedUser();

    // The account from the server, the local binding and the contacts; true when refreshed.
    QCoro::Task<bool> refreshAll(bool silent = false);

    // A linked computer's signed-in user as the server has it now, with the local notification choices;
    // every failure is ignored.
    QCoro::Task<void> refreshLinkedDeviceProfile();
    // A primary session tells the server this device takes documents, voice and group media; every
    // failure is ignored, and a linked computer sends nothing.
    QCoro::Task<void> registerDocumentCapability();

    QCoro::Task<void> logout();
    QCoro::Task<void> deleteAccount();

    [[nodiscard]] const SessionLifecyclePorts& ports() const { return ports_; }
    // The neighbours that are made after the lifecycle (they work through it) join it here.
    void attachNeighbours(std::shared_ptr<OutboxSessionPort> outbox, std::shared_ptr<LinkedDeviceSessionPort> linkedDevices,
                          std::function<QCoro::Task<bool>(bool silent)> refreshContacts,
                          std::function<void(const UserAccount&)> noteOwnServerKey = {},
                          std::shared_ptr<PushRegistrationPort> push = nullptr,
                          std::function<QCoro::Task<void>()> refreshMessaging = {});
    // A service made after the lifecycle that must hear of every session end (clear, sign-out, wipe).
    void addSessionEnd(std::shared_ptr<SessionEndPort> port);
    // Runs one step of the session's end on every joined service, in the order they joined.
    void endSessionServices(void (SessionEndPort::*step)());
    // Completes when every joined service has settled its work on the local store.
    QCoro::Task<void> settleSessionServices();

private:
    struct Capture;
    [[nodiscard]] bool isCurrent(const Capture& capture) const;
    void confirmServer(const Capture& capture) const;
    QCoro::Task<void> finishSessionClear(QString reason);
    QCoro::Task<void> logoutSession(std::optional<QString> token);
    QCoro::Task<void> writeCachedUser(UserAccount user, QString token);
    [[nodiscard]] bool alive(const LifeGuard::Watch& watch) const;

    AppState& state_;
    SessionLifecyclePorts ports_;
    SharedTask<void> sessionClear_;
    SerialChain userCacheWrites_;
    Generation accountRefreshSerial_;
    LifeGuard life_;
};

} // namespace kavo
