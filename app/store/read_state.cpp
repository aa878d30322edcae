// Read marks, read-once countdowns and the purge of read-once messages whose time is up.
#include "store/read_state_repository.h"

#include "base/clock.h"
#include "model/chat_message.h"
#include "store/iso_text.h"
#include "store/message_row_removal.h"
#include "store/read_state.h"
#include "store/sqlite_database.h"
#include "store/account_transaction.h"
#include "store/stale_store_work.h"
#include "store/store_handle.h"

#include <QSet>

namespace kavo::store {
namespace {

// Read work is stale once the account or the memory cache (cleared, suspended) moved.
using ReadGuard = GenerationGuard<2>;

// Applies to read-once messages that have no deadline row: deleteExpiredMessages measures them
// from created_at instead. 24 × 3600 × 1,000,000 microseconds gives this value, which does not fit
// in 32 bits.
constexpr std::int64_t kUndatedReadOnceMicros = 86'400'000'000; // a day

// An empty check sets no condition, so it is tested before it is called.
bool mayGoOn(const StillCurrent& check) { return !check || check(); }

// Throws instead of returning a flag, so that one call deep inside a transaction body undoes all
// its writes; readTransaction turns the exception into an empty result. It is repeated around the
// awaits because the account, the store epoch or the caller's wish can change while the coroutine
// is suspended.
void checkReadOperation(const ReadGuard& guard, const StillCurrent& check)
{
    if (!guard.current() || !mayGoOn(check)) throw ReadOperationCancelled();
}

// Only the placeholders are put into the SQL text; the ids themselves are bound by the caller. The
// count must therefore equal the number of ids bound, and sql must hold a single %1.
QString inList(const char* sql, qsizetype count)
{
    return QString::fromLatin1(sql).arg(StoreHandle::placeholders(count));
}

// Sets the read time of the unread ones among the ids; the number of rows changed. A first read time stays.
QCoro::Task<std::int64_t> markReadRows(SqlExecutor& tx, QStringList ids, Timestamp at, ReadGuard guard, StillCurrent check)
{
    // Formatted once, so the rows of every slice carry the same read time.
    const QString readAt = standardIsoText(at);
    std::int64_t changed = 0;
    for (qsizetype start = 0; start < ids.size(); start += StoreHandle::maxIdsPerStatement) {
        checkReadOperation(guard, check);
        const QStringList slice = ids.mid(start, StoreHandle::maxIdsPerStatement);
        // The order follows the placeholders: the read time first, then the ids. Each statement
        // thus binds one value more than the slice holds.
        SqlParams args{readAt};
        args.insert(args.end(), slice.begin(), slice.end());
        // The read_at IS NULL condition makes a repeat harmless. With ids a and b, where a was
        // read yesterday, only b is written, a keeps its time and the count grows by 1.
        changed += co_await tx.rawUpdate(
            inList("UPDATE messages SET read_at = ? WHERE read_at IS NULL AND id IN (%1)", slice.size()), args);
        checkReadOperation(guard, check);
    }
    // Also covers an empty id list, for which the loop and its checks never ran.
    checkReadOperation(guard, check);
    co_return changed;
}

// The body's result; none when the read operation was cancelled or the account was left meanwhile.
template <typename T>
QCoro::Task<std::optional<T>> readTransaction(std::shared_ptr<SqliteDatabase> db,
                                              std::function<QCoro::Task<T>(SqlExecutor&)> body, ReadGuard guard)
{
    // The bodies given here capture locals of the calling coroutine by reference. That holds
    // because each caller awaits this task to its end before its own frame goes away.
    try {
        auto work = db->transaction<T>(std::move(body));
        T result = co_await std::move(work);
        // A transaction can commit and still give none, when the account or the epoch moved before
        // the coroutine resumed. Callers then leave the read memory and the change signals alone,
        // since those would belong to the new state.
        if (guard.current()) co_return result;
    } catch (const ReadOperationCancelled&) {
        // Rolled back whole; the caller gives its empty result.
    } catch (const KavoError&) {
        // ReadOperationCancelled is itself a KavoError and has to be caught before this handler.
        // When only the caller's check answered false, the guard is still current, and the
        // cancellation would otherwise be rethrown as a failure.
        if (guard.current()) throw; // a real database failure; a stale one is the closed file of a switch
    }
    co_return std::nullopt;
}

// None stands both for a null column and for text that does not parse. Callers that must tell
// these from a missing row look at the row itself.
std::optional<Timestamp> storedTime(const SqlRow& row, QStringView column)
{
    const auto text = row.text(column);
    return text ? Timestamp::tryParse(*text) : std::nullopt;
}

} // namespace

QCoro::Task<void> ReadStateRepository::markMessagesRead(MessageList messages, StillCurrent mayContinue)
{
    if (!handle_.memoryCacheEnabled() || !mayGoOn(mayContinue)) co_return;
    QStringList ids;
    QSet<QString> seen;
    // Null, recalled, repeated and already remembered messages drop out here, so a call for a
    // transcript that was read before ends without touching the database.
    for (const auto& message : messages) {
        if (!message || message->isRecalled() || message->id.isEmpty() || seen.contains(message->id) ||
            handle_.remembersRead(message->id))
            continue;
        seen.insert(message->id);
        ids << message->id;
    }
    if (ids.isEmpty()) co_return;
    // Taken before the wait below, so that a change of the store epoch during the wait is noticed
    // afterwards.
    const GenerationGuard epoch(handle_.life(), handle_.storeEpoch());

    if (runningReadMark_.isValid() && !runningReadMark_.isDone()) {
        // A copy of the handle is joined because the member may be replaced by another caller's
        // mark during the wait. Afterwards the method calls itself: if the running mark wrote a
        // and b and this call asked for b and c, only c is left. The new call also looks at
        // runningReadMark_ again, since another waiter may have resumed first and started its own
        // write.
        const SharedTask<void> running = runningReadMark_;
        co_await running.join(); // its failure is this caller's too
        if (!epoch.current() || !mayGoOn(mayContinue)) co_return;
        // Filtered anew: what the running mark wrote is in the read memory now.
        co_await markMessagesRead(std::move(messages), std::move(mayContinue));
        co_return;
    }

    // Built from the whole message list and not from ids, so a conversation is signalled even if
    // its messages in this call were filtered out. The signal itself still depends on a row having
    // changed.
    QSet<QString> conversations;
    for (const auto& message : messages)
        if (message) conversations.insert(message->peerId); // recalled ones too: their window shows the change
    SharedTask<void> write(writeReadMark(ids, conversations, mayContinue));
    // Stored before this coroutine waits, so a call that arrives during the write finds it and
    // queues behind it.
    runningReadMark_ = write;
    fireAndForget(handle_.forget(write, &runningReadMark_), "LocalStore read mark");
    co_await write.join();
}

// The arguments are taken by value because the coroutine frame needs its own copies: the write is
// shared through runningReadMark_ and is not tied to the locals of a single caller.
QCoro::Task<void> ReadStateRepository::writeReadMark(QStringList ids, QSet<QString> conversations,
                                                     StillCurrent mayContinue)
{
    // Captured before the database is awaited; an account switch while the file opens is then
    // caught by the next check.
    const ReadGuard guard(handle_.life(), handle_.accountGeneration(), handle_.storeEpoch());
    auto db = co_await handle_.database();
    if (!guard.current() || !mayGoOn(mayContinue)) co_return;
    const Timestamp now = handle_.clock().now();
    std::function<QCoro::Task<std::int64_t>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<std::int64_t> {
        co_return co_await markReadRows(tx, ids, now, guard, mayContinue);
    };
    auto work = readTransaction<std::int64_t>(db, body, guard);
    const std::optional<std::int64_t> changed = co_await std::move(work);
    // No value means cancelled or stale, which differs from a value of 0, where the transaction
    // ran but found nothing left to mark.
    if (!changed || !guard.current()) co_return;
    // Remembered even when no row changed: these ids need no further write, and the next
    // markMessagesRead filters them out early. It must follow the commit, or a rolled back mark
    // would be remembered as done and not tried again.
    handle_.rememberRead(ids);
    if (*changed <= 0) co_return;
    handle_.conversationsChanged(QStringList(conversations.begin(), conversations.end()));
}

QCoro::Task<QStringList> ReadStateRepository::markIncomingReadForPeers(QSet<QString> conversationIds)
{
    QStringList peers;
    for (const auto& peer : conversationIds)
        if (!peer.isEmpty()) peers << peer;
    if (peers.isEmpty() || !handle_.memoryCacheEnabled()) co_return QStringList();
    const ReadGuard guard(handle_.life(), handle_.accountGeneration(), handle_.storeEpoch());
    auto db = co_await handle_.database();
    if (!guard.current()) co_return QStringList();
    const Timestamp now = handle_.clock().now();
    // Filled inside the transaction but declared outside, so the ids survive the body. They are
    // used only after the transaction has given a result.
    QStringList ids;
    std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        for (qsizetype start = 0; start < peers.size(); start += StoreHandle::maxIdsPerStatement) {
            const QStringList slice = peers.mid(start, StoreHandle::maxIdsPerStatement);
            const SqlParams args(slice.begin(), slice.end());
            // Selecting and marking share one transaction, so the ids returned are those found
            // unread by the same operation that marks them. This method has no caller check, hence
            // the empty one passed along.
            const auto rows = co_await tx.query(
                inList("SELECT id FROM messages WHERE from_me = 0 AND read_at IS NULL AND peer_id IN (%1)", slice.size()), args);
            checkReadOperation(guard, {});
            for (const auto& row : rows)
                if (auto id = row.text(u"id")) ids << *id;
        }
        co_await markReadRows(tx, ids, now, guard, {});
        co_return true;
    };
    auto work = readTransaction<bool>(db, body, guard);
    const auto done = co_await std::move(work);
    // With no unread message the transaction has written nothing, so neither the read memory nor
    // the conversations are touched.
    if (!done || ids.isEmpty()) co_return QStringList();
    handle_.rememberRead(ids);
    handle_.conversationsChanged(peers);
    co_return ids;
}

QCoro::Task<std::map<QString, Timestamp>> ReadStateRepository::ensureReadDeleteDeadlines(MessageList messages,
                                                                                         std::int64_t seconds,
                                                                                         StillCurrent mayContinue)
{
    using Deadlines = std::map<QString, Timestamp>;
    if (!handle_.memoryCacheEnabled() || !mayGoOn(mayContinue)) co_return Deadlines();
    // A first filter on the messages in memory, which may be out of date; the body asks the
    // database again before it writes. Duplicates stay in the list and are dealt with through
    // withRow.
    MessageList candidates;
    for (const auto& message : messages)
        if (message && message->burnAfterRead && !message->isRecalled()) candidates.push_back(message);
    if (candidates.empty()) co_return Deadlines();
    const ReadGuard guard(handle_.life(), handle_.accountGeneration(), handle_.storeEpoch());
    auto db = co_await handle_.database();
    if (!guard.current() || !mayGoOn(mayContinue)) co_return Deadlines();
    const Timestamp now = handle_.clock().now();
    // One text for all countdowns that start in this call. With seconds = 30 and now = 12:00:00,
    // each new row gets 12:00:30, the same moment that result reports for it.
    const QString fresh = standardIsoText(readDeleteDeadlineForOpen(std::nullopt, now, seconds));
    Deadlines result;

    std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        for (std::size_t start = 0; start < candidates.size(); start += StoreHandle::maxIdsPerStatement) {
            checkReadOperation(guard, mayContinue);
            const std::size_t end = std::min(candidates.size(), start + StoreHandle::maxIdsPerStatement);
            QStringList slice;
            for (std::size_t index = start; index < end; ++index) slice << candidates[index]->id;
            const SqlParams args(slice.begin(), slice.end());

            // The stored row decides: a message recalled or deleted since the caller loaded it is
            // missing from this answer and gets neither a read time nor a countdown.
            const auto eligibleRows = co_await tx.query(
                inList("SELECT id FROM messages WHERE burn_after_read = 1 AND recalled_at IS NULL AND id IN (%1)",
                       slice.size()), args);
            QSet<QString> eligible;
            QStringList eligibleIds;
            for (const auto& row : eligibleRows)
                if (auto id = row.text(u"id")) {
                    eligible.insert(*id);
                    eligibleIds << *id;
                }
            // Covers eligible media too, although one without a stored deadline is skipped below.
            // Only ids that end up in result enter the read memory.
            co_await markReadRows(tx, eligibleIds, now, guard, mayContinue);

            const auto storedRows = co_await tx.query(
                inList("SELECT message_id, delete_at FROM read_delete_deadlines WHERE message_id IN (%1)", slice.size()), args);
            // withRow holds every id that has a row, stored only those whose time could be read.
            QSet<QString> withRow;
            std::map<QString, Timestamp> stored;
            for (const auto& row : storedRows) {
                const QString id = row.text(u"message_id").value_or(QString());
                withRow.insert(id);
                if (auto at = storedTime(row, u"delete_at")) stored[id] = *at;
            }

            std::vector<SqlStatement> inserts;
            for (std::size_t index = start; index < end; ++index) {
                const ChatMessage& message = *candidates[index];
                if (!eligible.contains(message.id)) continue;
                const auto known = stored.find(message.id);
                // A picture, video or file starts counting when it is opened, not when the transcript shows it.
                if (message.isMedia() && known == stored.end()) continue;
                // A stored deadline wins over a new one. If 12:00:10 is stored and the message is
                // shown again at 12:00:05 with 30 seconds, the answer stays 12:00:10, so showing
                // it again does not prolong the countdown.
                result[message.id] = readDeleteDeadlineForOpen(
                    known == stored.end() ? std::nullopt : std::optional<Timestamp>(known->second), now, seconds);
                if (!withRow.contains(message.id)) {
                    // Noted at once, so a message listed twice in the same slice yields one
                    // insert.
                    withRow.insert(message.id);
                    inserts.push_back({QStringLiteral("INSERT OR IGNORE INTO read_delete_deadlines (message_id, delete_at) "
                                                      "VALUES (?, ?)"),
                                       SqlParams{message.id, fresh}});
                }
            }
            checkReadOperation(guard, mayContinue);
            if (!inserts.empty()) co_await tx.batch(std::move(inserts));
            // Checked once more after the batch: a stop at this point still throws inside the
            // transaction, so the inserts just made and the read marks are undone together.
            checkReadOperation(guard, mayContinue);
        }
        co_return true;
    };
    auto work = readTransaction<bool>(db, body, guard);
    const auto done = co_await std::move(work);
    // result may be partly filled when the body was stopped; it is dropped, because its deadlines
    // were rolled back.
    if (!done) co_return Deadlines();
    QStringList ids;
    for (const auto& [id, at] : result) ids << id;
    handle_.rememberRead(ids);
    co_return result;
}

QCoro::Task<Timestamp> ReadStateRepository::ensureReadDeleteDeadline(ChatMessage message, std::int64_t seconds,
                                                                     StillCurrent mayContinue)
{
    // Unlike the list version, which answers with an empty map, this one throws when it cannot
    // give a deadline: the caller has a single message open and needs its time. It does not skip
    // media, so their countdown starts here.
    if (!handle_.memoryCacheEnabled()) throw StateError("Message cache is suspended");
    if (!message.burnAfterRead || message.isRecalled())
        throw ArgumentError("Only read-once messages can have a delete deadline");
    const ReadGuard guard(handle_.life(), handle_.accountGeneration(), handle_.storeEpoch());
    checkReadOperation(guard, mayContinue);
    auto db = co_await handle_.database();
    checkReadOperation(guard, mayContinue);
    const Timestamp now = handle_.clock().now();
    const QString id = message.id;

    std::function<QCoro::Task<Timestamp>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<Timestamp> {
        checkReadOperation(guard, mayContinue);
        const SqlParams key{id};
        const auto rows = co_await tx.query(
            QStringLiteral("SELECT id FROM messages WHERE id = ? AND burn_after_read = 1 AND recalled_at IS NULL LIMIT 1"), key);
        checkReadOperation(guard, mayContinue);
        // The message passed in may be older than the row. One deleted, recalled or no longer
        // marked read-once in the database must not get a deadline row.
        if (rows.empty()) throw StateError("Message no longer exists");
        const auto storedRows = co_await tx.query(
            QStringLiteral("SELECT delete_at FROM read_delete_deadlines WHERE message_id = ? LIMIT 1"), key);
        const std::optional<Timestamp> stored = storedRows.empty() ? std::nullopt : storedTime(storedRows.front(), u"delete_at");
        const Timestamp deadline = readDeleteDeadlineForOpen(stored, now, seconds);
        checkReadOperation(guard, mayContinue);
        // Writes only when no time was found, so opening the same medium again returns the first
        // deadline. Ignore leaves a row that is already there unchanged.
        if (!stored) {
            const SqlColumns row{{QStringLiteral("message_id"), id}, {QStringLiteral("delete_at"), standardIsoText(deadline)}};
            co_await tx.insert(QStringLiteral("read_delete_deadlines"), row, ConflictAlgorithm::Ignore);
        }
        const QStringList one{id};
        // Part of the same transaction as the deadline, so a cancelled opening leaves neither a
        // countdown nor a read time behind.
        co_await markReadRows(tx, one, now, guard, mayContinue);
        checkReadOperation(guard, mayContinue);
        co_return deadline;
    };
    auto work = readTransaction<Timestamp>(db, body, guard);
    const std::optional<Timestamp> deadline = co_await std::move(work);
    if (!deadline) throw ReadOperationCancelled();
    if (guard.current()) handle_.rememberRead(QStringList{id});
    co_return *deadline;
}

QCoro::Task<QStringList> ReadStateRepository::deleteExpiredReadDeleteMessages()
{
    // The purge runs through the handle's message deletion, which supplies the database; the body
    // only forwards it. Kept as a local, it lives in this frame until the await below ends.
    const StoreHandle::DeletionBody body = [this](std::shared_ptr<SqliteDatabase> db) {
        return deleteExpiredMessages(std::move(db));
    };
    auto work = handle_.withMessageDeletion(body);
    co_return co_await std::move(work);
}

QCoro::Task<QStringList> ReadStateRepository::deleteExpiredMessages(std::shared_ptr<SqliteDatabase> db)
{
    // Watches the account but not the store epoch, so clearing or suspending the memory cache does
    // not stop a purge as it stops the read operations above.
    const GenerationGuard account(handle_.life(), handle_.accountGeneration());
    const StaleCheck stale = [account] { throwIfStale(account); };
    // Times are compared as microseconds, never as texts, so a deadline equal to now is reached whatever
    // precision its stored text has.
    const Timestamp now = handle_.clock().now();
    // With now at 10:00 on the 2nd, the cut-off is 10:00 on the 1st: a message created at that
    // very moment goes, one created a minute later stays.
    const Timestamp undatedCutOff = now.plusMicros(-kUndatedReadOnceMicros);
    QStringList ids;
    QStringList paths;
    QSet<QString> conversations;

    std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        QSet<QString> seen;
        const auto add = [&](const QString& id) {
            if (seen.contains(id)) return;
            seen.insert(id);
            ids << id;
        };
        // All deadlines are loaded and compared here, since a WHERE clause would compare the
        // stored texts.
        const auto deadlines = co_await tx.query(QStringLiteral("SELECT message_id, delete_at FROM read_delete_deadlines"));
        stale();
        for (const auto& row : deadlines) {
            const QString id = row.text(u"message_id").value_or(QString());
            if (id.isEmpty()) continue;
            const auto at = storedTime(row, u"delete_at");
            if (!at || *at <= now) add(id); // an unreadable deadline counts as passed
        }
        // The join keeps read-once messages without a deadline row, such as media that were never
        // opened. They are judged by age, and one whose creation time cannot be read is left in
        // place.
        const auto undated = co_await tx.query(QStringLiteral(
            "SELECT m.id, m.created_at FROM messages m LEFT JOIN read_delete_deadlines d ON d.message_id = m.id "
            "WHERE d.message_id IS NULL AND m.burn_after_read = 1"));
        stale();
        for (const auto& row : undated) {
            const auto created = storedTime(row, u"created_at");
            if (created && *created <= undatedCutOff) add(row.text(u"id").value_or(QString()));
        }
        if (ids.isEmpty()) co_return true;
        // The media paths and the peers are gathered before the deletion; once the message rows
        // are gone, the peer query below would find nothing to signal.
        paths = co_await mediaPathsForIds(tx, ids, stale);
        for (qsizetype start = 0; start < ids.size(); start += StoreHandle::maxIdsPerStatement) {
            const QStringList slice = ids.mid(start, StoreHandle::maxIdsPerStatement);
            const SqlParams args(slice.begin(), slice.end());
            const auto rows = co_await tx.query(inList("SELECT DISTINCT peer_id FROM messages WHERE id IN (%1)", slice.size()), args);
            stale();
            for (const auto& row : rows)
                if (auto peer = row.text(u"peer_id")) conversations.insert(*peer);
        }
        co_await deleteMessageRows(tx, ids, true, stale);
        co_return true;
    };
    auto work = accountTransaction<bool>(db, body, account);
    const bool done = co_await std::move(work);
    // Signals and file removal come only after the commit. If the transaction fails or the account
    // has changed, the media files stay along with their rows.
    if (!done || !account.current() || ids.isEmpty()) co_return QStringList();
    handle_.messagesChangedForPeers(ids, conversations);
    handle_.deleteMediaFiles(paths, ids);
    co_return ids;
}

} // namespace kavo::store
