// Deleting messages with their pins, deadlines, cached copies and media files; the body scan; the
// decrypted media folder.
#include "store/deletion_repository.h"

#include "store/account_transaction.h"
#include "store/id_lists.h"
#include "store/local_cipher.h"
#include "store/media_cleanup.h"
#include "store/message_row_removal.h"
#include "store/message_rows.h"
#include "store/sqlite_database.h"
#include "store/stale_store_work.h"
#include "store/store_handle.h"

#include "base/loop_turn.h"
#include <QHash>

#include <chrono>

namespace kavo::store {
namespace {

constexpr qsizetype kBodyScanPage = 200;

} // namespace

QCoro::Task<void> DeletionRepository::deleteMessage(QString messageId)
{
    const QStringList one{messageId};
    co_await deleteMessages(one);
}

QCoro::Task<void> DeletionRepository::deleteMessages(QStringList messageIds)
{
    const QStringList ids = distinctIds(messageIds);
    if (ids.isEmpty()) co_return;
    const StoreHandle::DeletionBody body = [this, ids](std::shared_ptr<SqliteDatabase> db) {
        return removeMessages(std::move(db), std::nullopt, ids);
    };
    auto work = handle_.withMessageDeletion(body);
    co_await std::move(work);
}

QCoro::Task<QStringList> DeletionRepository::deleteMessagesForPeer(QString conversationId)
{
    const StoreHandle::DeletionBody body = [this, conversationId](std::shared_ptr<SqliteDatabase> db) {
        return removeMessages(std::move(db), conversationId, QStringList());
    };
    auto work = handle_.withMessageDeletion(body);
    co_return co_await std::move(work);
}

QCoro::Task<QStringList> DeletionRepository::removeMessages(std::shared_ptr<SqliteDatabase> db,
                                                            std::optional<QString> conversationId, QStringList ids)
{
    const GenerationGuard account(handle_.life(), handle_.accountGeneration());
    const StaleCheck stale = [account] { throwIfStale(account); };
    QStringList paths;
    std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        if (conversationId) {
            const SqlParams peer{*conversationId};
            const auto rows = co_await tx.query(QStringLiteral("SELECT id FROM messages WHERE peer_id = ?"), peer);
            stale();
            for (const auto& row : rows)
                if (auto id = row.text(u"id")) ids << *id;
        }
        paths = co_await mediaPathsForIds(tx, ids, stale);
        co_await deleteMessageRows(tx, ids, false, stale);
        co_return true;
    };
    auto work = accountTransaction<bool>(db, body, account);
    const bool done = co_await std::move(work);
    if (!done || !account.current()) co_return QStringList();
    if (ids.isEmpty()) co_return ids;
    handle_.messagesChanged(ids, std::nullopt, false, HistoryChangeKind::deleted);
    handle_.deleteMediaFiles(paths, ids);
    co_return ids;
}

QCoro::Task<int> DeletionRepository::deleteMessagesWithBodies(QSet<QString> plainTexts)
{
    if (plainTexts.isEmpty()) co_return 0;
    const GenerationGuard current(handle_.life(), handle_.storeEpoch(), handle_.accountGeneration());
    const StaleCheck stale = [current] { throwIfStale(current); };
    auto db = co_await handle_.database();
    if (!current.current()) co_return 0;
    int count = 0;
    std::optional<std::int64_t> after;

    for (;;) {
        SqlParams args;
        QString sql = QStringLiteral(
            "SELECT rowid AS cleanup_row, id, body_local FROM messages WHERE from_me = 0 AND message_type = 'text' ");
        if (after) {
            sql += QStringLiteral("AND rowid > ? ");
            args.push_back(*after);
        }
        sql += QStringLiteral("ORDER BY rowid LIMIT %1").arg(kBodyScanPage);
        SqlRows rows;
        try {
            rows = co_await db->query(sql, args);
        } catch (const KavoError&) {
            if (!current.current()) co_return count; // the file closed under a switch
            throw;
        }
        if (!current.current() || rows.empty()) co_return count;

        QStringList ids;
        QStringList envelopes;
        for (const auto& row : rows) {
            const auto id = row.text(u"id");
            const auto envelope = row.text(u"body_local");
            if (!id || !envelope) continue;
            ids << *id;
            envelopes << *envelope;
        }
        std::exception_ptr sessionFailure;
        std::function<bool()> stillCurrent = [&current] { return current.current(); };
        std::function<void(qsizetype, const std::exception_ptr&)> onRowFailure =
            [&sessionFailure](qsizetype, const std::exception_ptr& error) {
                try {
                    std::rethrow_exception(error);
                } catch (const StateError&) {
                    if (!sessionFailure) sessionFailure = error; // the key is gone: nothing more can be read
                } catch (...) {
                    // A row that does not open is not one of the texts.
                }
            };
        auto opening = openRows(handle_.cipher(), envelopes, stillCurrent, onRowFailure);
        const auto opened = co_await std::move(opening);
        if (!opened) co_return count;
        if (sessionFailure) std::rethrow_exception(sessionFailure);

        QStringList matched;
        QHash<QString, QString> matchedEnvelopes;
        for (qsizetype index = 0; index < ids.size(); ++index) {
            const auto& text = (*opened)[static_cast<std::size_t>(index)];
            if (!text || !plainTexts.contains(*text)) continue;
            matched << ids[index];
            matchedEnvelopes.insert(ids[index], envelopes[index]);
        }

        if (!matched.isEmpty()) {
            QStringList deleted;
            QStringList paths;
            std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
                stale();
                for (qsizetype start = 0; start < matched.size(); start += StoreHandle::maxIdsPerStatement) {
                    const QStringList slice = matched.mid(start, StoreHandle::maxIdsPerStatement);
                    const SqlParams slicedArgs(slice.begin(), slice.end());
                    const auto again = co_await tx.query(
                        QStringLiteral("SELECT id, body_local FROM messages WHERE from_me = 0 AND message_type = 'text' "
                                       "AND id IN (%1)").arg(StoreHandle::placeholders(slice.size())), slicedArgs);
                    stale();
                    // A body rewritten since the scan is not the text that was matched.
                    for (const auto& row : again) {
                        const QString id = row.text(u"id").value_or(QString());
                        if (row.text(u"body_local") == matchedEnvelopes.value(id)) deleted << id;
                    }
                }
                if (deleted.isEmpty()) co_return true;
                paths = co_await mediaPathsForIds(tx, deleted, stale);
                co_await deleteMessageRows(tx, deleted, false, stale);
                co_return true;
            };
            auto work = accountTransaction<bool>(db, body, current);
            const bool done = co_await std::move(work);
            if (!done || !current.current()) co_return count;
            if (!deleted.isEmpty()) {
                handle_.messagesChanged(deleted, std::nullopt, false, HistoryChangeKind::deleted);
                handle_.deleteMediaFiles(paths, deleted);
                count += static_cast<int>(deleted.size());
            }
        }

        if (static_cast<qsizetype>(rows.size()) < kBodyScanPage) co_return count;
        after = rows.back().integer(u"cleanup_row");
        if (!after) co_return count;
        co_await kavo::nextLoopTurn(); // a turn for the event loop between full pages
        if (!current.current()) co_return count;
    }
}

QCoro::Task<void> DeletionRepository::clearDecryptedMediaCache()
{
    try {
        removeDecryptedMediaFolder(handle_.folders());
    } catch (const KavoError&) {
        // Without a temporary folder there is no cache of decrypted media to empty.
    }
    co_return;
}

} // namespace kavo::store
