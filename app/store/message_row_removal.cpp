// Removing message rows with what hangs on them, slice by slice inside one transaction.
#include "store/message_row_removal.h"

#include "store/shared_message_pins.h"
#include "store/sqlite_database.h"
#include "store/store_handle.h"

#include <QSet>

namespace kavo::store {
namespace {

// Deletes message rows together with the rows tied to them, and collects the media paths they
// name, on an executor the caller passes in. Both coroutines walk the id list in slices of at most
// StoreHandle::maxIdsPerStatement and call the check after each awaited step, so a throw ends the
// work between statements. Media paths have to be read before the rows are deleted, since
// afterwards the SELECT finds nothing.
QString withPlaceholders(const char* sql, qsizetype count)
{
    return QString::fromLatin1(sql).arg(StoreHandle::placeholders(count));
}

} // namespace

QCoro::Task<QStringList> mediaPathsForIds(SqlExecutor& tx, QStringList ids, StaleCheck check)
{
    QStringList paths;
    // Shared by all slices, so a path named by messages in two different slices is still returned
    // once.
    QSet<QString> seen;
    for (qsizetype start = 0; start < ids.size(); start += StoreHandle::maxIdsPerStatement) {
        const QStringList slice = ids.mid(start, StoreHandle::maxIdsPerStatement);
        const SqlParams args(slice.begin(), slice.end());
        const auto rows = co_await tx.query(
            withPlaceholders("SELECT media_local_path FROM messages WHERE id IN (%1)", slice.size()), args);
        check();
        for (const auto& row : rows) {
            const auto path = row.text(u"media_local_path");
            if (!path || path->isEmpty() || seen.contains(*path)) continue;
            seen.insert(*path);
            paths << *path;
        }
    }
    co_return paths;
}

QCoro::Task<void> deleteMessageRows(SqlExecutor& tx, QStringList ids, bool cancelSharedPins, StaleCheck check)
{
    for (qsizetype start = 0; start < ids.size(); start += StoreHandle::maxIdsPerStatement) {
        const QStringList slice = ids.mid(start, StoreHandle::maxIdsPerStatement);
        const SqlParams args(slice.begin(), slice.end());
        if (cancelSharedPins) {
            co_await queueSharedPinWithdrawals(tx, slice);
            check();
        }
        co_await tx.execute(withPlaceholders("DELETE FROM conversation_pins WHERE message_id IN (%1)", slice.size()), args);
        check();
        // The receipt outlives the message, so the server's unread count still hears of it.
        co_await tx.execute(withPlaceholders(
            "INSERT OR IGNORE INTO unread_badge_receipts (message_id, ready, acked) SELECT id, 1, transport_acked "
            "FROM messages WHERE from_me = 0 AND message_type != 'call' AND id IN (%1)", slice.size()), args);
        check();
        // The INSERT above skips ids that already have a receipt. One saved with ready = 0, as for
        // incoming media, is raised here.
        co_await tx.execute(withPlaceholders("UPDATE unread_badge_receipts SET ready = 1 WHERE message_id IN (%1)",
                                             slice.size()), args);
        check();
        co_await tx.execute(withPlaceholders("DELETE FROM read_delete_deadlines WHERE message_id IN (%1)", slice.size()), args);
        check();
        // The message row goes last because the receipt INSERT selects from it; deleted earlier,
        // it would leave no receipt behind.
        co_await tx.execute(withPlaceholders("DELETE FROM messages WHERE id IN (%1)", slice.size()), args);
        check();
    }
}

} // namespace kavo::store
