// The chat_outbox table: created on demand before every access, one sealed row per queued message.
#include "messaging/outbox_storage.h"

#include "base/errors.h"
#include "base/life_guard.h"
#include "store/local_cipher.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"

#include <QStringList>

namespace kavo {
namespace {

// The CREATE and SELECT statements spell the name out themselves, so a new name has to be changed
// there too.
const QString kTable = QStringLiteral("chat_outbox");

// Cheap to repeat, as an existing table is left alone. seq stays outside the sealed body because
// loadOutbox sorts by it in SQL.
QCoro::Task<void> ensureOutboxTable(store::SqliteDatabase& db)
{
    co_await db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS chat_outbox(id TEXT PRIMARY KEY, "
                                       "peer_id TEXT NOT NULL, seq INTEGER NOT NULL, body_local TEXT NOT NULL)"));
}

// Recognised by its message text alone, so this wording must stay equal to that of the place that
// throws it.
bool sessionCleared(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StateError& state) {
        return state.message() == "Crypto session cleared";
    } catch (...) {
        return false;
    }
}

// The store's epoch, read only while the store (and the cipher it holds) lives: a read may outlast it.
class StoreEpoch final {
public:
    explicit StoreEpoch(const store::LocalStore& store) : alive_(store.lifeWatch()), epoch_(store.storeEpoch()) {}
    // The order matters: the epoch is asked only once the store is known to be alive.
    [[nodiscard]] bool current() const { return alive_.alive() && epoch_.current(); }

private:
    LifeGuard::Watch alive_;
    GenerationGuard<1> epoch_;
};

} // namespace

// A save overtaken by a change of the store, or no longer valid for the caller, ends quietly
// without an error. Returning is therefore no proof that the row was written.
QCoro::Task<void> saveOutboxEntry(store::LocalStore& store, store::LocalCipher& cipher, QString rowJson, QString id,
                                  QString peerId, std::int64_t seq, StillValid stillValid)
{
    const StoreEpoch epoch(store);
    const QString sealed = co_await cipher.encryptLocal(rowJson);
    // Checked before the next line, because the store may have gone while the text was being
    // encrypted.
    if (!epoch.current() || !stillValid()) co_return;
    const std::shared_ptr<store::SqliteDatabase> db = co_await store.database();
    if (!epoch.current() || !stillValid()) co_return;
    co_await ensureOutboxTable(*db);
    store::SqlColumns columns{{QStringLiteral("id"), store::sqlText(id)},
                              {QStringLiteral("peer_id"), store::sqlText(peerId)},
                              {QStringLiteral("seq"), store::sqlInt(seq)},
                              {QStringLiteral("body_local"), store::sqlText(sealed)}};
    // Saving an entry again under its id replaces its row, so the table holds just the latest
    // state of each message.
    co_await db->insert(kTable, std::move(columns), store::ConflictAlgorithm::Replace);
}

QCoro::Task<void> deleteOutboxEntry(store::LocalStore& store, QString id, StillValid stillValid)
{
    const StoreEpoch epoch(store);
    if (!stillValid()) co_return;
    const std::shared_ptr<store::SqliteDatabase> db = co_await store.database();
    if (!epoch.current() || !stillValid()) co_return;
    co_await ensureOutboxTable(*db);
    store::SqlParams where{store::sqlText(id)};
    co_await db->remove(kTable, QStringLiteral("id = ?"), std::move(where));
}

// Tries all rows in one batch and goes row by row only if that fails. With three rows and a broken
// second one, rows gets the first and third and unreadable the second's id. A store that changed
// meanwhile gives an empty result, the same as an empty table.
QCoro::Task<LoadedOutbox> loadOutbox(store::LocalStore& store, store::LocalCipher& cipher)
{
    const StoreEpoch epoch(store);
    const std::shared_ptr<store::SqliteDatabase> db = co_await store.database();
    if (!epoch.current()) co_return LoadedOutbox{};
    co_await ensureOutboxTable(*db);
    if (!epoch.current()) co_return LoadedOutbox{};
    const store::SqlRows rows =
        co_await db->query(QStringLiteral("SELECT id, body_local FROM chat_outbox ORDER BY seq ASC"));
    if (!epoch.current()) co_return LoadedOutbox{};
    QStringList ids;
    QStringList sealed;
    for (const store::SqlRow& row : rows) {
        // A null column still adds an empty string, which keeps both lists aligned by index.
        ids << row.text(u"id").value_or(QString());
        sealed << row.text(u"body_local").value_or(QString());
    }

    LoadedOutbox loaded;
    std::exception_ptr batchFailure;
    QStringList opened;
    try {
        opened = co_await cipher.decryptLocalBatch(sealed);
    } catch (...) {
        // Kept for later because C++ does not allow co_await inside a catch block, and the
        // row-by-row pass has to wait.
        batchFailure = std::current_exception();
    }
    if (!epoch.current()) co_return LoadedOutbox{};
    if (!batchFailure) {
        for (qsizetype index = 0; index < ids.size() && index < opened.size(); ++index)
            loaded.rows.push_back(StoredOutboxRow{ids[index], opened[index]});
        co_return loaded;
    }
    // With the session cleared, a row-by-row pass could report intact rows as unreadable, so the
    // error goes to the caller instead.
    if (sessionCleared(batchFailure)) std::rethrow_exception(batchFailure);

    // One row that does not open must not keep every other queued message from being sent.
    for (qsizetype index = 0; index < ids.size(); ++index) {
        QStringList one{sealed[index]};
        std::exception_ptr rowFailure;
        QStringList text;
        try {
            text = co_await cipher.decryptLocalBatch(one);
        } catch (...) {
            rowFailure = std::current_exception();
        }
        if (!epoch.current()) co_return LoadedOutbox{};
        if (rowFailure && sessionCleared(rowFailure)) std::rethrow_exception(rowFailure);
        if (rowFailure || text.size() != 1)
            loaded.unreadable.push_back(ids[index]);
        else
            loaded.rows.push_back(StoredOutboxRow{ids[index], text.front()});
    }
    co_return loaded;
}

// Bound to the account generation the caller names, not to the store's epoch: if another account
// has taken over by then, its rows stay. The check is repeated after each wait, since the change
// can happen during any of them.
QCoro::Task<void> clearOutbox(store::LocalStore& store, std::uint64_t accountGeneration)
{
    const LifeGuard::Watch storeAlive = store.lifeWatch();
    const auto sameAccount = [&] { return storeAlive.alive() && store.accountGeneration().is(accountGeneration); };
    if (!sameAccount()) co_return;
    const std::shared_ptr<store::SqliteDatabase> db = co_await store.database();
    if (!sameAccount()) co_return;
    co_await ensureOutboxTable(*db);
    if (!sameAccount()) co_return;
    co_await db->remove(kTable);
}

} // namespace kavo
