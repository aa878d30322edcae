// Fakes of AppState's ports and a fixture that builds an AppState over them in a temporary folder.
#pragma once

#include "base/errors.h"
#include "base/worker_pools.h"
#include "model/send_diagnostics.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

namespace kavo::test {

// The order in which a tear-down touched the fakes and the secure store.
struct TeardownRecorder {
    QStringList steps;
};

// A secret store in memory that records every deletion.
class RecordingSecretStore final : public SecretStore {
public:
    explicit RecordingSecretStore(std::shared_ptr<TeardownRecorder> recorder) : recorder_(std::move(recorder)) {}
    [[nodiscard]] std::optional<QString> read(const QString& key) const override { return store_.read(key); }
    [[nodiscard]] QMap<QString, QString> readAll() const override { return store_.readAll(); }
    [[nodiscard]] bool containsKey(const QString& key) const override { return store_.containsKey(key); }
    void write(const QString& key, const QString& value) override
    {
        if (beforeWrite) beforeWrite(key);
        store_.write(key, value);
    }
    void remove(const QString& key) override
    {
        if (store_.containsKey(key)) recorder_->steps << QStringLiteral("delete ") + key;
        store_.remove(key);
    }
    void removeAll() override
    {
        recorder_->steps << QStringLiteral("delete all secrets");
        store_.removeAll();
    }

    // Runs before every write, as a store that refuses it would (it may throw).
    std::function<void(const QString& key)> beforeWrite;

private:
    MemorySecretStore store_;
    std::shared_ptr<TeardownRecorder> recorder_;
};

struct FakeLocalData final : LocalDataPort {
    bool databaseExists = false;
    int clears = 0;
    int suspends = 0;
    int resumes = 0;
    [[nodiscard]] bool anyDatabaseExists() const override { return databaseExists; }
    void clearMemoryCache(bool suspend) override { suspend ? ++suspends : ++clears; }
    void resumeMemoryCache() override { ++resumes; }
    int mediaClears = 0;
    QCoro::Task<void> clearDecryptedMediaCache() override
    {
        ++mediaClears;
        co_return;
    }
};

struct FakeSessionCache final : SessionCachePort {
    int clears = 0;
    int suspends = 0;
    int resumes = 0;
    void clearSessionCache(bool suspend) override { suspend ? ++suspends : ++clears; }
    void resumeSessionCache() override { ++resumes; }
};

struct FakeAccountRestore final : AccountRestorePort {
    std::optional<UserAccount> cachedUser;
    std::optional<UserAccount> fetchedUser;
    std::exception_ptr bindFailure;
    // Runs inside loadCachedUser, as if something happened while the store was read.
    std::function<void()> duringLoad;
    QStringList calls;

    QCoro::Task<std::optional<UserAccount>> loadCachedUser() override
    {
        calls << QStringLiteral("loadCachedUser");
        if (duringLoad) duringLoad();
        co_return std::optional<UserAccount>(cachedUser);
    }
    QCoro::Task<void> bindLocalAccount(UserAccount user) override
    {
        calls << QStringLiteral("bind ") + user.id;
        if (bindFailure) std::rethrow_exception(bindFailure);
        co_return;
    }
    QCoro::Task<QList<Contact>> loadContacts() override
    {
        calls << QStringLiteral("loadContacts");
        co_return QList<Contact>();
    }
    QCoro::Task<std::optional<UserAccount>> refreshAccount() override
    {
        calls << QStringLiteral("refreshAccount");
        co_return std::optional<UserAccount>(fetchedUser);
    }
    void sessionStarted() override { calls << QStringLiteral("sessionStarted"); }
};

class AppStateTest : public TempFolderTest {
protected:
    void TearDown() override { state_.reset(); }

    // The standard folders of the states this test makes, below its own folder.
    [[nodiscard]] StandardFolders folders() const { return StandardFolders(folder()); }

    [[nodiscard]] QString preferencesFile() const { return file(QStringLiteral("preferences.json")); }

    AppState& makeState()
    {
        AppStateServices services;
        services.secureStorage = secrets;
        services.openPreferences = [this]() -> std::unique_ptr<Preferences> {
            if (preferencesFailure) std::rethrow_exception(preferencesFailure);
            return std::make_unique<Preferences>(preferencesFile());
        };
        services.localData = localData;
        services.crypto = crypto;
        services.account = account;
        services.sendDiagnostics = sendLog;
        services.afterFrame = [this](std::function<void()> callback) { frames.push_back(std::move(callback)); };
        services.devices = devices;
        services.folders = folders();
        services.workers = workers;
        state_ = std::make_unique<AppState>(std::move(services), clock);
        return *state_;
    }

    // The state goes, as it does with its window.
    void endState() { state_.reset(); }

    // A state of this installation after init.
    AppState& initialisedState()
    {
        markInstalled();
        AppState& state = makeState();
        runSync(state.init());
        return state;
    }

    // Writes preferences as an earlier run left them.
    void writePreferences(const std::function<void(Preferences&)>& write) const
    {
        Preferences preferences(preferencesFile());
        write(preferences);
    }

    // An installation of this version: the install defaults are written, so no secret is wiped.
    void markInstalled() const
    {
        writePreferences([](Preferences& p) { p.setBool(QStringLiteral("install_defaults_v71"), true); });
    }

    static UserAccount user(const QString& id)
    {
        UserAccount account;
        account.id = id;
        return account;
    }

    VirtualClock clock;
    // The worker pools of the made states (and of what a test hands them to); gone after the state.
    std::shared_ptr<WorkerPools> workers = std::make_shared<WorkerPools>();
    std::shared_ptr<TeardownRecorder> recorder = std::make_shared<TeardownRecorder>();
    std::shared_ptr<RecordingSecretStore> secrets = std::make_shared<RecordingSecretStore>(recorder);
    std::shared_ptr<FakeLocalData> localData = std::make_shared<FakeLocalData>();
    std::shared_ptr<FakeSessionCache> crypto = std::make_shared<FakeSessionCache>();
    std::shared_ptr<FakeAccountRestore> account = std::make_shared<FakeAccountRestore>();
    std::exception_ptr preferencesFailure;
    std::vector<std::function<void()>> frames;
    std::shared_ptr<SendDiagnostics> sendLog; // none: the state runs without a send log
    PlatformDevices devices;                  // the made states' devices; the desktop's where none is given

private:
    std::unique_ptr<AppState> state_;
};

} // namespace kavo::test
