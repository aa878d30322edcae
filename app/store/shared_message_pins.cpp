// Shared pins: server revisions, shown pins and withdrawals, each write one transaction.
#include "store/shared_message_pins.h"

#include "base/clock.h"
#include "base/json.h"
#include "store/sqlite_database.h"
#include "store/account_transaction.h"
#include "store/stale_store_work.h"
#include "store/store_handle.h"

#include <QRandomGenerator>
#include <QSet>

#include <functional>

namespace kavo::store {
namespace {

// The primary key allows one shown pin per owner and conversation, which lets an insert with
// Replace swap the message. IF NOT EXISTS makes the statement cheap to run before each load and
// clear.
const QString kCreateConversationPins = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS conversation_pins(owner_id TEXT NOT NULL, peer_id TEXT NOT NULL, "
    "message_id TEXT NOT NULL, PRIMARY KEY(owner_id, peer_id))");

// A pin's message: recalled (by column or status) and its read-once deadline, compared as a time below
// since stored deadlines drop zero microseconds and may carry a zone.
const QString kPinMessageQuery = QStringLiteral(
    "SELECT m.recalled_at IS NOT NULL OR m.status = 'recalled' AS recalled, d.delete_at FROM messages m "
    "LEFT JOIN read_delete_deadlines d ON d.message_id=m.id WHERE m.id=? AND m.peer_id=?");

// Whether the pin's message is gone at now; none when the conversation has no such message.
QCoro::Task<std::optional<bool>> pinMessageGone(SqlExecutor& db, QString messageId, QString peerId, Timestamp now)
{
    const SqlParams args{messageId, peerId};
    const SqlRows rows = co_await db.query(kPinMessageQuery, args);
    // Three answers are kept apart: none for a message not stored in this conversation, true for
    // one recalled or expired, false for one that can be shown. Callers rely on the difference
    // between none and true.
    if (rows.empty()) co_return std::nullopt;
    if (rows.front().integer(u"recalled").value_or(0) != 0) co_return true;
    const std::optional<QString> deadlineText = rows.front().text(u"delete_at");
    const std::optional<Timestamp> deadline = deadlineText ? Timestamp::tryParse(*deadlineText) : std::nullopt;
    // A deadline equal to now counts as reached. Without a readable deadline the answer is false.
    co_return deadline && *deadline <= now;
}

// Missing, not a text, empty and too long all give none. Where a null is allowed, as for
// message_id, the caller must test for it first. The length is that of a QString, so it counts
// UTF-16 units and not bytes.
std::optional<QString> boundedText(const Json* value, int maxLength)
{
    if (!value) return std::nullopt;
    auto text = jsonString(*value);
    if (!text || text->isEmpty() || text->size() > maxLength) return std::nullopt;
    return text;
}

// The time alone would not tell ids apart: one apply uses a single now for all its pins, so two
// withdrawals in the same transaction differ only by the random number.
QString pinCleanupOperationId(Timestamp now)
{
    return QStringLiteral("pin-cleanup-%1-%2").arg(now.micros()).arg(QRandomGenerator::system()->generate());
}

} // namespace

SharedMessagePin SharedMessagePin::parse(const Json& json)
{
    const auto invalid = [] { return FormatError("Invalid shared pin"); };
    if (!json.is_object()) throw invalid();
    auto peer = boundedText(jsonMember(json, "peer_id"), 128);
    const Json* revisionValue = jsonMember(json, "revision");
    const Json* pending = jsonMember(json, "pending_delivery");
    const Json* message = jsonMember(json, "message_id");
    // Peer, revision and pending_delivery are required and strictly typed: a revision of 3.0 or
    // "3" is refused. message_id may be absent or null, which means that nothing is pinned.
    if (!peer || !revisionValue || !revisionValue->is_number_integer() || !pending || !pending->is_boolean())
        throw invalid();
    const auto revision = jsonInt64(*revisionValue);
    // Later code relies on the lower bound: applySharedMessagePins uses -1 for a conversation
    // without a stored revision.
    if (!revision || *revision < 0 || *revision > maxRevision) throw invalid();
    SharedMessagePin pin{*peer, std::nullopt, *revision, pending->get<bool>()};
    if (message && !message->is_null()) {
        pin.messageId = boundedText(message, 256);
        if (!pin.messageId) throw invalid();
    }
    // Revision 0 can only say that nothing is pinned. With a null message_id it is accepted, with
    // a message it is refused.
    if (pin.revision == 0 && pin.messageId) throw invalid();
    return pin;
}

Json SharedMessagePin::toJson() const
{
    Json value = Json::object();
    value["peer_id"] = peerId.toStdString();
    // An absent message is written as an explicit null, which parse reads back as no message.
    value["message_id"] = messageId ? Json(messageId->toStdString()) : Json();
    value["revision"] = revision;
    value["pending_delivery"] = pendingDelivery;
    return value;
}

PinSnapshotPage readPinSnapshotPage(const Json& page)
{
    // A page that is not an object leaves both pointers null and is refused by the test below, so
    // the later lookup of next works on an object.
    const Json* protocol = page.is_object() ? jsonMember(page, "protocol") : nullptr;
    const Json* list = page.is_object() ? jsonMember(page, "pins") : nullptr;
    if (!protocol || !protocol->is_number_integer() || jsonInt64(*protocol) != std::optional<std::int64_t>(1) || !list
        || !list->is_array())
        throw FormatError("Invalid pin snapshot");
    PinSnapshotPage read;
    read.pins.reserve(list->size());
    // One invalid pin throws and gives up the whole page, so a caller never receives part of a
    // snapshot as if it were complete.
    for (const Json& pin : *list) read.pins.push_back(SharedMessagePin::parse(pin));
    const Json* next = jsonMember(page, "next");
    // A missing or null cursor leaves read.next as constructed; any other value that is not a text
    // is an error.
    if (next && !next->is_null()) {
        if (!next->is_string()) throw FormatError("Invalid pin cursor");
        read.next = QString::fromStdString(next->get<std::string>());
    }
    return read;
}

// All pins are applied in one transaction, so a conflict or an account change at any of them
// undoes the earlier ones too. Each await is followed by a staleness check because the account can
// change during it.
QCoro::Task<void> PinRepository::applySharedMessagePins(QString ownerId, std::vector<SharedMessagePin> pins,
                                                        bool fullSnapshot)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    const Timestamp now = handle_.clock().now();
    std::function<QCoro::Task<void>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        // A full snapshot lists every pinned conversation, so shown pins of other peers are
        // removed. Without the flag, the list is partial and says nothing about peers it lacks.
        // The rows in shared_pin_versions stay, so an older revision that arrives late is still
        // refused.
        if (fullSnapshot) {
            QSet<QString> listed;
            for (const auto& pin : pins) listed.insert(pin.peerId);
            const SqlParams owner{ownerId};
            const auto shown = co_await tx.query(QStringLiteral("SELECT peer_id FROM conversation_pins WHERE owner_id=?"), owner);
            throwIfStale(open.account);
            for (const auto& row : shown) {
                const QString peer = row.text(u"peer_id").value_or(QString());
                if (listed.contains(peer)) continue;
                const SqlParams peerKey{ownerId, peer};
                co_await tx.remove(QStringLiteral("conversation_pins"), QStringLiteral("owner_id=? AND peer_id=?"), peerKey);
                throwIfStale(open.account);
            }
        }
        for (const auto& pin : pins) {
            const SqlParams key{ownerId, pin.peerId};
            const auto stored = co_await tx.query(
                QStringLiteral("SELECT revision, desired_message_id FROM shared_pin_versions WHERE owner_id=? AND peer_id=?"), key);
            throwIfStale(open.account);
            // With no stored row, -1 lies below every revision that parse accepts, so even a first
            // revision of 0 is taken as new.
            const std::int64_t storedRevision = stored.empty() ? -1 : stored.front().integer(u"revision").value_or(-1);
            // With revision 5 stored, 4 is skipped, 5 for the same message goes on to refresh what
            // is shown, 5 for another message throws, and 6 replaces the stored version.
            if (pin.revision < storedRevision) continue;
            // The row can be read here because an equal revision means that one was found: pins
            // from parse are never -1. A null stored message and an absent one compare as equal.
            if (pin.revision == storedRevision && stored.front().text(u"desired_message_id") != pin.messageId)
                throw FormatError("Conflicting shared pin revision");
            // Both stay false when the message is not stored here. The pin is then not shown and
            // not withdrawn, but its version is recorded; applying the same revision again after
            // the message has arrived makes it visible.
            bool present = false;
            bool gone = false;
            if (pin.messageId) {
                const std::optional<bool> messageGone = co_await pinMessageGone(tx, *pin.messageId, pin.peerId, now);
                throwIfStale(open.account);
                if (messageGone) {
                    gone = *messageGone;
                    present = !gone;
                }
            }
            // An equal revision needs no new version row, yet the steps below still run, since the
            // message may have arrived, expired or been recalled since the last time.
            if (pin.revision != storedRevision) {
                const SqlColumns version{{QStringLiteral("owner_id"), ownerId}, {QStringLiteral("peer_id"), pin.peerId},
                                         {QStringLiteral("revision"), pin.revision},
                                         {QStringLiteral("desired_message_id"), sqlOptionalText(pin.messageId)}};
                co_await tx.insert(QStringLiteral("shared_pin_versions"), version, ConflictAlgorithm::Replace);
                throwIfStale(open.account);
            }
            if (present) {
                const SqlColumns shown{{QStringLiteral("owner_id"), ownerId}, {QStringLiteral("peer_id"), pin.peerId},
                                       {QStringLiteral("message_id"), *pin.messageId}};
                co_await tx.insert(QStringLiteral("conversation_pins"), shown, ConflictAlgorithm::Replace);
                throwIfStale(open.account);
                continue;
            }
            // Reached when the server has no pin, when the message is not stored here and when it
            // is gone. If no pin was shown, nothing is removed.
            co_await tx.remove(QStringLiteral("conversation_pins"), QStringLiteral("owner_id=? AND peer_id=?"), key);
            throwIfStale(open.account);
            // A withdrawal is queued only for a message known to be gone, not for one merely
            // missing, and not while the pin is still marked as pending delivery. Ignore leaves a
            // conflicting queued row as it is, along with its operation_id.
            if (gone && !pin.pendingDelivery) {
                const SqlColumns withdrawal{{QStringLiteral("owner_id"), ownerId}, {QStringLiteral("peer_id"), pin.peerId},
                                            {QStringLiteral("message_id"), *pin.messageId},
                                            {QStringLiteral("operation_id"), pinCleanupOperationId(now)}};
                co_await tx.insert(QStringLiteral("shared_pin_cleanup"), withdrawal, ConflictAlgorithm::Ignore);
                throwIfStale(open.account);
            }
        }
    };
    auto work = accountTransaction<void>(open.db, body, open.account);
    co_await std::move(work);
}

QCoro::Task<std::vector<SharedPinCleanup>> PinRepository::pendingSharedPinCleanup(QString ownerId)
{
    // Without an open account database the answer is an empty list, the same as when nothing is
    // queued.
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return std::vector<SharedPinCleanup>();
    SqlRows rows;
    try {
        // At most cleanupPage rows come back per call, in no promised order. Rows stay queued
        // until acknowledged, so further ones show up after acknowledgeSharedPinCleanup has
        // removed these.
        const SqlParams args{ownerId, sqlInt(cleanupPage)};
        rows = co_await open.db->query(QStringLiteral("SELECT owner_id, peer_id, message_id, operation_id FROM "
                                                 "shared_pin_cleanup WHERE owner_id=? LIMIT ?"), args);
    } catch (const KavoError&) {
        // After an account switch the error belongs to the database that was left and is answered
        // with an empty list; with the account unchanged it is a real failure and goes to the
        // caller.
        if (!open.account.current()) co_return std::vector<SharedPinCleanup>();
        throw;
    }
    std::vector<SharedPinCleanup> out;
    if (!open.account.current()) co_return out;
    // Each of the four columns is dereferenced, so a stored row must have a text in all of them.
    for (const auto& row : rows)
        out.push_back({*row.text(u"owner_id"), *row.text(u"peer_id"), *row.text(u"message_id"), *row.text(u"operation_id")});
    co_return out;
}

QCoro::Task<void> PinRepository::acknowledgeSharedPinCleanup(QString ownerId, QString operationId)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    try {
        // Matched by operation and owner, so an acknowledgement removes just the withdrawal it
        // names. An unknown or repeated id removes nothing and is no error.
        const SqlParams args{ownerId, operationId};
        co_await open.db->remove(QStringLiteral("shared_pin_cleanup"), QStringLiteral("owner_id=? AND operation_id=?"),
                                 args);
    } catch (const KavoError&) {
        if (!open.account.current()) co_return;
        throw;
    }
}

// Works inside the caller's transaction and leaves the staleness check to it. The slice must not
// be empty or exceed what one statement can bind.
QCoro::Task<void> queueSharedPinWithdrawals(SqlExecutor& tx, QStringList slice)
{
    const SqlParams args(slice.begin(), slice.end());
    // Reads the pins still shown, so it has to run before their rows in conversation_pins are
    // deleted. The join with revision > 0 leaves out pins that the server has no revision for.
    // Each row gets its own operation id of 32 hex digits.
    co_await tx.execute(QStringLiteral(
        "INSERT OR IGNORE INTO shared_pin_cleanup(owner_id, peer_id, message_id, operation_id) "
        "SELECT p.owner_id, p.peer_id, p.message_id, lower(hex(randomblob(16))) FROM conversation_pins p "
        "JOIN shared_pin_versions v ON v.owner_id = p.owner_id AND v.peer_id = p.peer_id "
        "WHERE v.revision > 0 AND p.message_id IN (%1)").arg(StoreHandle::placeholders(slice.size())), args);
}

QCoro::Task<void> PinRepository::cancelSharedPinsForMessages(QStringList messageIds)
{
    // Empty and repeated ids are dropped in order of first appearance, and an empty list ends the
    // call before a database is opened.
    QStringList ids;
    QSet<QString> seen;
    for (const auto& id : messageIds)
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    if (ids.isEmpty()) co_return;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    std::function<QCoro::Task<void>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        for (qsizetype start = 0; start < ids.size(); start += StoreHandle::maxIdsPerStatement) {
            const QStringList slice = ids.mid(start, StoreHandle::maxIdsPerStatement);
            // Only queues the withdrawals; the shown pins stay until
            // clearConversationPinsForMessages or a later apply removes them.
            co_await queueSharedPinWithdrawals(tx, slice);
            throwIfStale(open.account);
        }
    };
    auto work = accountTransaction<void>(open.db, body, open.account);
    co_await std::move(work);
}

QCoro::Task<bool> PinRepository::isSharedPinTarget(QString conversationId, QString messageId)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return false;
    std::optional<bool> gone;
    try {
        // The helper takes the message first and the conversation second, the reverse of this
        // method's parameters. Both are texts, so a swap would compile and simply find no message.
        gone = co_await pinMessageGone(*open.db, messageId, conversationId, handle_.clock().now());
    } catch (const KavoError&) {
        if (!open.account.current()) co_return false;
        throw;
    }
    // An optional without a value does not equal false, so a message missing from the conversation
    // is no target, just like one that is gone.
    co_return gone == false && open.account.current();
}

// The pins a conversation shows (the conversation_pins table).
QCoro::Task<std::map<QString, QString>> PinRepository::loadConversationPins(QString ownerId)
{
    std::map<QString, QString> pins;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return pins;
    SqlRows rows;
    try {
        // Creates the table if it is missing, so that the query gives no rows instead of an error.
        co_await open.db->execute(kCreateConversationPins);
        const SqlParams args{ownerId};
        rows = co_await open.db->query(
            QStringLiteral("SELECT peer_id, message_id FROM conversation_pins WHERE owner_id = ?"), args);
    } catch (const KavoError&) {
        if (!open.account.current()) co_return pins;
        throw;
    }
    // The query may have finished for an account that has since been left; its rows must not be
    // handed out as pins of the new one.
    if (!open.account.current()) co_return pins;
    for (const auto& row : rows) pins[*row.text(u"peer_id")] = *row.text(u"message_id");
    co_return pins;
}

// Deletes by message alone, so the pins of every owner go. It queues no withdrawal: where the
// server must be told, cancelSharedPinsForMessages has to come first, while the rows still exist.
QCoro::Task<void> PinRepository::clearConversationPinsForMessages(QSet<QString> messageIds)
{
    if (messageIds.isEmpty()) co_return;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    const QStringList ids(messageIds.begin(), messageIds.end());
    std::function<QCoro::Task<void>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        co_await tx.execute(kCreateConversationPins);
        // The ids come from a set and hold no duplicates. All slices share one transaction, so an
        // account change in the middle restores the pins already deleted.
        for (qsizetype start = 0; start < ids.size(); start += StoreHandle::maxIdsPerStatement) {
            const QStringList slice = ids.mid(start, StoreHandle::maxIdsPerStatement);
            SqlParams args(slice.begin(), slice.end());
            co_await tx.execute(QStringLiteral("DELETE FROM conversation_pins WHERE message_id IN (%1)")
                                    .arg(StoreHandle::placeholders(slice.size())),
                                args);
            throwIfStale(open.account);
        }
    };
    auto work = accountTransaction<void>(open.db, body, open.account);
    co_await std::move(work);
}

} // namespace kavo::store
