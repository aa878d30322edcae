// The production services of AppState.
#include "session/app_services.h"

#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "session/secure_store_keys.h"
#include "store/local_store.h"

#include <QDir>
#include <QRegularExpression>

namespace kavo {

namespace {

class StoreLocalData final : public LocalDataPort {
public:
    explicit StoreLocalData(std::shared_ptr<store::LocalStore> store) : store_(std::move(store)) {}
    [[nodiscard]] bool anyDatabaseExists() const override { return anyAccountDatabaseIn(StandardFolders::documents()); }
    void clearMemoryCache(bool suspend) override { store_->clearMemoryCache(suspend); }
    void resumeMemoryCache() override { store_->resumeMemoryCache(); }

private:
    std::shared_ptr<store::LocalStore> store_;
};

class CryptoSessionCache final : public SessionCachePort {
public:
    explicit CryptoSessionCache(std::shared_ptr<crypto::CryptoService> crypto) : crypto_(std::move(crypto)) {}
    void clearSessionCache(bool suspend) override { crypto_->clearSessionCache(suspend); }
    void resumeSessionCache() override { crypto_->resumeSessionCache(); }

private:
    std::shared_ptr<crypto::CryptoService> crypto_;
};

// Restores what the device keeps of a session; asking the server for the account comes with the
// session lifecycle, so a token without a cached user cannot be restored yet.
class StoredAccountRestore final : public AccountRestorePort {
public:
    StoredAccountRestore(std::shared_ptr<SecretStore> secrets, std::shared_ptr<store::LocalStore> store)
        : secrets_(std::move(secrets)), store_(std::move(store))
    {
    }

    QCoro::Task<std::optional<UserAccount>> loadCachedUser() override
    {
        const std::optional<QString> cached = secrets_->read(secure_keys::cachedUser);
        if (!cached) co_return std::optional<UserAccount>();
        try {
            co_return std::optional<UserAccount>(UserAccount::fromJson(parseJson(*cached)));
        } catch (const FormatError&) {
            // An unreadable cached user is as good as none: the account is asked for again.
            co_return std::optional<UserAccount>();
        }
    }

    QCoro::Task<void> bindLocalAccount(UserAccount user) override
    {
        const bool legacy = secrets_->read(secure_keys::legacyDatabaseOwner) == user.id;
        co_await store_->selectAccount(user.id, legacy);
    }

    QCoro::Task<QList<Contact>> loadContacts() override { co_return QList<Contact>(); }
    QCoro::Task<std::optional<UserAccount>> refreshAccount() override { co_return std::optional<UserAccount>(); }
    void sessionStarted() override {}

private:
    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<store::LocalStore> store_;
};

} // namespace

bool anyAccountDatabaseIn(const QString& documentsFolder)
{
    static const QRegularExpression databaseFile(QStringLiteral("^kavo_private_chat(?:_[a-f0-9]{64})?\\.sqlite3$"));
    const QStringList names = QDir(documentsFolder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return databaseFile.match(name).hasMatch(); });
}

AppServices::AppServices(Clock& clock)
    : secureStore_(std::make_shared<SecureStore>()), crypto_(std::make_shared<crypto::CryptoService>(*secureStore_))
{
    store::LocalStore::Services services;
    services.crypto = crypto_.get();
    localStore_ = std::make_shared<store::LocalStore>(std::move(services), clock);
}

AppServices::~AppServices() = default;

AppStateServices AppServices::ports(std::function<void(std::function<void()>)> afterFrame) const
{
    AppStateServices ports;
    ports.secureStorage = secureStore_;
    ports.openPreferences = [] { return std::make_unique<Preferences>(); };
    ports.localData = std::make_shared<StoreLocalData>(localStore_);
    ports.crypto = std::make_shared<CryptoSessionCache>(crypto_);
    ports.account = std::make_shared<StoredAccountRestore>(secureStore_, localStore_);
    ports.afterFrame = std::move(afterFrame);
    return ports;
}

} // namespace kavo
