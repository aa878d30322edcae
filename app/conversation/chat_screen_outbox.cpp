// The conversation page and the outbox: the queued sends as rows, the sent message taking its row's place,
// and what a failed send tells the user through the notice strip.
#include "conversation/chat_screen.h"

#include "base/api_exception.h"
#include "conversation/chat_send_refusals.h"
#include "conversation/direct_notice_strip.h"
#include "messaging/chat_outbox.h"
#include "model/reply_marker.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"

namespace kavo {

std::map<QString, store::MessageRecord> ChatScreen::buildOutboxMessages() const
{
    std::map<QString, store::MessageRecord> rows;
    if (!services_->outbox) return rows;
    for (const std::shared_ptr<OutboxEntry>& entry : services_->outbox->entriesFor(contact_.id)) {
        store::MessageRecord row = thread_->pendingRow(*entry);
        if (!row) continue;
        const QString rowId = row->id;
        const ChatMessage& message = *row;
        // The row of an unchanged entry is the same record, so the transcript keeps it as it is.
        const auto held = outboxView_.find(rowId);
        if (held != outboxView_.end() && held->second->status == message.status
            && held->second->mediaPreviewPath == message.mediaPreviewPath && held->second->body() == message.body()) {
            rows[rowId] = held->second;
            continue;
        }
        rows[rowId] = std::move(row);
    }
    return rows;
}

void ChatScreen::syncOutbox()
{
    std::map<QString, store::MessageRecord> rows = buildOutboxMessages();
    bool same = rows.size() == outboxView_.size();
    for (auto it = rows.begin(); same && it != rows.end(); ++it) {
        const auto held = outboxView_.find(it->first);
        same = held != outboxView_.end() && held->second->status == it->second->status
               && held->second->mediaPreviewPath == it->second->mediaPreviewPath;
    }
    if (same) return;
    outboxView_ = std::move(rows);
    replaceVisibleMessages();
    refreshTranscript();
    notices_->refresh();
}

void ChatScreen::outboxEvent(const OutboxEvent& event)
{
    if (event.peerId != contact_.id) return;
    if (const OutboxSent* sent = event.sent()) {
        ChatMessage message = sent->message;
        if (sent->localPath) {
            previewOverrides_.insert(message.id, *sent->localPath);
            message.mediaPreviewPath = *sent->localPath;
        }
        acknowledgeSend(event.key, std::make_shared<const ChatMessage>(std::move(message)));
        requestLoad();
        return;
    }
    const OutboxFailed* failed = event.failedEvent();
    if (!failed || failed->failure == OutboxFailure::held) return;
    KavoFeedback::error(context_.state.devices());
    try {
        if (failed->error) std::rethrow_exception(failed->error);
    } catch (const SafetyKeyChangedException& change) {
        reviewSafetyKeyChange(change);
    } catch (const ApiException& refusal) {
        if (toldSendRefusal(refusal)) showChatNotice(context_.state.t().error(refusal));
    } catch (...) {
        // Told by the haptic and the row's "failed" alone.
    }
}

void ChatScreen::acknowledgeSend(const QString& rowId, store::MessageRecord message)
{
    thread_->keepRowId(message->id, rowId);
    outboxView_.erase(rowId);
    store::MessageList window;
    window.reserve(displayedWindow_->size() + 1);
    for (const store::MessageRecord& held : *displayedWindow_)
        if (held->id != message->id) window.push_back(held);
    window.push_back(std::move(message));
    displayedWindow_ = std::make_shared<const store::MessageList>(std::move(window));
    ++localChange_;
    replaceVisibleMessages();
    refreshTranscript();
}

void ChatScreen::reviewSafetyKeyChange(SafetyKeyChangedException change)
{
    notices_->reviewSafetyKeyChange(std::move(change));
}

void ChatScreen::showChatNotice(const QString& text)
{
    notices_->showChatNotice(text);
}

} // namespace kavo
