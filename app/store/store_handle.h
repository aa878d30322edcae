// StoreHandle: the one handle over the account's database that every repository of the local store works
// through. It holds the file, its opening, the choice of account, the wipe, the counters that make earlier
// work stale, the memory cache of stored history and the media invalidation.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "platform/folders.h"
#include "store/history_stream.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
class WorkerPools;
}

namespace kavo::store {

struct HistoryMemory;
class LocalCipher;
class SessionCacheOwner;
class SqliteDatabase;

// The caller's still-current check: only an explicit false stops the work; an empty check counts as true.
using StillCurrent = std::function<bool()>;

// The account's open database with the account guard taken before the wait for it; empty when the account
// changed meanwhile.
struct AccountDatabase {
    std::shared_ptr<SqliteDatabase> db;
    GenerationGuard<1> account;

    [[nodiscard]] explicit operator bool() const { return db != nullptr; }
};

class StoreHandle {
public:
    struct Services {
        SessionCacheOwner* crypto = nullptr;
        // Called with the ids of messages whose media files the store is about to delete.
        std::function<void(const QSet<QString>&)> invalidateMedia;
        // Clears the send log's file and ring; part of the wipe of all local data.
        std::function<QCoro::Task<void>()> wipeSendLog;
        // Seals and opens message bodies (the crypto service's local envelope).
        LocalCipher* cipher = nullptr;
        // Takes a line for the send log (rows that could not be read are reported there).
        std::function<void(const QString&)> recordDiagnostic;
        // The folders of the program's files: the databases and the media folders are below them.
        StandardFolders folders;
        // The program's worker pools; none: the store makes its own.
        std::shared_ptr<WorkerPools> workers;
    };
    using DeletionBody = std::function<QCoro::Task<QStringList>(std::shared_ptr<SqliteDatabase>)>;

    // At most this many ids go into one statement.
    static constexpr int maxIdsPerStatement = 300;
    // "?, ?, ?" for n bound values.
    [[nodiscard]] static QString placeholders(qsizetype count);

    StoreHandle(Services services, Clock& clock);
    ~StoreHandle();
    StoreHandle(const StoreHandle&) = delete;
    StoreHandle& operator=(const StoreHandle&) = delete;

    // The selected account's open database, opened on first use. Waits for a pending switch and a running
    // wipe. Before any account is selected it fails with a StateError, so nothing lands in another account's file.
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();
    // The account guard, then the database: what a repository's operation starts with.
    QCoro::Task<AccountDatabase> openForAccount();

    // The documents folder joined with this account's file name.
    [[nodiscard]] QString databasePath() const;
    // The folders of the program's files.
    [[nodiscard]] const StandardFolders& folders() const { return services_.folders; }
    [[nodiscard]] static QString databaseFileName(const std::optional<QString>& owner, bool legacyFile);

    // Switches run strictly in call order; the same account with the same flag changes nothing.
    QCoro::Task<void> selectAccount(QString owner, bool legacyFile);
    void clearMemoryCache(bool suspend = false);
    void resumeMemoryCache();
    // Sets the media invalidation of the services once the media code exists (it is made after the store).
    void setMediaInvalidation(std::function<void(const QSet<QString>&)> invalidateMedia);
    // At most one wipe at a time: a call during a wipe joins it.
    QCoro::Task<void> destroyAllLocalData();

    // Stored history of these messages changed: stamps move, pending loads of the conversation are dropped,
    // the cached records and transport-ready records go and, unless preserveRead, their read memory.
    // Each is told on the change stream with its kind (and the record of an added message).
    void messagesChanged(const QStringList& ids, const std::optional<QString>& conversationId, bool preserveRead = false,
                         HistoryChangeKind kind = HistoryChangeKind::updated, MessageRecord record = {});
    void messagesChangedForPeers(const QStringList& ids, const QSet<QString>& conversationIds,
                                 HistoryChangeKind kind = HistoryChangeKind::deleted);
    void historyChanged(const std::optional<QString>& conversationId);
    // The history version moves and so does the stamp of each of these conversations.
    void conversationsChanged(const QStringList& conversationIds, HistoryChangeKind kind = HistoryChangeKind::read);
    // Which conversation's stored history changed, and how.
    [[nodiscard]] HistoryChanges& historyChanges() const { return *changes_; }
    [[nodiscard]] HistoryStamp historyStamp(const std::optional<QString>& conversationId) const;
    void rememberRead(const QStringList& ids);
    [[nodiscard]] bool remembersRead(const QString& id) const;
    [[nodiscard]] MessageRecord cachedMessage(const QString& id) const;
    void cacheMessage(const MessageRecord& record);
    [[nodiscard]] HistoryMemory& memory() const { return *memory_; }

    // Deletions in flight, which an account switch waits for.
    void trackTaskInFlight(SharedTask<void> task);
    // The deletion frame: none while a switch is pending; the body runs on the account's open database
    // and is among the tasks in flight until it ends.
    QCoro::Task<QStringList> withMessageDeletion(DeletionBody body);
    // The media caches let go of these messages, then their files go (inside the media folders only).
    void deleteMediaFiles(const QStringList& paths, const QStringList& ids);

    [[nodiscard]] LocalCipher& cipher() const;
    void reportRowFault(const QString& what, const QString& messageId, const std::exception_ptr& error);

    // Waits for the task, then empties the slot unless it holds another task by then.
    QCoro::Task<void> forget(SharedTask<void> task, SharedTask<void>* slot);
    [[nodiscard]] LifeGuard::Watch lifeWatch() const { return life_.watch(); }
    // Thrown into a task of the store that resumes after the store is gone.
    static void throwIfGone(const LifeGuard::Watch& alive);

    // The counters that make earlier work stale; a service guards its waits with them (GenerationGuard),
    // watching life() too, since a store closed during the wait takes its counters with it.
    [[nodiscard]] const LifeGuard& life() const { return life_; }
    [[nodiscard]] const Generation& accountGeneration() const { return accountGeneration_; }
    [[nodiscard]] const Generation& storeEpoch() const { return storeEpoch_; }
    [[nodiscard]] const Generation& historyVersion() const { return historyVersion_; }
    [[nodiscard]] const Generation& historyGeneration() const { return historyGeneration_; }
    [[nodiscard]] bool memoryCacheEnabled() const { return cacheEnabled_; }
    [[nodiscard]] const std::optional<QString>& accountOwner() const { return accountOwner_; }
    [[nodiscard]] bool legacyFile() const { return legacyFile_; }
    [[nodiscard]] Clock& clock() const { return clock_; }

private:
    QCoro::Task<std::shared_ptr<SqliteDatabase>> openDatabase(GenerationGuard<1> account);
    QCoro::Task<void> runSwitch(SharedTask<void> earlier, std::vector<SharedTask<void>> inFlight, QString owner,
                                bool legacyFile);
    QCoro::Task<void> runWipe();
    // Empties the open and opening slots, waits for the opening and closes the file.
    QCoro::Task<void> releaseDatabase();
    QCoro::Task<QStringList> runMessageDeletion(DeletionBody body);

    // What messagesChanged and messagesChangedForPeers share: pending loads that match go, and the ids' memory.
    void dropPendingLoads(const std::function<bool(const std::optional<QString>& conversationId)>& matches);
    void forgetMessages(const QStringList& ids, bool preserveRead);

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
    std::unique_ptr<HistoryMemory> memory_;
    std::unique_ptr<HistoryChanges> changes_;
    // Last, so it goes first: the store's own tasks (switch, wipe, open, history loads, read marks,
    // deletions and their bookkeeping) check it after each wait and end without touching a destroyed store.
    LifeGuard life_;
};

} // namespace kavo::store
