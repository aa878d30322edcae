// Saving messages, text edits, media paths and transport-ready files, with the history stamps they move.
#include "store/message_repository.h"

#include "base/errors.h"
#include "base/json.h"
#include "model/chat_message.h"
#include "model/reply_marker.h"
#include "store/history_memory.h"
#include "store/iso_text.h"
#include "store/local_cipher.h"
#include "store/sqlite_database.h"
#include "store/account_transaction.h"
#include "store/stale_store_work.h"
#include "store/store_handle.h"

#include <QFileInfo>

namespace kavo::store {
namespace {

// The text a row seals: the manifest of a media message that has one, else the wire body.
QString plainRowBody(const ChatMessage& message)
{
    if (message.hasMediaAttachment()) return dumpJsonText(message.media->toJson());
    return message.wireBody();
}

// Own messages and calls get no receipt and are stored with transport_acked = 1. The receipt
// INSERT in deleteMessageRows leaves out the same two cases, so the two conditions have to change
// together.
bool acknowledgedOnSave(const ChatMessage& message) { return message.fromMe || message.kind == MessageKind::call; }

// The cached form of a saved message: only what its row holds, so a cached record and a loaded one agree.
ChatMessage storedCopy(const ChatMessage& message, const QString& sealed, const std::optional<QString>& mediaPath)
{
    // For media the body is empty and no reply id is given, which is also how messageFromRow
    // builds such a record.
    const bool media = message.hasMediaAttachment();
    ChatMessage copy(message.id, message.peerId, message.fromMe, media ? QString() : message.body(), message.createdAt,
                     message.status, message.burnAfterRead, media ? std::nullopt : message.replyToId());
    copy.kind = message.kind;
    if (media) {
        copy.media = message.media;
        // The path the row ended up with, which differs from the one in message.media when an
        // update kept an older path.
        copy.media->encryptedLocalPath = mediaPath;
    }
    copy.editedAt = message.editedAt;
    copy.editVersion = message.editVersion;
    copy.storageEnvelope = sealed;
    copy.storageTimestamp = messageStorageTimestamp(message.createdAt);
    return copy;
}

} // namespace

// Seals the body first, then updates or inserts the row in one transaction, and afterwards reports
// the change and caches the record. An incoming message gets its receipt in that same transaction,
// so the two are stored together or not at all.
QCoro::Task<void> MessageRepository::saveMessage(ChatMessage message)
{
    // An id belongs to one conversation. This catches a clash with a cached record before any
    // encryption; a clash with an uncached row comes up at the insert.
    if (auto cached = handle_.memory().cache.find(message.id); cached && cached->peerId != message.peerId)
        throw StateError("Message identity mismatch");
    // Both guards are taken before the first wait, so they compare with the state at the call. A
    // changed account drops the save, while a changed store epoch only keeps the record out of the
    // cache.
    const GenerationGuard account(handle_.life(), handle_.accountGeneration());
    const GenerationGuard epoch(handle_.life(), handle_.storeEpoch());
    const QString sealed = co_await handle_.cipher().encryptLocal(plainRowBody(message));
    auto db = co_await handle_.database();
    if (!account.current()) co_return;

    const bool media = isMediaKind(message.kind);
    const std::optional<QString> manifestPath = message.media ? message.media->encryptedLocalPath : std::nullopt;
    const QString createdAt = messageStorageTimestamp(message.createdAt);
    bool inserted = false;
    // The lambda is a coroutine and reaches its captures through the closure, so it is held in a
    // named local that outlives the wait for the transaction.
    std::function<QCoro::Task<std::optional<QString>>(SqlExecutor&)> body =
        [&](SqlExecutor& tx) -> QCoro::Task<std::optional<QString>> {
        std::int64_t acked = 1;
        if (!acknowledgedOnSave(message)) {
            // Incoming text is ready at once. Incoming media starts at ready = 0 and is raised by
            // markMediaTransportReady, or by deleteMessageRows if it is removed first.
            const SqlColumns receipt{{QStringLiteral("message_id"), message.id},
                                     {QStringLiteral("ready"), sqlBool(!media)},
                                     {QStringLiteral("acked"), sqlInt(0)}};
            // Ignore leaves an existing receipt untouched, and its acked value is then read back
            // for the row. A message saved again after its receipt reached acked = 1 is therefore
            // stored with 1, not with the 0 offered here.
            co_await tx.insert(QStringLiteral("unread_badge_receipts"), receipt, ConflictAlgorithm::Ignore);
            throwIfStale(account);
            const SqlParams id{message.id};
            const auto rows = co_await tx.query(
                QStringLiteral("SELECT acked FROM unread_badge_receipts WHERE message_id = ? LIMIT 1"), id);
            throwIfStale(account);
            acked = rows.empty() ? 0 : rows.front().integer(u"acked").value_or(0);
        }
        SqlColumns row{{QStringLiteral("id"), message.id},
                       {QStringLiteral("peer_id"), message.peerId},
                       {QStringLiteral("from_me"), sqlBool(message.fromMe)},
                       {QStringLiteral("body_local"), sealed},
                       {QStringLiteral("created_at"), createdAt},
                       {QStringLiteral("status"), message.status},
                       {QStringLiteral("burn_after_read"), sqlBool(message.burnAfterRead)},
                       {QStringLiteral("message_type"), toWire(message.kind)}};
        // Left out of the update when the message brings no path, so a path already in the row
        // survives.
        if (manifestPath) row.emplace_back(QStringLiteral("media_local_path"), *manifestPath);
        row.emplace_back(QStringLiteral("recalled_at"), sqlNull());
        row.emplace_back(QStringLiteral("edited_at"),
                         message.editedAt ? SqlValue(standardIsoText(*message.editedAt)) : sqlNull());
        row.emplace_back(QStringLiteral("edit_version"), sqlInt(message.editVersion));
        row.emplace_back(QStringLiteral("transport_acked"), sqlInt(acked));
        const SqlParams key{message.id, message.peerId};
        // Update first, insert only when nothing matched. Matching peer_id as well keeps a message
        // from overwriting a row with the same id in another conversation.
        const std::int64_t changed = co_await tx.update(QStringLiteral("messages"), row, QStringLiteral("id = ? AND peer_id = ?"), key);
        throwIfStale(account);
        if (changed > 0) {
            // The update did not touch the stored path, so it is read back for the cached copy to
            // agree with the row.
            if (media && !manifestPath) {
                const SqlParams id{message.id};
                const auto rows = co_await tx.query(QStringLiteral("SELECT media_local_path FROM messages WHERE id = ? LIMIT 1"), id);
                throwIfStale(account);
                co_return rows.empty() ? std::nullopt : rows.front().text(u"media_local_path");
            }
            co_return manifestPath;
        }
        if (!manifestPath) row.emplace_back(QStringLiteral("media_local_path"), sqlNull());
        co_await tx.insert(QStringLiteral("messages"), row); // another conversation's id fails on the key
        throwIfStale(account);
        inserted = true;
        co_return manifestPath;
    };
    auto work = accountTransaction<std::optional<QString>>(db, body, account);
    const std::optional<QString> storedPath = co_await std::move(work);
    // With another account now open, the finished write is neither reported nor cached.
    if (!account.current()) co_return;
    // Stays null for a recalled message, with the memory cache off, or after the store epoch
    // moved; the change is still reported then.
    MessageRecord stored;
    if (epoch.current() && handle_.memoryCacheEnabled() && !message.isRecalled())
        stored = std::make_shared<const ChatMessage>(storedCopy(message, sealed, storedPath));
    // Recalled wins over the other two kinds, so a message that is first stored already recalled
    // is not reported as added.
    const HistoryChangeKind kind = message.isRecalled() ? HistoryChangeKind::recalled
                                   : inserted          ? HistoryChangeKind::added
                                                       : HistoryChangeKind::updated;
    // Only a newly inserted row hands its record over with the change. An update passes none,
    // though its record is cached just below.
    handle_.messagesChanged({message.id}, message.peerId, true, kind, inserted ? stored : MessageRecord());
    if (stored) handle_.cacheMessage(stored);
}

// Changes the body in a single conditional UPDATE, so checking and writing cannot be split by
// another edit. A row at edit_version 3 accepts version 4 but not 3 or 2, which makes a repeated
// or late edit return false and leave the row alone.
QCoro::Task<bool> MessageRepository::applyTextEdit(QString newWireBody, Timestamp editedAt, bool outgoing,
                                                   QString messageId, QString conversationId, int editVersion)
{
    const GenerationGuard account(handle_.life(), handle_.accountGeneration());
    const QString sealed = co_await handle_.cipher().encryptLocal(newWireBody);
    auto db = co_await handle_.database();
    if (!account.current()) co_return false;
    std::int64_t changed = 0;
    try {
        // A recalled message is marked by its status too; its body is never rewritten.
        const SqlParams args{sealed, standardIsoText(editedAt), sqlInt(editVersion), messageId, conversationId,
                             sqlBool(outgoing), QStringLiteral("text"), sqlInt(editVersion)};
        changed = co_await db->rawUpdate(QStringLiteral(
            "UPDATE messages SET body_local = ?, edited_at = ?, edit_version = ? WHERE id = ? AND peer_id = ? AND "
            "from_me = ? AND message_type = ? AND recalled_at IS NULL AND status != 'recalled' AND edit_version < ?"), args);
    } catch (const KavoError&) {
        // An error after an account change counts as a dropped edit; under the same account it
        // goes on to the caller.
        if (!account.current()) co_return false;
        throw;
    }
    if (changed <= 0) co_return false;
    handle_.messagesChanged({messageId}, conversationId, true, HistoryChangeKind::edited);
    co_return account.current();
}

QCoro::Task<bool> MessageRepository::updateMessageMediaPath(QString messageId, QString path)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return false;
    std::int64_t changed = 0;
    try {
        const SqlParams args{path, messageId};
        changed =
            co_await open.db->rawUpdate(QStringLiteral("UPDATE messages SET media_local_path = ? WHERE id = ?"), args);
    } catch (const KavoError&) {
        if (!open.account.current()) co_return false;
        throw;
    }
    // The UPDATE goes by id alone and the conversation is not known here, so the change is
    // reported without one.
    handle_.messagesChanged({messageId}, std::nullopt, true);
    co_return changed > 0 && open.account.current();
}

// Records the file of an incoming media message as ready and raises its receipt in the same
// transaction. A file already recorded unchanged is answered from memory without opening the
// database.
QCoro::Task<bool> MessageRepository::markMediaTransportReady(QString messageId, QString readyPath)
{
    const GenerationGuard account(handle_.life(), handle_.accountGeneration());
    // Also tied to the store epoch and the history version. If either moves during the waits, the
    // result is still returned but not remembered.
    const GenerationGuard memory(handle_.life(), handle_.storeEpoch(), handle_.historyVersion());
    const QFileInfo file(readyPath);
    if (!file.isFile() || file.size() <= 0 || !account.current()) co_return false;
    // Path, size and both file times together identify the file, so one rewritten at the same path
    // with a new size or time goes to the database again.
    const TransportReadyRecord record{file.metadataChangeTime().toMSecsSinceEpoch(),
                                      file.lastModified().toMSecsSinceEpoch(), readyPath, file.size()};
    if (handle_.memoryCacheEnabled()) {
        const auto* known = handle_.memory().transportReady.find(messageId);
        if (known && *known == record) {
            handle_.memory().transportReady.touch(messageId);
            co_return true;
        }
    }
    auto db = co_await handle_.database();
    if (!account.current()) co_return false;
    std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        const SqlParams args{readyPath, messageId};
        const std::int64_t changed = co_await tx.rawUpdate(QStringLiteral(
            "UPDATE messages SET transport_ready_path = ? WHERE id = ? AND from_me = 0 AND "
            "message_type IN ('image', 'video', 'file') AND recalled_at IS NULL AND status != 'recalled'"), args);
        throwIfStale(account);
        // No row matched: the id is unknown, or the message is outgoing, recalled or not media. No
        // receipt is made for it.
        if (changed <= 0) co_return false;
        const SqlColumns receipt{{QStringLiteral("message_id"), messageId}, {QStringLiteral("ready"), sqlInt(1)},
                                 {QStringLiteral("acked"), sqlInt(0)}};
        // The insert covers a message without a receipt, and the update after it raises one saved
        // with ready = 0. An existing acked value is kept by both.
        co_await tx.insert(QStringLiteral("unread_badge_receipts"), receipt, ConflictAlgorithm::Ignore);
        throwIfStale(account);
        const SqlParams id{messageId};
        co_await tx.rawUpdate(QStringLiteral("UPDATE unread_badge_receipts SET ready = 1 WHERE message_id = ?"), id);
        throwIfStale(account);
        co_return true;
    };
    auto work = accountTransaction<bool>(db, body, account);
    const bool marked = co_await std::move(work);
    if (marked && handle_.memoryCacheEnabled() && account.current() && memory.current()) {
        handle_.memory().transportReady.put(messageId, record);
        handle_.memory().transportReady.trimTo(HistoryMemory::maxTransportReady);
    }
    co_return marked && account.current();
}

} // namespace kavo::store
