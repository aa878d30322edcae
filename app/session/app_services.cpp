// The production services of AppState.
#include "session/app_services.h"

#include "crypto/crypto_service.h"
#include "model/send_diagnostics.h"
#include "net/repeated_json_answers.h"
#include "net/server_availability.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "store/local_store.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QRegularExpression>

#include <algorithm>

namespace kavo {

namespace {

class StoreLocalData final : public LocalDataPort {
public:
    explicit StoreLocalData(std::shared_ptr<store::LocalStore> store) : store_(std::move(store)) {}
    [[nodiscard]] bool anyDatabaseExists() const override { return anyAccountDatabaseIn(StandardFolders::documents()); }
    void clearMemoryCache(bool suspend) override { store_->clearMemoryCache(suspend); }
    void resumeMemoryCache() override { store_->resumeMemoryCache(); }
    QCoro::Task<void> clearDecryptedMediaCache() override { return store_->clearDecryptedMediaCache(); }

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

QCoro::Task<void> clearSendLog(std::shared_ptr<SendDiagnostics> diagnostics)
{
    if (diagnostics) co_await diagnostics->clear();
}

} // namespace

bool anyAccountDatabaseIn(const QString& documentsFolder)
{
    static const QRegularExpression databaseFile(QStringLiteral("^kavo_private_chat(?:_[a-f0-9]{64})?\\.sqlite3$"));
    const QStringList names = QDir(documentsFolder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return databaseFile.match(name).hasMatch(); });
}

AppServices::AppServices(Clock& clock)
    : secureStore_(std::make_shared<SecureStore>()), sendDiagnostics_(std::make_shared<SendDiagnostics>(clock)),
      crypto_(std::make_shared<crypto::CryptoService>(*secureStore_)),
      apiTransport_(std::make_unique<QNetworkAccessManager>()), mediaTransport_(std::make_unique<QNetworkAccessManager>()),
      repeatedAnswers_(std::make_shared<RepeatedJsonAnswers>()),
      serverMonitor_(std::make_shared<ServerAvailabilityMonitor>(clock))
{
    store::LocalStore::Services services;
    services.crypto = crypto_.get();
    services.cipher = crypto_.get();
    const std::weak_ptr<SendDiagnostics> log = sendDiagnostics_;
    services.recordDiagnostic = [log](const QString& line) {
        if (const auto diagnostics = log.lock()) diagnostics->record(line);
    };
    services.wipeSendLog = [log] { return clearSendLog(log.lock()); };
    // The root's media code takes the invalidation over once it is made (setMediaInvalidation).
    services.invalidateMedia = [](const QSet<QString>&) {};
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
    ports.sendDiagnostics = sendDiagnostics_;
    ports.afterFrame = std::move(afterFrame);
    return ports;
}

SessionLifecyclePorts AppServices::sessionPorts() const
{
    SessionLifecyclePorts ports;
    ports.accountStore = localStoreAccounts(localStore_);
    ports.apiTransport = apiTransport_.get();
    ports.mediaTransport = mediaTransport_.get();
    ports.repeatedAnswers = repeatedAnswers_;
    ports.serverMonitor = serverMonitor_;
    return ports;
}

} // namespace kavo
