// A conversation's queued sends as rows, and what the outbox's events for the conversation change.
#include "conversation/conversation_outbox_rows.h"

#include "base/api_exception.h"
#include "conversation/chat_send_refusals.h"
#include "conversation/conversation_thread.h"
#include "messaging/chat_outbox.h"
#include "session/app_state.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"

namespace kavo {
namespace {

// Whether two rows look the same in the transcript: the same status and the same preview.
bool sameLook(const ChatMessage& a, const ChatMessage& b)
{
    // The body is left out here; build() compares it separately before it keeps a record.
    return a.status == b.status && a.mediaPreviewPath == b.mediaPreviewPath;
}

} // namespace

ConversationOutboxRows::ConversationOutboxRows(AppState& state, ConversationThread& thread, ChatOutbox* outbox,
                                               ConversationOutboxRules rules, ConversationOutboxPage page)
    : state_(state), thread_(thread), outbox_(outbox), rules_(rules), page_(std::move(page))
{
    // rows_ is still empty here, so build() finds no record to keep and the version stays 0.
    rows_ = build();
    if (!outbox_) return;
    // This class is not the connections' context object, the outbox is. They would therefore
    // outlast these rows and call into a destroyed object if the destructor did not disconnect
    // them.
    changes_ = QObject::connect(outbox_, &ChatOutbox::changed, outbox_, [this] { outboxChanged(); });
    events_ = QObject::connect(outbox_, &ChatOutbox::outboxEvent, outbox_, [this](const OutboxEvent& event) { outboxEvent(event); });
}

ConversationOutboxRows::~ConversationOutboxRows()
{
    QObject::disconnect(changes_);
    QObject::disconnect(events_);
}

std::vector<std::shared_ptr<OutboxEntry>> ConversationOutboxRows::entries() const
{
    return outbox_ ? outbox_->entriesFor(thread_.conversationId()) : std::vector<std::shared_ptr<OutboxEntry>>{};
}

std::map<QString, store::MessageRecord> ConversationOutboxRows::build() const
{
    std::map<QString, store::MessageRecord> rows;
    for (const std::shared_ptr<OutboxEntry>& entry : entries()) {
        store::MessageRecord row = thread_.pendingRow(*entry);
        // An entry for which the thread gives no row is left out, so rows() can hold fewer items
        // than entries().
        if (!row) continue;
        const QString rowId = row->id;
        // The row of an unchanged entry is the same record, so the transcript keeps it as it is.
        const auto held = rows_.find(rowId);
        if (held != rows_.end() && sameLook(*held->second, *row) && held->second->body() == row->body()) {
            rows[rowId] = held->second;
            continue;
        }
        rows[rowId] = std::move(row);
    }
    return rows;
}

void ConversationOutboxRows::read()
{
    std::map<QString, store::MessageRecord> rows = build();
    // build() hands back the held records of unchanged entries, so the maps differ when an entry
    // came, went or changed. The page is not called back, as it asked for the read itself.
    if (rows != rows_) ++version_;
    rows_ = std::move(rows);
}

void ConversationOutboxRows::drop(const QString& rowId)
{
    // An id without a row leaves the version alone, so dropping twice raises it once.
    if (rows_.erase(rowId) > 0) ++version_;
}

void ConversationOutboxRows::outboxChanged()
{
    std::map<QString, store::MessageRecord> rows = build();
    // With equal sizes, finding each new id among the held rows proves that both maps have the
    // same ids; one entry replaced by another fails the lookup.
    bool same = rows.size() == rows_.size();
    for (auto it = rows.begin(); same && it != rows.end(); ++it) {
        const auto held = rows_.find(it->first);
        same = held != rows_.end() && sameLook(*held->second, *it->second);
    }
    if (same) return;
    // Rows and version are set before the page is told, so a refresh from the callback already
    // reads the new state.
    rows_ = std::move(rows);
    ++version_;
    if (page_.changed) page_.changed();
}

void ConversationOutboxRows::outboxEvent(const OutboxEvent& event)
{
    if (event.peerId != thread_.conversationId()) return;
    const OutboxSent* sent = event.sent();
    if (!sent) {
        failed(event);
        return;
    }
    // The order matters: the stored message first takes over the queued row's id (event.key), then
    // the queued row goes, then the page is told. Told earlier, the page would show the message
    // under another id, or beside its queued row.
    thread_.keepRowId(sent->message.id, event.key);
    drop(event.key);
    if (page_.sent) page_.sent(sent->message, sent->localPath);
}

void ConversationOutboxRows::failed(const OutboxEvent& event)
{
    const OutboxFailed* failure = event.failedEvent();
    // A held send ends here, before both the feedback and the notice.
    if (!failure || failure->failure == OutboxFailure::held) return;
    // An empty mayTell lets the failure through; one that answers false silences the feedback as
    // well as the notice.
    if (page_.mayTell && !page_.mayTell()) return;
    if (rules_.feelFailures) KavoFeedback::error(state_.devices());
    if (!failure->error) return;
    try {
        // Rethrown to choose by type; the stored exception goes no further than the handlers
        // below.
        std::rethrow_exception(failure->error);
    } catch (const SafetyKeyChangedException& change) {
        if (page_.keyChanged) page_.keyChanged(change);
    } catch (const ApiException& refusal) {
        if (toldSendRefusal(refusal) && page_.notice) page_.notice(state_.t().error(refusal));
    } catch (...) {
        // Any other failure stands in its row with the retry.
    }
}

} // namespace kavo
