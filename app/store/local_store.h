// LocalStore: the account's local database service. This file holds the database file, its opening, the
// choice of account, the memory-cache switch and the wipe of all local data.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::store {

class SessionCacheOwner;
class SqliteDatabase;

class LocalStore final {
public:
    struct Services {
        SessionCacheOwner* crypto = nullptr;
        // Called with the ids of messages whose media files the store is about to delete.
        std::function<void(const QSet<QString>&)> invalidateMedia;
        // Clears the send log's file and ring; part of the wipe of all local data.
        std::function<QCoro::Task<void>()> wipeSendLog;
    };

    LocalStore(Services services, Clock& clock);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // The selected account's open database, opened on first use. Waits for a pending switch and a running
    // wipe. Before any account is selected it fails with a StateError, so nothing lands in another account's file.
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();

    // The documents folder joined with this account's file name.
    [[nodiscard]] QString databasePath() const;
    [[nodiscard]] static QString databaseFileName(const std::optional<QString>& owner, bool legacyFile);

    // Switches run strictly in call order; the same account with the same flag changes nothing.
    QCoro::Task<void> selectAccount(QString owner, bool legacyFile);
    void clearMemoryCache(bool suspend = false);
    void resumeMemoryCache();
    // At most one wipe at a time: a call during a wipe joins it.
    QCoro::Task<void> destroyAllLocalData();

    // Whether a message row with this id exists; false when the account changed during the wait.
    QCoro::Task<bool> containsMessage(QString id);

    // Deletions in flight, which an account switch waits for.
    void trackTaskInFlight(SharedTask<void> task);

    // The counters that make earlier work stale; a service guards its waits with them (GenerationGuard).
    [[nodiscard]] const Generation& accountGeneration() const { return accountGeneration_; }
    [[nodiscard]] const Generation& storeEpoch() const { return storeEpoch_; }
    [[nodiscard]] const Generation& historyVersion() const { return historyVersion_; }
    [[nodiscard]] const Generation& historyGeneration() const { return historyGeneration_; }
    [[nodiscard]] bool memoryCacheEnabled() const { return cacheEnabled_; }
    [[nodiscard]] const std::optional<QString>& accountOwner() const { return accountOwner_; }
    [[nodiscard]] bool legacyFile() const { return legacyFile_; }

private:
    QCoro::Task<std::shared_ptr<SqliteDatabase>> openDatabase(GenerationGuard<1> account);
    QCoro::Task<void> runSwitch(SharedTask<void> earlier, std::vector<SharedTask<void>> inFlight, QString owner,
                                bool legacyFile);
    QCoro::Task<void> runWipe();
    // Empties the open and opening slots, waits for the opening and closes the file.
    QCoro::Task<void> releaseDatabase();
    QCoro::Task<void> forget(SharedTask<void> task, SharedTask<void>* slot);

    Services services_;
    Clock& clock_;
    std::shared_ptr<SqliteDatabase> open_;
    SharedTask<std::shared_ptr<SqliteDatabase>> opening_;
    SharedTask<void> pendingSwitch_;
    std::vector<SharedTask<void>> tasksInFlight_;
    std::optional<QString> accountOwner_;
    bool legacyFile_ = true;
    SharedTask<void> wipeInFlight_;
    Generation accountGeneration_;
    Generation storeEpoch_;
    bool cacheEnabled_ = true;
    Generation historyVersion_;
    Generation historyGeneration_;
};

} // namespace kavo::store
