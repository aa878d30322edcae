// The production services of AppState: the secure store, the preferences file, the local store, the
// crypto service and the send log behind AppState's ports, and what the session lifecycle works through.
#pragma once

#include "session/app_state_ports.h"
#include "session/session_lifecycle_ports.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kavo {

class Clock;
class SendDiagnostics;
class WorkerPools;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

// Whether the documents folder holds an account database of this program (legacy or per account).
[[nodiscard]] bool anyAccountDatabaseIn(const QString& documentsFolder);
// Whether the selected account holds rows sealed under the local history key: stored messages or queued
// sends. False when no account is open.
[[nodiscard]] QCoro::Task<bool> sealedHistoryIn(store::LocalStore& store);

// Owns the stores for the run and hands out the ports over them.
class AppServices final {
public:
    // The stores in the given folders.
    AppServices(Clock& clock, StandardFolders folders);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The account restore is left empty: the session lifecycle serves it once it exists.
    [[nodiscard]] AppStateServices ports(std::function<void(std::function<void()>)> afterFrame) const;
    // The local store's accounts, the HTTP clients, the repeated answers and the server monitor; the
    // neighbours that are not built yet stay empty.
    [[nodiscard]] SessionLifecyclePorts sessionPorts() const;
    [[nodiscard]] store::LocalStore& localStore() const { return *localStore_; }
    [[nodiscard]] crypto::CryptoService& crypto() const { return *crypto_; }
    [[nodiscard]] SendDiagnostics& sendDiagnostics() const { return *sendDiagnostics_; }

    [[nodiscard]] const StandardFolders& folders() const { return folders_; }
    // The program's worker pools, handed to the state by ports().
    [[nodiscard]] WorkerPools& workers() const { return *workers_; }

private:
    // Made first and gone last: every service below may have jobs on them.
    std::shared_ptr<WorkerPools> workers_;
    StandardFolders folders_;
    std::shared_ptr<SecretStore> secureStore_;
    std::shared_ptr<SendDiagnostics> sendDiagnostics_;
    // The store as the crypto service's questions reach it; filled once the store is made.
    std::shared_ptr<std::weak_ptr<store::LocalStore>> storeSlot_;
    std::shared_ptr<crypto::CryptoService> crypto_;
    std::shared_ptr<store::LocalStore> localStore_;
    std::unique_ptr<QNetworkAccessManager> apiTransport_;
    std::unique_ptr<QNetworkAccessManager> mediaTransport_;
    std::shared_ptr<RepeatedJsonAnswers> repeatedAnswers_;
    std::shared_ptr<ServerAvailabilityMonitor> serverMonitor_;
};

} // namespace kavo
