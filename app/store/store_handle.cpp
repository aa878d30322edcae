// The store handle's file, account selection, memory-cache switch, wipe and deletion frame.
#include "store/store_handle.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/workers.h"
#include "model/send_diagnostics.h"
#include "platform/folders.h"
#include "store/history_memory.h"
#include "store/local_cipher.h"
#include "store/local_store_schema.h"
#include "store/media_cleanup.h"
#include "store/session_cache_owner.h"
#include "store/sqlite_database.h"
#include "store/voice_drafts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kavo::store {
namespace {

// The copy of a deletion that an account switch waits for: it ends, whatever the deletion's outcome.
QCoro::Task<void> settled(SharedTask<QStringList> work)
{
    try {
        co_await work.join();
    } catch (...) {
        // The deletion's caller hears of its failure; the switch only waits for it to end.
    }
}

// Holds the file until its close: work in flight lands, late work that kept the handle is refused.
QCoro::Task<void> closeOrphanedDatabase(std::shared_ptr<SqliteDatabase> db)
{
    co_await db->closeAfterWorkInFlight();
}

} // namespace

StoreHandle::StoreHandle(Services services, Clock& clock)
    : services_(std::move(services)), clock_(clock), memory_(std::make_unique<HistoryMemory>()),
      changes_(std::make_unique<HistoryChanges>())
{
    if (!services_.workers) services_.workers = std::make_shared<WorkerPools>();
}

StoreHandle::~StoreHandle()
{
    if (open_) fireAndForget(closeOrphanedDatabase(std::move(open_)), "closing the local database");
}

QString StoreHandle::placeholders(qsizetype count)
{
    QString marks;
    marks.reserve(count * 3);
    for (qsizetype index = 0; index < count; ++index) marks += index == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return marks;
}

QString StoreHandle::databaseFileName(const std::optional<QString>& owner, bool legacyFile)
{
    if (legacyFile || !owner) return QStringLiteral("kavo_private_chat.sqlite3");
    const QByteArray digest = QCryptographicHash::hash(owner->toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kavo_private_chat_") + QString::fromLatin1(digest) + QStringLiteral(".sqlite3");
}

QString StoreHandle::databasePath() const
{
    return QDir(services_.folders.documents()).filePath(databaseFileName(accountOwner_, legacyFile_));
}

void StoreHandle::throwIfGone(const LifeGuard::Watch& alive)
{
    if (!alive.alive()) throw StateError("Local store is closed");
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> StoreHandle::database()
{
    const LifeGuard::Watch alive = life_.watch();
    if (pendingSwitch_.isValid() && !pendingSwitch_.isDone()) {
        const SharedTask<void> switching = pendingSwitch_;
        try {
            co_await switching.join();
        } catch (const KavoError&) {
            // The switch's failure belongs to its caller; this call goes on with the account as it stands.
        }
        throwIfGone(alive);
    }
    if (wipeInFlight_.isValid() && !wipeInFlight_.isDone()) {
        const SharedTask<void> wiping = wipeInFlight_;
        try {
            co_await wiping.join();
        } catch (const KavoError&) {
            // As above: the wipe's caller hears of its failure.
        }
        throwIfGone(alive);
    }
    if (!accountOwner_) throw StateError("No account is selected for the local database");
    if (open_) co_return std::shared_ptr<SqliteDatabase>(open_); // a copy: co_return would move the member out
    if (!opening_.isValid()) opening_ = SharedTask<std::shared_ptr<SqliteDatabase>>(openDatabase(GenerationGuard(life_, accountGeneration_)));
    const SharedTask<std::shared_ptr<SqliteDatabase>> opening = opening_;
    std::shared_ptr<SqliteDatabase> db = co_await opening.join();
    throwIfGone(alive);
    co_return db;
}

QCoro::Task<AccountDatabase> StoreHandle::openForAccount()
{
    const GenerationGuard account(life_, accountGeneration_);
    auto db = co_await database();
    if (!account.current()) db = nullptr;
    co_return AccountDatabase{std::move(db), account};
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> StoreHandle::openDatabase(GenerationGuard<1> account)
{
    SqliteDatabase::OpenOptions options;
    options.version = kLocalStoreVersion;
    Clock* clock = &clock_;
    options.onCreate = [clock](SqlExecutor& db) { return createLocalStoreSchema(db, *clock); };
    options.onUpgrade = [clock](SqlExecutor& db, int old) { return upgradeLocalStoreSchema(db, old, *clock); };
    options.probe = readOnceIndexProbe();
    options.onProbe = [](SqlExecutor& db, SqlRows probe) { return ensureReadOnceIndex(db, std::move(probe)); };

    const LifeGuard::Watch alive = life_.watch();
    std::shared_ptr<SqliteDatabase> db;
    try {
        db = co_await SqliteDatabase::open(databasePath(), options);
    } catch (...) {
        if (alive.alive() && account.current()) opening_ = {};
        throw;
    }
    if (!alive.alive()) {
        co_await db->close();
        throwIfGone(alive);
    }
    if (account.current()) {
        open_ = db;
        opening_ = {};
        co_return db;
    }
    co_await db->close();
    throw StateError("Local database was cleared while opening");
}

QCoro::Task<void> StoreHandle::forget(SharedTask<void> task, SharedTask<void>* slot)
{
    const LifeGuard::Watch alive = life_.watch();
    try {
        co_await task.join();
    } catch (const KavoError&) {
        // Only the slot is cleared here; the task's caller receives the failure.
    }
    if (alive.alive() && *slot == task) *slot = {};
}

QCoro::Task<void> StoreHandle::selectAccount(QString owner, bool legacyFile)
{
    if (owner.isEmpty()) throw ArgumentError("Invalid argument (owner): must not be empty: \"\"");
    SharedTask<void> earlier = pendingSwitch_;
    std::vector<SharedTask<void>> inFlight;
    for (const auto& t : tasksInFlight_)
        if (!t.isDone()) inFlight.push_back(t);
    SharedTask<void> task(runSwitch(earlier, std::move(inFlight), owner, legacyFile));
    pendingSwitch_ = task;
    fireAndForget(forget(task, &pendingSwitch_), "LocalStore account switch");
    co_await task.join();
}

QCoro::Task<void> StoreHandle::runSwitch(SharedTask<void> earlier, std::vector<SharedTask<void>> inFlight, QString owner,
                                         bool legacyFile)
{
    const LifeGuard::Watch alive = life_.watch();
    if (earlier.isValid()) co_await earlier.join();
    if (!alive.alive() || (accountOwner_ == owner && legacyFile_ == legacyFile)) co_return;
    for (auto& t : inFlight) {
        try {
            co_await t.join();
        } catch (const KavoError&) {
            // A deletion that failed still ended; the switch only waits for it to stop touching the file.
        }
    }
    if (!alive.alive()) co_return;
    clearMemoryCache();
    accountGeneration_.advance();
    co_await releaseDatabase();
    if (!alive.alive()) co_return;
    accountOwner_ = owner;
    legacyFile_ = legacyFile;
}

QCoro::Task<void> StoreHandle::releaseDatabase()
{
    auto opening = std::exchange(opening_, {});
    auto db = std::exchange(open_, nullptr);
    if (opening.isValid()) {
        try {
            co_await opening.join();
        } catch (const KavoError&) {
            // That open ends with "cleared while opening" for its own callers and closes its late handle.
        }
    }
    if (db) co_await db->close();
}

void StoreHandle::clearMemoryCache(bool suspend)
{
    storeEpoch_.advance();
    if (suspend) cacheEnabled_ = false;
    historyVersion_.advance();
    historyGeneration_.advance();
    memory_->clear();
    changes_->tell(HistoryChange{});
}

void StoreHandle::resumeMemoryCache()
{
    clearMemoryCache();
    cacheEnabled_ = true;
}

void StoreHandle::trackTaskInFlight(SharedTask<void> task)
{
    std::erase_if(tasksInFlight_, [](const SharedTask<void>& t) { return t.isDone(); });
    tasksInFlight_.push_back(std::move(task));
}

QCoro::Task<QStringList> StoreHandle::withMessageDeletion(DeletionBody body)
{
    if (pendingSwitch_.isValid() && !pendingSwitch_.isDone()) co_return QStringList();
    SharedTask<QStringList> work(runMessageDeletion(std::move(body)));
    trackTaskInFlight(SharedTask<void>(settled(work)));
    co_return co_await work.join();
}

QCoro::Task<QStringList> StoreHandle::runMessageDeletion(DeletionBody body)
{
    const AccountDatabase open = co_await openForAccount();
    if (!open) co_return QStringList();
    auto work = body(open.db);
    co_return co_await std::move(work);
}

void StoreHandle::deleteMediaFiles(const QStringList& paths, const QStringList& ids)
{
    // The media caches let go of these messages before any of their files is touched.
    if (services_.invalidateMedia) services_.invalidateMedia(QSet<QString>(ids.begin(), ids.end()));
    deleteMessageMediaFiles(services_.folders, paths, ids, services_.recordDiagnostic);
}

LocalCipher& StoreHandle::cipher() const
{
    if (!services_.cipher) throw StateError("Local store has no cipher for message bodies");
    return *services_.cipher;
}

void StoreHandle::reportRowFault(const QString& what, const QString& messageId, const std::exception_ptr& error)
{
    if (services_.recordDiagnostic)
        services_.recordDiagnostic(QStringLiteral("%1 skipped %2: %3").arg(what, SendDiagnostics::tag(messageId),
                                                                            SendDiagnostics::describe(error)));
}

void StoreHandle::setMediaInvalidation(std::function<void(const QSet<QString>&)> invalidateMedia)
{
    services_.invalidateMedia = std::move(invalidateMedia);
}

QCoro::Task<void> StoreHandle::destroyAllLocalData()
{
    if (!wipeInFlight_.isValid()) {
        SharedTask<void> task(runWipe());
        wipeInFlight_ = task;
        fireAndForget(forget(task, &wipeInFlight_), "LocalStore wipe");
    }
    SharedTask<void> running = wipeInFlight_.isValid() ? wipeInFlight_ : SharedTask<void>();
    if (running.isValid()) co_await running.join();
}

QCoro::Task<void> StoreHandle::runWipe()
{
    const LifeGuard::Watch alive = life_.watch();
    if (pendingSwitch_.isValid()) {
        const SharedTask<void> switching = pendingSwitch_;
        try {
            co_await switching.join();
        } catch (const KavoError&) {
            // A failed switch leaves the account as it was; the wipe removes every account's data anyway.
        }
    }
    throwIfGone(alive);
    clearMemoryCache();
    if (services_.crypto) services_.crypto->clearSessionCache(false);
    accountGeneration_.advance();
    // From here on only copies: the files go even when the store is destroyed meanwhile.
    const QString path = databasePath();
    const std::function<QCoro::Task<void>()> wipeSendLog = services_.wipeSendLog;
    const std::shared_ptr<WorkerPools> workers = services_.workers;
    co_await releaseDatabase();
    co_await SqliteDatabase::deleteDatabase(path, workers->pool("database"));

    const QString documents = services_.folders.documents();
    static const QRegularExpression storeFile(
        QRegularExpression::anchoredPattern(QStringLiteral("kavo_private_chat(?:_[a-f0-9]{64})?\\.sqlite3")));
    const auto entries = QDir(documents).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // Side files go with their database; the folder of a matching name and links are left alone.
        if (entry.isFile() && !entry.isSymLink() && storeFile.match(entry.fileName()).hasMatch())
            co_await SqliteDatabase::deleteDatabase(entry.filePath(), workers->pool("database"));
    }

    const QString temporary = services_.folders.temporary();
    const QString support = services_.folders.applicationSupport();
    co_await wipeVoiceDrafts(temporary, workers->pool("files"));
    if (wipeSendLog) co_await wipeSendLog();

    const std::pair<const QString*, const char*> folders[] = {
        {&support, "media_prepared"},      {&support, "chat_outbox"},          {&documents, "media_encrypted"},
        {&temporary, "media_clear"},       {&temporary, "chat_image_prepare"}, {&temporary, "kavos-social-cache"},
        {&temporary, "kavos-social-upload"}, {&documents, "profile_media"},
    };
    for (const auto& [root, name] : folders) {
        // Each folder on its own; one that cannot be removed does not keep the others.
        QDir(QDir(*root).filePath(QString::fromLatin1(name))).removeRecursively();
    }
}

} // namespace kavo::store
