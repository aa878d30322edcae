// The conversation page's history window: the reload's query, the messages the window refers to, the
// earlier page, and the scrolling that follows the newest message.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_entrance_tracker.h"
#include "store/history_select.h"
#include "texts/local_text.h"
#include "verad/verad_frames.h"
#include "verad/verad_motion.h"

#include <QEasingCurve>

#include <cmath>

namespace kavo {

store::ChatHistoryQuery ChatScreen::windowQuery(const store::MessageList& window) const
{
    store::ChatHistoryQuery query;
    if (window.empty()) {
        query.fromEnd = true;
        query.limit = windowSize;
        return query;
    }
    query.after = store::ChatHistoryCursor::message(*window.front());
    query.afterInclusive = true;
    if (newerCursor_) {
        query.before = newerCursor_;
        query.beforeInclusive = true;
    }
    return query;
}

QCoro::Task<std::map<QString, store::MessageRecord>> ChatScreen::loadHistoryReferences(store::MessageList messages,
                                                                                        std::function<bool()> isCurrent)
{
    const QPointer<ChatScreen> self(this);
    QSet<QString> given;
    for (const store::MessageRecord& message : messages) given.insert(message->id);
    QStringList wanted;
    QSet<QString> taken;
    const auto want = [&](const QString& id) {
        if (!id.isEmpty() && !given.contains(id) && !taken.contains(id)) {
            taken.insert(id);
            wanted << id;
        }
    };
    for (const store::MessageRecord& message : messages)
        if (message->replyToId()) want(*message->replyToId());
    if (replyTarget_) want(*replyTarget_);
    std::map<QString, store::MessageRecord> result;
    std::map<QString, store::MessageList> batches;
    for (qsizetype start = 0; start < wanted.size(); start += store::ChatHistoryQuery::maxIds) {
        if (!isCurrent()) break;
        const QStringList batch = wanted.mid(start, store::ChatHistoryQuery::maxIds);
        const QString batchKey = batch.join(QLatin1Char('\n'));
        store::ChatHistoryQuery query;
        query.ids = batch;
        store::MessageWindow known;
        if (const auto cached = referenceBatches_.find(batchKey); cached != referenceBatches_.end()) {
            known = std::make_shared<const store::MessageList>(cached->second);
        } else {
            store::MessageList held;
            for (const auto& [id, message] : references_) held.push_back(message);
            known = std::make_shared<const store::MessageList>(std::move(held));
        }
        QCoro::Task<store::MessageWindow> loading = services_->loadMessages(contact_, query, known);
        const store::MessageWindow loaded = co_await std::move(loading);
        if (!self || !isCurrent()) co_return std::map<QString, store::MessageRecord>();
        if (!loaded) continue;
        batches[batchKey] = *loaded;
        const QSet<QString> inBatch(batch.begin(), batch.end());
        for (const store::MessageRecord& message : *loaded)
            if (message->peerId == contact_.id && inBatch.contains(message->id) && !message->isRecalled())
                result[message->id] = message;
    }
    if (self) self->referenceBatches_ = std::move(batches);
    co_return result;
}

QCoro::Task<void> ChatScreen::loadEarlierHistory()
{
    if (!canAcknowledgeVisibleMessages() || !earlierHistory_ || windowList_->empty() || loading_ || loadingEarlier_
        || loadingNewer_ || revealing_)
        co_return;
    const QPointer<ChatScreen> self(this);
    loadingEarlier_ = true;
    loadingEarlierFlag_->setValue(true);
    refreshTranscript(true);
    const Capture captured = capture();
    try {
        store::ChatHistoryQuery query;
        query.before = store::ChatHistoryCursor::message(*windowList_->front());
        query.fromEnd = true;
        query.limit = windowSize;
        QCoro::Task<store::MessageWindow> loading = services_->loadMessages(contact_, query, {});
        const store::MessageWindow page = co_await std::move(loading);
        if (!self) co_return;
        Capture now = capture();
        now.attentionEpoch = captured.attentionEpoch;
        if (page && canAcknowledgeVisibleMessages() && now == captured) {
            earlierHistory_ = int(page->size()) >= windowSize;
            windowList_ = store::mergeChatHistory(*page, *windowList_);
            displayedWindow_ = store::mergeChatHistory(*page, *displayedWindow_);
            ++windowGeneration_;
            replaceVisibleMessages();
        }
    } catch (const std::exception& failure) {
        if (self && self->canCompose()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (!self) co_return;
    loadingEarlier_ = false;
    loadingEarlierFlag_->setValue(false);
    refreshTranscript(true);
    requestLoad();
}

bool ChatScreen::isNearLatestMessage() const
{
    if (!transcript_ || !transcript_->hasScrollPosition()) return true;
    return transcript_->offset() <= transcript_->minExtent() + awayDistance;
}

void ChatScreen::scrollToLatest(bool jump)
{
    scrollJump_ = scrollJump_ || jump;
    if (scrollScheduled_) return;
    scrollScheduled_ = true;
    const QPointer<ChatScreen> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        const bool jumping = self->scrollJump_;
        self->scrollScheduled_ = false;
        self->scrollJump_ = false;
        ChatTranscriptView* view = self->transcript_;
        if (!view || !view->hasScrollPosition()) return;
        if (std::abs(view->offset() - view->minExtent()) <= 0.5) return;
        if (!jumping && !VeradMotion::reduceMotion(self)) self->animateScrollToLatest(view->minExtent());
        else view->jumpTo(view->minExtent());
    });
}

void ChatScreen::animateScrollToLatest(double offset)
{
    transcript_->animateTo(offset, std::chrono::milliseconds(160), QEasingCurve(QEasingCurve::OutCubic));
}

void ChatScreen::handleScroll(double offset)
{
    const bool away = offset > transcript_->minExtent() + awayDistance;
    if (!away) entrance_->clearUnseen();
    if (away != away_) {
        away_ = away;
        refreshJump();
    }
    if (!canAcknowledgeVisibleMessages()) return;
    const double toOldest = std::max(0.0, transcript_->maxExtent() - offset);
    if (offset > awayDistance && toOldest < 256) fireAndForget(loadEarlierHistory(), "the earlier history");
}

void ChatScreen::jumpToLatest()
{
    entrance_->clearUnseen();
    refreshJump();
    if (!newerCursor_) veradScrollToLatest(transcript_);
}

} // namespace kavo
