// The local store behind the account-store port.
#include "session/session_lifecycle_ports.h"

#include "store/local_store.h"

namespace kavo {

namespace {

// Hands back the store's own task instead of awaiting it, so completion or failure reaches the
// caller as the store reports it.
class LocalStoreAccounts final : public AccountStorePort {
public:
    explicit LocalStoreAccounts(std::shared_ptr<store::LocalStore> store) : store_(std::move(store)) {}
    QCoro::Task<void> selectAccount(QString accountId, bool ownsLegacyData) override
    {
        return store_->selectAccount(std::move(accountId), ownsLegacyData);
    }
    QCoro::Task<void> destroyAllLocalData() override { return store_->destroyAllLocalData(); }

private:
    // Shared ownership keeps the store alive for as long as the port exists, whoever else lets go
    // of it.
    std::shared_ptr<store::LocalStore> store_;
};

} // namespace

std::shared_ptr<AccountStorePort> localStoreAccounts(std::shared_ptr<store::LocalStore> store)
{
    return std::make_shared<LocalStoreAccounts>(std::move(store));
}

} // namespace kavo
