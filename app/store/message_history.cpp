// Loading history: windows and single messages, shared pending loads, known windows and record reuse.
#include "store/message_repository.h"

#include "base/errors.h"
#include "base/json.h"
#include "model/chat_message.h"
#include "store/history_memory.h"
#include "store/iso_text.h"
#include "store/message_rows.h"
#include "store/sqlite_database.h"
#include "store/store_handle.h"

#include "base/loop_turn.h"

#include <chrono>

namespace kavo::store {
namespace {

constexpr qsizetype kOpenSlice = 64;
constexpr qsizetype kBuildSlice = 64;
// A conversation that changes during every pass is answered from the last full pass after this many restarts.
constexpr int kMaxHistoryRestarts = 8;

MessageWindow emptyWindow() { return std::make_shared<const MessageList>(); }

struct WindowStatement {
    QString sql;
    SqlParams args;
};

// The statement of one window (a query for the conversation) or of one message by its id.
WindowStatement windowStatement(const std::optional<QString>& conversationId, const std::optional<QString>& messageId,
                                const std::optional<ChatHistoryQuery>& query)
{
    HistorySelection selection;
    if (query) selection = query->selection(*conversationId);
    else selection = {QStringLiteral("id = ?"), {*messageId}};
    const bool fromEnd = query && query->fromEnd;
    QString sql = QStringLiteral("SELECT * FROM messages WHERE %1 ORDER BY %2")
                      .arg(selection.where, fromEnd ? QStringLiteral("created_at DESC, id DESC")
                                                    : QStringLiteral("created_at ASC, id ASC"));
    if (messageId) sql += QStringLiteral(" LIMIT 1");
    else if (query->limit) sql += QStringLiteral(" LIMIT %1").arg(*query->limit);
    return {std::move(sql), std::move(selection.args)};
}

// The window a backwards scan asks for after this full one: the rows before its oldest row.
std::optional<WindowStatement> nextWindowStatement(const std::optional<QString>& conversationId,
                                                   const std::optional<ChatHistoryQuery>& query, const SqlRows& rows)
{
    if (!query || !conversationId || !query->readAhead || !query->fromEnd || !query->limit || query->ids || query->after ||
        rows.empty() || rows.size() != std::size_t(*query->limit))
        return std::nullopt;
    ChatHistoryQuery next = *query;
    const std::optional<QString> createdAt = rows.back().text(u"created_at");
    const std::optional<QString> id = rows.back().text(u"id");
    if (!createdAt || !id) return std::nullopt;
    next.before = ChatHistoryCursor{*createdAt, *id};
    next.beforeInclusive = false;
    try {
        return windowStatement(conversationId, std::nullopt, next);
    } catch (const KavoError&) {
        return std::nullopt; // a time that does not parse: the scan's own query fails on it as well
    }
}

QCoro::Task<SqlRows> readRows(std::shared_ptr<SqliteDatabase> db, QString sql, SqlParams args)
{
    co_return co_await db->query(std::move(sql), std::move(args));
}

QString windowLoadKey(const QString& conversationId, const ChatHistoryQuery& query)
{
    return dumpJsonText(Json::array({"peer", conversationId, query.key()}));
}

// Whether a reused record still says exactly what the row says.
bool reusable(const ChatMessage& record, const SqlRow& row)
{
    const auto edited = row.text(u"edited_at");
    const std::optional<QString> recordEdited =
        record.editedAt ? std::optional<QString>(standardIsoText(*record.editedAt)) : std::nullopt;
    const std::optional<QString> recordPath = record.media ? record.media->encryptedLocalPath : std::nullopt;
    return record.peerId == row.text(u"peer_id") && record.storageEnvelope == row.text(u"body_local") &&
        record.status == row.text(u"status") && record.fromMe == (row.integer(u"from_me") == 1) &&
        record.burnAfterRead == (row.integer(u"burn_after_read").value_or(0) != 0) && record.kind == rowKind(row) &&
        record.storageTimestamp.value_or(record.createdAt.toIso()) == row.text(u"created_at") &&
        std::holds_alternative<std::monostate>(row.value(u"recalled_at")) && recordEdited == edited &&
        record.editVersion == row.integer(u"edit_version").value_or(0) && recordPath == row.text(u"media_local_path");
}

} // namespace

QCoro::Task<bool> MessageRepository::containsMessage(QString id)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return false;
    try {
        SqlParams params{id};
        const auto rows = co_await open.db->query(QStringLiteral("SELECT 1 FROM messages WHERE id = ? LIMIT 1"), params);
        co_return open.account.current() && !rows.empty();
    } catch (const StateError&) {
        if (!open.account.current()) co_return false; // the file was closed by a switch meanwhile
        throw;
    }
}

QCoro::Task<MessageWindow> MessageRepository::loadMessages(QString conversationId, ChatHistoryQuery query,
                                                           MessageWindow knownMessages)
{
    if (!handle_.memoryCacheEnabled()) co_return emptyWindow();
    if ((query.limit && *query.limit == 0) || (query.ids && query.ids->isEmpty())) co_return emptyWindow();
    if (query.limit && *query.limit < 0)
        throw ArgumentError("Invalid argument (limit): must not be negative: " + std::to_string(*query.limit));
    if (const KnownWindow* known = handle_.memory().knownWindow(knownMessages)) {
        if (known->conversationId == conversationId && known->stamp == handle_.historyStamp(conversationId) &&
            known->queryKey == query.key())
            co_return MessageWindow(knownMessages);
    }
    auto load = loadSelection(windowLoadKey(conversationId, query), conversationId, std::nullopt, knownMessages, query);
    co_return co_await load.join();
}

QCoro::Task<MessageRecord> MessageRepository::loadMessageById(QString id)
{
    if (id.isEmpty()) co_return MessageRecord();
    auto load = loadSelection(QStringLiteral("message:") + id, std::nullopt, id, nullptr, std::nullopt);
    const MessageWindow window = co_await load.join();
    co_return window->empty() ? MessageRecord() : MessageRecord(window->front());
}

SharedTask<MessageWindow> MessageRepository::loadSelection(QString loadKey, std::optional<QString> conversationId,
                                                           std::optional<QString> messageId, MessageWindow known,
                                                           std::optional<ChatHistoryQuery> query)
{
    auto& pendingLoads = handle_.memory().pendingLoads;
    if (auto at = pendingLoads.find(loadKey); at != pendingLoads.end()) return at->second.load;
    SharedTask<MessageWindow> load(runSelection(loadKey, conversationId, messageId, known, query));
    if (load.isDone()) return load;
    pendingLoads[loadKey] = PendingLoad{load, conversationId};
    fireAndForget(forgetPendingLoad(loadKey, load), "LocalStore history load");
    return load;
}

QCoro::Task<void> MessageRepository::forgetPendingLoad(QString loadKey, SharedTask<MessageWindow> load)
{
    const LifeGuard::Watch alive = handle_.lifeWatch();
    try {
        co_await load.join();
    } catch (const KavoError&) {
        // The load's callers receive its failure; here only its entry goes.
    }
    if (!alive.alive()) co_return;
    auto& pendingLoads = handle_.memory().pendingLoads;
    auto at = pendingLoads.find(loadKey);
    if (at != pendingLoads.end() && at->second.load == load) pendingLoads.erase(at);
}

QCoro::Task<MessageWindow> MessageRepository::runSelection(QString loadKey, std::optional<QString> conversationId,
                                                           std::optional<QString> messageId, MessageWindow known,
                                                           std::optional<ChatHistoryQuery> query)
{
    const LifeGuard::Watch alive = handle_.lifeWatch();
    const GenerationGuard account(handle_.life(), handle_.accountGeneration());
    MessageWindow result = emptyWindow();
    std::exception_ptr failure;
    try {
        while (account.current()) {
            const std::uint64_t epoch = handle_.storeEpoch().current();
            MessageWindow pass = co_await loadMessagesPass(conversationId, known, epoch, messageId, query);
            StoreHandle::throwIfGone(alive);
            if (!account.current()) break;
            if (handle_.storeEpoch().is(epoch) || (!handle_.memoryCacheEnabled() && !messageId)) {
                result = pass;
                break;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive()) std::rethrow_exception(failure);
    if (!account.current()) result = emptyWindow();
    if (failure && account.current()) std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<MessageWindow> MessageRepository::loadMessagesPass(std::optional<QString> conversationId,
                                                               MessageWindow known, std::uint64_t epoch,
                                                               std::optional<QString> messageId,
                                                               std::optional<ChatHistoryQuery> query)
{
    const LifeGuard::Watch alive = handle_.lifeWatch();
    const bool byId = messageId.has_value();
    int restarts = 0;
    while (handle_.storeEpoch().is(epoch) && (handle_.memoryCacheEnabled() || byId)) {
        const HistoryStamp stamp = handle_.historyStamp(conversationId);
        // After the cap, a pass is answered even when the stamp moved: its rows still come from one query.
        const bool lastPass = restarts >= kMaxHistoryRestarts;
        const auto moved = [&] { return !lastPass && !(handle_.historyStamp(conversationId) == stamp); };

        const bool fromEnd = query && query->fromEnd;
        const WindowStatement statement = windowStatement(conversationId, messageId, query);

        auto db = co_await handle_.database();
        // The rows read ahead serve this very statement when nothing changed since they were asked for.
        SharedTask<SqlRows> ahead;
        if (auto& slot = handle_.memory().readAhead;
            slot && slot->database == db.get() && slot->sql == statement.sql && slot->args == statement.args &&
            slot->conversationId == conversationId) {
            if (slot->stamp == stamp && handle_.storeEpoch().is(slot->epoch)) ahead = slot->rows;
            slot.reset();
        }
        SqlRows rows;
        bool readAlready = false;
        if (ahead.isValid()) {
            try {
                rows = co_await ahead.join();
                readAlready = true;
            } catch (const KavoError&) {
                // Read again below: a lasting failure is the statement's own.
            }
            StoreHandle::throwIfGone(alive);
        }
        if (!readAlready) rows = co_await db->query(statement.sql, statement.args);
        StoreHandle::throwIfGone(alive);
        if (!handle_.storeEpoch().is(epoch)) break;
        if (moved()) {
            ++restarts;
            continue;
        }
        // The worker reads the next window while this one is opened here.
        if (std::optional<WindowStatement> next = nextWindowStatement(conversationId, query, rows)) {
            SharedTask<SqlRows> nextRows(readRows(db, next->sql, next->args));
            handle_.memory().readAhead =
                ReadAhead{db.get(), std::move(next->sql), std::move(next->args), conversationId, stamp, epoch, std::move(nextRows)};
        }

        QHash<QString, MessageRecord> reuse;
        if (known)
            for (const auto& record : *known)
                if (record) reuse.insert(record->id, record);
        std::vector<const SqlRow*> kept;
        for (const auto& row : rows) {
            const QString id = row.text(u"id").value_or(QString());
            if (!reuse.contains(id))
                if (auto cached = handle_.memory().cache.find(id)) reuse.insert(id, cached);
            if (!rowIsRecalled(row)) kept.push_back(&row);
        }
        if (fromEnd) std::reverse(kept.begin(), kept.end());

        std::vector<MessageRecord> reused(kept.size());
        QStringList envelopes;
        std::vector<std::size_t> toOpen;
        for (std::size_t index = 0; index < kept.size(); ++index) {
            const SqlRow& row = *kept[index];
            const MessageRecord candidate = reuse.value(row.text(u"id").value_or(QString()));
            if (candidate && reusable(*candidate, row)) {
                reused[index] = candidate;
            } else {
                toOpen.push_back(index);
                envelopes << row.text(u"body_local").value_or(QString());
            }
        }

        std::vector<std::optional<QString>> texts;
        bool restart = false;
        const auto current = [this, epoch, alive] { return alive.alive() && handle_.storeEpoch().is(epoch); };
        for (qsizetype start = 0; start < envelopes.size(); start += kOpenSlice) {
            if (!handle_.storeEpoch().is(epoch)) co_return emptyWindow();
            if (moved()) {
                restart = true;
                break;
            }
            const QStringList slice = envelopes.mid(start, kOpenSlice);
            std::function<void(qsizetype, const std::exception_ptr&)> onFailure =
                [&](qsizetype index, const std::exception_ptr& error) {
                    if (!alive.alive()) return;
                    handle_.reportRowFault(QStringLiteral("History row"),
                                   kept[toOpen[start + index]]->text(u"id").value_or(QString()), error);
                };
            std::function<bool()> stillCurrent = current;
            auto opening = openRows(handle_.cipher(), slice, stillCurrent, onFailure);
            auto opened = co_await std::move(opening);
            StoreHandle::throwIfGone(alive);
            if (!opened) co_return emptyWindow();
            texts.insert(texts.end(), opened->begin(), opened->end());
        }
        if (restart) {
            ++restarts;
            continue;
        }

        auto result = std::make_shared<MessageList>();
        result->reserve(kept.size());
        std::size_t opened = 0;
        std::size_t built = 0;
        for (std::size_t index = 0; index < kept.size() && !restart; ++index) {
            if (reused[index]) {
                result->push_back(reused[index]);
                continue;
            }
            const SqlRow& row = *kept[index];
            const std::optional<QString>& text = texts[opened++];
            if (!text) continue; // reported by openRows; the row stays stored
            try {
                result->push_back(std::make_shared<const ChatMessage>(messageFromRow(row, *text, true)));
            } catch (const KavoError&) {
                handle_.reportRowFault(QStringLiteral("History row"), row.text(u"id").value_or(QString()),
                                       std::current_exception());
                continue;
            }
            if (++built % kBuildSlice == 0) {
                co_await kavo::nextLoopTurn();
                StoreHandle::throwIfGone(alive);
                if (!handle_.storeEpoch().is(epoch)) co_return emptyWindow();
                if (moved()) restart = true;
            }
        }
        if (restart || moved()) {
            ++restarts;
            continue;
        }

        if (byId) {
            const bool found = !result->empty();
            if (!found && handle_.memory().cache.find(*messageId)) {
                handle_.memory().cache.evict(*messageId);
                handle_.memory().readIds.take(*messageId);
            }
        }
        for (const auto& record : *result) handle_.cacheMessage(record);
        QStringList read;
        for (const auto& row : rows)
            if (!std::holds_alternative<std::monostate>(row.value(u"read_at"))) read << row.text(u"id").value_or(QString());
        handle_.rememberRead(read);

        MessageWindow window = std::move(result);
        if (conversationId && handle_.memoryCacheEnabled())
            handle_.memory().rememberWindow(window, KnownWindow{{}, *conversationId,
                                                        query ? std::optional<QString>(query->key()) : std::nullopt,
                                                        stamp});
        co_return window;
    }
    co_return emptyWindow();
}

void MessageRepository::adoptHistoryWindow(const QString& conversationId, const MessageWindow& shown,
                                           const QSet<QString>& shownKeys, const MessageWindow& merged,
                                           const MessageWindow& earlier, const QString& earlierKey,
                                           const QString& mergedKey)
{
    if (!handle_.memoryCacheEnabled() || !merged) return;
    const HistoryStamp stamp = handle_.historyStamp(conversationId);
    const KnownWindow* earlierEntry = handle_.memory().knownWindow(earlier);
    const KnownWindow* shownEntry = handle_.memory().knownWindow(shown);
    if (!earlierEntry || !shownEntry) return;
    if (earlierEntry->conversationId != conversationId || shownEntry->conversationId != conversationId) return;
    if (!(earlierEntry->stamp == stamp) || !(shownEntry->stamp == stamp)) return;
    if (earlierEntry->queryKey != earlierKey || !shownEntry->queryKey || !shownKeys.contains(*shownEntry->queryKey)) return;
    if (merged->size() != earlier->size() + shown->size()) return;
    if (!std::equal(earlier->begin(), earlier->end(), merged->begin())) return;
    if (!std::equal(shown->begin(), shown->end(), merged->begin() + static_cast<std::ptrdiff_t>(earlier->size()))) return;
    handle_.memory().rememberWindow(merged, KnownWindow{{}, conversationId, mergedKey, stamp});
}

} // namespace kavo::store
