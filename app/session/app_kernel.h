// The base services every feature module is installed over, owned by the root for the whole run: the
// state and the session's lifecycle, the clock, the preferences and the secure store, the local store, the
// crypto service, the send log, and the session's server client.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo {

namespace engine {
class BinaryMessenger;
}
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

class AppState;
class Clock;
class Preferences;
class SecretStore;
class SendDiagnostics;
class SessionClient;
class SessionLifecycle;
class WorkerPools;

struct AppKernel {
    AppState& state;
    SessionLifecycle& lifecycle;
    // The session's clients and the clear after a failure that ends the session.
    SessionClient& session;
    Clock& clock;
    store::LocalStore& store;
    crypto::CryptoService& crypto;
    SecretStore& secureStore;
    // The send log; none: no log.
    SendDiagnostics* diagnostics = nullptr;
    // The channel to the native host; none: no desktop bridge and no share intake.
    engine::BinaryMessenger* messenger = nullptr;
    // The program's own folder for copies of shared files.
    QString shareFolder;

    // The program's worker pools (the state's).
    [[nodiscard]] WorkerPools& workers() const;
    // The preferences opened by init; none before.
    [[nodiscard]] Preferences* preferences() const;
    // What waits on the server gives up now, and what asks it later ends at once.
    void closeTransports() const;
};

// The end of the kernel's work: the store's switch or opening in flight and every job queued on it, then
// the send log's file work queued so far. Either may be none.
QCoro::Task<void> settleStoreAndLog(store::LocalStore* store, SendDiagnostics* diagnostics);

} // namespace kavo
