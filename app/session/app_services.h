// The production services of AppState: the secure store, the preferences file, the local store and the
// crypto service behind AppState's ports.
#pragma once

#include "session/app_state_ports.h"

#include <QString>

#include <memory>

namespace kavo {

class Clock;
namespace crypto {
class CryptoService;
}
namespace store {
class LocalStore;
}

// Whether the documents folder holds an account database of this program (legacy or per account).
[[nodiscard]] bool anyAccountDatabaseIn(const QString& documentsFolder);

// Owns the stores for the run and hands out the ports over them.
class AppServices final {
public:
    // The stores in the standard folders.
    explicit AppServices(Clock& clock);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    [[nodiscard]] AppStateServices ports(std::function<void(std::function<void()>)> afterFrame) const;
    [[nodiscard]] store::LocalStore& localStore() const { return *localStore_; }
    [[nodiscard]] crypto::CryptoService& crypto() const { return *crypto_; }

private:
    std::shared_ptr<SecretStore> secureStore_;
    std::shared_ptr<crypto::CryptoService> crypto_;
    std::shared_ptr<store::LocalStore> localStore_;
};

} // namespace kavo
