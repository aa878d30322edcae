// The production services of AppState.
#include "session/app_services.h"

#include "base/workers.h"
#include "crypto/crypto_service.h"
#include "model/send_diagnostics.h"
#include "net/closing_transport.h"
#include "net/repeated_json_answers.h"
#include "net/server_availability.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QRegularExpression>

#include <algorithm>

namespace kavo {

namespace {

class StoreLocalData final : public LocalDataPort {
public:
    StoreLocalData(std::shared_ptr<store::LocalStore> store, StandardFolders folders)
        : store_(std::move(store)), folders_(std::move(folders))
    {
    }
    [[nodiscard]] bool anyDatabaseExists() const override { return anyAccountDatabaseIn(folders_.documents()); }
    void clearMemoryCache(bool suspend) override { store_->clearMemoryCache(suspend); }
    void resumeMemoryCache() override { store_->resumeMemoryCache(); }
    QCoro::Task<void> clearDecryptedMediaCache() override { return store_->deletions().clearDecryptedMediaCache(); }

private:
    std::shared_ptr<store::LocalStore> store_;
    StandardFolders folders_;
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

QCoro::Task<bool> sealedHistoryOf(std::weak_ptr<store::LocalStore> weak)
{
    const std::shared_ptr<store::LocalStore> store = weak.lock();
    if (!store) co_return false;
    auto asking = sealedHistoryIn(*store);
    co_return co_await std::move(asking);
}

// The crypto service reports a replaced local history key to the send log when the store, made after
// it, holds rows the lost key sealed.
crypto::CryptoServiceOptions cryptoOptions(std::shared_ptr<std::weak_ptr<store::LocalStore>> store,
                                           std::weak_ptr<SendDiagnostics> log)
{
    crypto::CryptoServiceOptions options;
    options.sealedHistoryExists = [store] { return sealedHistoryOf(*store); };
    options.recordDiagnostic = [log](const QString& line) {
        if (const auto diagnostics = log.lock()) diagnostics->record(line);
    };
    return options;
}

} // namespace

bool anyAccountDatabaseIn(const QString& documentsFolder)
{
    static const QRegularExpression databaseFile(QStringLiteral("^kavo_private_chat(?:_[a-f0-9]{64})?\\.sqlite3$"));
    const QStringList names = QDir(documentsFolder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return databaseFile.match(name).hasMatch(); });
}

QCoro::Task<bool> sealedHistoryIn(store::LocalStore& store)
{
    try {
        const std::shared_ptr<store::SqliteDatabase> db = co_await store.database();
        const store::SqlRows messages = co_await db->query(QStringLiteral("SELECT 1 FROM messages LIMIT 1"));
        if (!messages.empty()) co_return true;
        // The outbox makes its table on first use.
        const store::SqlRows outbox = co_await db->query(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'chat_outbox'"));
        if (outbox.empty()) co_return false;
        const store::SqlRows queued = co_await db->query(QStringLiteral("SELECT 1 FROM chat_outbox LIMIT 1"));
        co_return !queued.empty();
    } catch (const std::exception&) {
        // No account is open, or its file cannot be read: nothing of it counts.
    }
    co_return false;
}

AppServices::AppServices(Clock& clock, StandardFolders folders)
    : workers_(std::make_shared<WorkerPools>()), folders_(std::move(folders)), secureStore_(std::make_shared<SecureStore>(folders_)), sendDiagnostics_(std::make_shared<SendDiagnostics>(clock)),
      storeSlot_(std::make_shared<std::weak_ptr<store::LocalStore>>()),
      crypto_(std::make_shared<crypto::CryptoService>(*secureStore_, cryptoOptions(storeSlot_, sendDiagnostics_))),
      apiTransport_(std::make_unique<ClosingTransport>()), mediaTransport_(std::make_unique<ClosingTransport>()),
      repeatedAnswers_(std::make_shared<RepeatedJsonAnswers>()),
      serverMonitor_(std::make_shared<ServerAvailabilityMonitor>(clock))
{
    store::LocalStore::Services services;
    services.folders = folders_;
    services.workers = workers_;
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
    *storeSlot_ = localStore_;
}

AppServices::~AppServices() = default;

AppStateServices AppServices::ports(std::function<void(std::function<void()>)> afterFrame) const
{
    AppStateServices ports;
    ports.secureStorage = secureStore_;
    ports.openPreferences = [folders = folders_] { return std::make_unique<Preferences>(folders); };
    ports.localData = std::make_shared<StoreLocalData>(localStore_, folders_);
    ports.crypto = std::make_shared<CryptoSessionCache>(crypto_);
    ports.sendDiagnostics = sendDiagnostics_;
    ports.afterFrame = std::move(afterFrame);
    ports.devices = desktopDevices();
    ports.folders = folders_;
    ports.workers = workers_;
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
