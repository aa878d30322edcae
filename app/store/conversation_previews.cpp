// Conversation previews and unread hints, with the preview cache that spares opening unchanged previews.
#include "store/preview_repository.h"

#include "model/chat_message.h"
#include "store/conversation_preview.h"
#include "store/history_memory.h"
#include "store/message_rows.h"
#include "store/sqlite_database.h"
#include "store/stale_store_work.h"
#include "store/store_handle.h"

namespace kavo::store {
namespace {

// Gathers what the conversation list shows in two reads: one grouped query for activity times and
// unread counts, one for the newest message of each conversation. Stored bodies are sealed, so a
// preview whose row still matches the preview cache is reused and the others are opened in one
// batch. The hint loader runs first and passes its database on to the preview loader. When the
// account is left meanwhile, the hint loader throws, whereas the preview loader gives back an
// empty map and leaves the cache untouched.
const QString kHintQuery = QStringLiteral(
    "SELECT m.peer_id AS peer_id, MAX(m.created_at) AS activity_at, "
    "SUM(CASE WHEN m.from_me = 0 AND m.recalled_at IS NULL AND m.status != 'recalled' AND m.read_at IS NULL "
    "AND d.message_id IS NULL THEN 1 ELSE 0 END) AS unread_count, "
    "MAX(CASE WHEN m.from_me = 0 AND m.recalled_at IS NULL AND m.status != 'recalled' AND m.read_at IS NULL "
    "AND d.message_id IS NULL THEN m.created_at END) AS latest_at "
    "FROM messages m LEFT JOIN read_delete_deadlines d ON d.message_id = m.id GROUP BY m.peer_id");

// The newest not recalled message of each conversation.
const QString kPreviewQuery = QStringLiteral(
    "SELECT m.id, m.peer_id, m.from_me, m.body_local, m.created_at, m.status, m.burn_after_read, m.message_type, "
    "m.media_local_path, m.edited_at, m.edit_version, m.read_at, "
    "EXISTS(SELECT 1 FROM read_delete_deadlines d WHERE d.message_id = m.id) AS counting "
    "FROM (SELECT DISTINCT peer_id FROM messages) p JOIN messages m ON m.id = ("
    "SELECT n.id FROM messages n WHERE n.peer_id = p.peer_id AND n.recalled_at IS NULL AND n.status != 'recalled' "
    "ORDER BY n.created_at DESC, n.id DESC LIMIT 1)");

// A missing or unreadable time becomes 0 ms, the epoch, so one bad value does not fail the whole
// list.
Timestamp timeOrEpoch(const std::optional<QString>& text)
{
    if (!text) return Timestamp::fromMillis(0);
    return Timestamp::tryParse(*text).value_or(Timestamp::fromMillis(0));
}

// Mirrors the unread rule of the hint query for a single row. Recalled messages need no test here,
// because the preview query has already left them out.
bool unreadOf(const SqlRow& row)
{
    return row.integer(u"from_me") != 1 && std::holds_alternative<std::monostate>(row.value(u"read_at")) &&
        row.integer(u"counting").value_or(0) == 0;
}

} // namespace

QCoro::Task<ConversationHintSnapshot> PreviewRepository::loadContactMessageHints()
{
    // Taken before the first wait: afterwards the handle may be gone, and the watch can tell
    // without touching it.
    const LifeGuard::Watch alive = handle_.lifeWatch();
    const AccountDatabase open = co_await handle_.openForAccount();
    StoreHandle::throwIfGone(alive);
    throwIfStale(open.account);
    std::shared_ptr<SqliteDatabase> db = open.db;
    const SqlRows rows = co_await db->query(kHintQuery);
    StoreHandle::throwIfGone(alive);
    // Hints read from the account left behind would be shown to the one now open.
    throwIfStale(open.account);
    auto hints = std::make_shared<ContactMessageHints>();
    auto activity = std::make_shared<ConversationActivity>();
    for (const auto& row : rows) {
        const QString peer = row.text(u"peer_id").value_or(QString());
        if (peer.isEmpty()) continue;
        (*activity)[peer] = timeOrEpoch(row.text(u"activity_at"));
        const std::int64_t unread = row.integer(u"unread_count").value_or(0);
        // A conversation with nothing unread gets an activity time but no hint, so looking it up
        // in the snapshot finds nothing.
        if (unread >= 1)
            (*hints)[peer] = ContactMessageHint{peer, static_cast<int>(unread), timeOrEpoch(row.text(u"latest_at"))};
    }
    auto previews = co_await loadConversationPreviews(db);
    StoreHandle::throwIfGone(alive);
    // Loading the previews waited too, so the account is tested once more before the snapshot is
    // handed out.
    throwIfStale(open.account);
    co_return ConversationHintSnapshot(std::move(hints), std::move(activity),
                                       std::make_shared<const ConversationPreviews>(std::move(previews)));
}

QCoro::Task<std::map<QString, ConversationPreview>>
PreviewRepository::loadConversationPreviews(std::shared_ptr<SqliteDatabase> db)
{
    ConversationPreviews result;
    // With the memory cache off there are no previews at all; counts and activity times are still
    // delivered.
    if (!handle_.memoryCacheEnabled()) co_return result;
    const GenerationGuard epoch(handle_.life(), handle_.storeEpoch());
    const auto current = [this, &epoch] { return epoch.current() && handle_.memoryCacheEnabled(); };
    try {
        const SqlRows rows = co_await db->query(kPreviewQuery);
        if (!current()) co_return ConversationPreviews();
        // Holds pointers into rows, which stays unchanged until the try block ends. toOpen and
        // envelopes grow together, so an index means the same message in both, and in the opened
        // texts as well.
        std::vector<const SqlRow*> toOpen;
        QStringList envelopes;
        for (const auto& row : rows) {
            const QString id = row.text(u"id").value_or(QString());
            const QString sealed = row.text(u"body_local").value_or(QString());
            const auto& previewCache = handle_.memory().previewCache;
            const auto cached = previewCache.find(id);
            // A cached preview is reused only if sealed body, status, edit version and unread flag
            // all match the row. A message edited from version 2 to 3, or read since, goes through
            // the cipher again.
            if (cached != previewCache.end() && cached->second.message && cached->second.sealedBody == sealed &&
                cached->second.message->status == row.text(u"status") &&
                cached->second.message->editVersion == row.integer(u"edit_version").value_or(0) &&
                cached->second.unread == unreadOf(row)) {
                result[row.text(u"peer_id").value_or(QString())] = cached->second;
                continue;
            }
            toOpen.push_back(&row);
            envelopes << sealed;
        }
        std::function<bool()> stillCurrent = current;
        std::function<void(qsizetype, const std::exception_ptr&)> onFailure =
            [&](qsizetype index, const std::exception_ptr& error) {
                handle_.reportRowFault(QStringLiteral("Preview"), toOpen[index]->text(u"id").value_or(QString()), error);
            };
        // Two levels of absence: no list at all means the work was stopped because it is no longer
        // current, an empty entry means that this one body gave no text.
        std::optional<std::vector<std::optional<QString>>> texts;
        if (!envelopes.isEmpty()) {
            auto opening = openRows(handle_.cipher(), envelopes, stillCurrent, onFailure);
            texts = co_await std::move(opening);
            if (!texts) co_return ConversationPreviews();
        }
        for (std::size_t index = 0; index < toOpen.size(); ++index) {
            if (!current()) co_return ConversationPreviews();
            const auto& text = (*texts)[index];
            // One unopened body costs only its own conversation the preview; the loop goes on with
            // the others.
            if (!text) continue;
            const SqlRow& row = *toOpen[index];
            try {
                auto message = std::make_shared<const ChatMessage>(messageFromRow(row, *text, false));
                result[row.text(u"peer_id").value_or(QString())] =
                    ConversationPreview{std::move(message), unreadOf(row), row.text(u"body_local").value_or(QString())};
            } catch (const KavoError&) {
                // An unreadable stored time loses only this conversation's preview.
                handle_.reportRowFault(QStringLiteral("Preview"), row.text(u"id").value_or(QString()),
                                       std::current_exception());
            }
        }
    } catch (const KavoError&) {
        co_return ConversationPreviews(); // previews never fail the hints
    }
    // Writing after the epoch has moved on would put previews of the earlier state into the cache
    // that later loads rely on.
    if (!current()) co_return ConversationPreviews();
    // Replaced as a whole, so messages that are no longer the newest of their conversation drop
    // out. The cache is keyed by message id, the result by conversation.
    handle_.memory().previewCache.clear();
    for (const auto& [peer, preview] : result) handle_.memory().previewCache[preview.message->id] = preview;
    co_return result;
}

} // namespace kavo::store
