// Unread-badge receipts waiting for the server, and the notification ids that are settled here.
#include "store/receipt_repository.h"

#include "store/account_transaction.h"
#include "store/id_lists.h"
#include "store/sqlite_database.h"
#include "store/stale_store_work.h"
#include "store/store_handle.h"

#include <QFileInfo>
#include <QSet>

namespace kavo::store {
namespace {

// Queues unread-badge receipts, pages through those still to be sent, and tells which notification
// ids are already known or can be taken down. Queueing writes rows that are ready and
// unacknowledged; the pending list reads them back and holds media back until their file exists.
// The single reads go through queryForAccount, whose missing result means the account was left,
// and the public methods turn that into an empty answer. The two notification queries share
// idsFoundInSlices, which splits long id lists and merges the results.
constexpr qsizetype kReceiptPage = 200;
// Counts ids, not parameters: a query that uses %1 twice binds up to 400 values per statement.
constexpr qsizetype kNotificationSlice = 200;

// A missing type compares unequal to all three names, so a receipt whose message is not stored is
// not treated as media.
bool namesMedia(const std::optional<QString>& type)
{
    return type == u"image" || type == u"video" || type == u"file";
}

// The rows, or none when the account was left while the query ran (its failure then is the closed file).
QCoro::Task<std::optional<SqlRows>> queryForAccount(std::shared_ptr<SqliteDatabase> db, QString sql, SqlParams args,
                                                    GenerationGuard<1> account)
{
    try {
        SqlRows rows = co_await db->query(std::move(sql), std::move(args));
        // Rows that arrive after the account was left fall through to the empty optional at the
        // end. Callers can thus tell "left" from an empty but valid result.
        if (account.current()) co_return rows;
    } catch (const KavoError&) {
        if (account.current()) throw;
    }
    co_return std::nullopt;
}

// The "id" column of a query whose %1 takes each slice of 200 ids (bound once per %1), first found first;
// none when the account was left meanwhile.
QCoro::Task<std::optional<QStringList>> idsFoundInSlices(std::shared_ptr<SqliteDatabase> db, QString sql, QStringList ids,
                                                         GenerationGuard<1> account)
{
    QStringList found;
    // UNION removes duplicates within one statement only; this set does so across slices, while
    // the list keeps the order of discovery.
    QSet<QString> seen;
    const int uses = static_cast<int>(sql.count(QStringLiteral("%1")));
    for (qsizetype start = 0; start < ids.size(); start += kNotificationSlice) {
        const QStringList slice = ids.mid(start, kNotificationSlice);
        SqlParams args;
        // arg() below fills every %1 with the same placeholders, so the slice is bound once for
        // each: ids a and b in a query with two uses become a, b, a, b.
        for (int use = 0; use < uses; ++use) args.insert(args.end(), slice.begin(), slice.end());
        auto reading = queryForAccount(db, sql.arg(StoreHandle::placeholders(slice.size())), args, account);
        const auto rows = co_await std::move(reading);
        // Ids from earlier slices are dropped as well, since a partial answer would belong to the
        // former account.
        if (!rows) co_return std::nullopt;
        for (const auto& row : *rows) {
            const auto id = row.text(u"id");
            if (!id || seen.contains(*id)) continue;
            seen.insert(*id);
            found << *id;
        }
    }
    co_return found;
}

} // namespace

// Handles the ids in one transaction, so the look at a message and the insert of its receipt see
// the same state. Repeated ids are reduced first, and an empty list ends before the database is
// opened.
QCoro::Task<void> ReceiptRepository::queueUnreadBadgeReceipts(QStringList messageIds)
{
    const QStringList ids = distinctIds(messageIds);
    if (ids.isEmpty()) co_return;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    std::function<QCoro::Task<void>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        for (const auto& id : ids) {
            const SqlParams key{id};
            const auto rows = co_await tx.query(
                QStringLiteral("SELECT from_me, message_type, transport_acked FROM messages WHERE id = ? LIMIT 1"), key);
            throwIfStale(open.account);
            // A message that is not stored skips these exclusions and still gets a receipt, so a
            // receipt can exist before its message does.
            if (!rows.empty()) {
                const SqlRow& row = rows.front();
                const auto type = row.text(u"message_type");
                // Outgoing messages and calls need no receipt, an acknowledged one has had it, and media
                // become ready once their file is.
                if (row.integer(u"from_me") == 1 || type == u"call" || row.integer(u"transport_acked") == 1 || namesMedia(type))
                    continue;
            }
            const SqlColumns receipt{{QStringLiteral("message_id"), id}, {QStringLiteral("ready"), sqlInt(1)},
                                     {QStringLiteral("acked"), sqlInt(0)}};
            // Ignore keeps a conflicting row as it is: a receipt already marked acked = 1 is not
            // set back to 0 when its id is queued again.
            co_await tx.insert(QStringLiteral("unread_badge_receipts"), receipt, ConflictAlgorithm::Ignore);
            throwIfStale(open.account);
        }
    };
    auto work = accountTransaction<void>(open.db, body, open.account);
    co_await std::move(work);
}

// Asks for the bare existence of a row, whatever its ready and acked values.
QCoro::Task<bool> ReceiptRepository::hasUnreadBadgeReceipt(QString messageId)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return false;
    const SqlParams key{messageId};
    auto reading = queryForAccount(
        open.db, QStringLiteral("SELECT 1 FROM unread_badge_receipts WHERE message_id = ? LIMIT 1"), key, open.account);
    const auto rows = co_await std::move(reading);
    co_return rows && !rows->empty();
}

// Returns at most 200 message ids in id order. Since media without a file are dropped after the
// query, one page may not fill the list, and the loop reads on until the list is full or the rows
// run out.
QCoro::Task<QStringList> ReceiptRepository::pendingUnreadBadgeReceipts()
{
    const AccountDatabase open = co_await handle_.openForAccount();
    QStringList pending;
    std::optional<QString> cursor;
    while (open.account.current() && pending.size() < kReceiptPage) {
        QString sql = QStringLiteral(
            "SELECT r.message_id, m.message_type, m.transport_ready_path FROM unread_badge_receipts r "
            "LEFT JOIN messages m ON m.id = r.message_id WHERE r.acked = 0 AND r.ready = 1 ");
        SqlParams args;
        // Paging continues after the last id instead of using an offset, so rows that change
        // between two queries do not shift the next page.
        if (cursor) {
            sql += QStringLiteral("AND r.message_id > ? ");
            args.push_back(*cursor);
        }
        sql += QStringLiteral("ORDER BY r.message_id LIMIT %1").arg(kReceiptPage);
        auto reading = queryForAccount(open.db, sql, args, open.account);
        const auto rows = co_await std::move(reading);
        if (!rows) co_return QStringList();
        for (const auto& row : *rows) {
            // A medium counts once its transport-ready file is there; a receipt without its message reads as text.
            if (namesMedia(row.text(u"message_type"))) {
                const auto path = row.text(u"transport_ready_path");
                // The receipt is passed over but stays in the table, so a later call returns it
                // once the file is there.
                if (!path || !QFileInfo(*path).isFile()) continue;
            }
            pending << row.text(u"message_id").value_or(QString());
            if (pending.size() == kReceiptPage) break;
        }
        // A short page is the last one. If 200 rows arrive and 50 are media without files, 150 ids
        // are pending and a second page is read.
        if (static_cast<qsizetype>(rows->size()) < kReceiptPage) break;
        // The cursor follows the last row read, not the last id accepted; otherwise skipped media
        // at the end of a page would be read again.
        cursor = rows->back().text(u"message_id");
        if (!cursor) break;
    }
    if (!open.account.current()) co_return QStringList();
    co_return pending;
}

// An id is resolved if its message is stored in any state or a ready receipt exists for it. A
// message that is still unread therefore counts here, though dismissibleMessageNotificationIds
// leaves it out.
QCoro::Task<QSet<QString>> ReceiptRepository::resolvedMessageNotificationIds(QStringList messageIds)
{
    const QStringList ids = distinctIds(messageIds, false);
    if (ids.isEmpty()) co_return QSet<QString>();
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return QSet<QString>();
    auto reading = idsFoundInSlices(open.db, QStringLiteral(
        "SELECT id FROM messages WHERE id IN (%1) UNION "
        "SELECT message_id AS id FROM unread_badge_receipts WHERE ready = 1 AND message_id IN (%1)"), ids, open.account);
    const auto found = co_await std::move(reading);
    co_return found ? QSet<QString>(found->begin(), found->end()) : QSet<QString>();
}

QCoro::Task<QStringList> ReceiptRepository::dismissibleMessageNotificationIds(QStringList messageIds)
{
    const QStringList ids = distinctIds(messageIds);
    if (ids.isEmpty()) co_return QStringList();
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return QStringList();
    // The first half takes incoming messages that were read, recalled or given a read-deletion
    // deadline. The second takes ready receipts only where no message row exists; with a stored
    // message, its own state decides, so an unread message with a ready receipt keeps its
    // notification.
    auto reading = idsFoundInSlices(open.db, QStringLiteral(
        "SELECT m.id AS id FROM messages m WHERE m.id IN (%1) AND m.from_me = 0 AND (m.read_at IS NOT NULL OR "
        "m.recalled_at IS NOT NULL OR m.status = 'recalled' OR "
        "EXISTS (SELECT 1 FROM read_delete_deadlines d WHERE d.message_id = m.id)) UNION "
        "SELECT r.message_id AS id FROM unread_badge_receipts r WHERE r.ready = 1 AND r.message_id IN (%1) "
        "AND NOT EXISTS (SELECT 1 FROM messages n WHERE n.id = r.message_id)"), ids, open.account);
    const auto found = co_await std::move(reading);
    co_return found ? *found : QStringList();
}

} // namespace kavo::store
