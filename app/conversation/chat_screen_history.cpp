// The conversation page's history window: the reload's query, the messages the window refers to, the window
// operations (earlier and newer pages, the beginning, the newest end, one message brought into view) and the
// scrolling that follows the newest message.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/read_once_sweep.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_entrance_tracker.h"
#include "store/history_select.h"
#include "texts/local_text.h"
#include "verad/verad_frame_wait.h"
#include "verad/verad_frames.h"
#include "verad/verad_motion.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace kavo {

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
    if (const auto pinned = pins_->pinnedMessageId()) want(*pinned);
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
        QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(query, known);
        const store::MessageWindow loaded = co_await std::move(loading);
        if (!self || !isCurrent()) co_return std::map<QString, store::MessageRecord>();
        if (!loaded) continue;
        batches[batchKey] = *loaded;
        const QSet<QString> inBatch(batch.begin(), batch.end());
        for (const store::MessageRecord& message : *loaded)
            if (message->peerId == contact_.id && inBatch.contains(message->id) && !message->isRecalled())
                result[message->id] = message;
    }
    if (self) {
        self->referenceBatches_ = std::move(batches);
        self->referencesAsked_ = taken;
    }
    co_return result;
}

std::function<bool()> ChatScreen::windowIsCurrent()
{
    const QPointer<ChatScreen> self(this);
    const ConversationCapture captured = reads_->capture();
    return [self, captured] {
        if (!self || !self->reads_->canAcknowledgeVisibleMessages()) return false;
        ConversationCapture now = self->reads_->capture();
        now.attentionEpoch = captured.attentionEpoch;
        return now == captured;
    };
}

QCoro::Task<void> ChatScreen::loadEarlierHistory()
{
    if (!reads_->canAcknowledgeVisibleMessages() || !history_.hasEarlier() || windowList_->empty() || loading_ || history_.paging())
        co_return;
    const QPointer<ChatScreen> self(this);
    history_.setBusy(HistoryPager::Move::earlier, true);
    loadingEarlierFlag_->setValue(true);
    refreshTranscript(true);
    const std::function<bool()> isCurrent = windowIsCurrent();
    try {
        const store::MessageWindow old = windowList_;
        const store::ChatHistoryQuery query = HistoryPager::earlierQuery(*old->front());
        QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(query, {});
        const store::MessageWindow page = co_await std::move(loading);
        if (!self) co_return;
        if (page && isCurrent()) {
            const store::MessageWindow merged = history_.takeEarlier(*page, *old);
            windowList_ = merged;
            displayedWindow_ = store::mergeChatHistory(*page, *displayedWindow_);
            history_.advance();
            replaceVisibleMessages();
            // The next reload asks for the merged span; the store can answer it with this very list.
            if (!old->empty() && services_->adoptHistoryWindow) {
                QSet<QString> oldKeys{history_.windowQuery(*old).key()};
                if (!history_.newerCursor()) oldKeys.insert(history_.windowQuery({}).key());
                services_->adoptHistoryWindow(contact_.id, old, oldKeys, merged, page, query.key(),
                                              history_.windowQuery(*merged).key());
            }
        }
    } catch (const std::exception& failure) {
        if (self && self->canCompose()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (!self) co_return;
    history_.setBusy(HistoryPager::Move::earlier, false);
    loadingEarlierFlag_->setValue(false);
    refreshTranscript(true);
    requestLoad();
}

QCoro::Task<void> ChatScreen::loadNewerHistory()
{
    if (!reads_->canAcknowledgeVisibleMessages() || !history_.newerCursor() || windowList_->empty() || loading_ || history_.paging())
        co_return;
    const QPointer<ChatScreen> self(this);
    const store::MessageRecord last = windowList_->back();
    history_.setBusy(HistoryPager::Move::newer, true);
    refreshTranscript(true);
    const std::function<bool()> isCurrent = windowIsCurrent();
    try {
        QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(HistoryPager::newerQuery(*last), {});
        const store::MessageWindow page = co_await std::move(loading);
        if (!self) co_return;
        if (page && isCurrent()) {
            windowList_ = history_.takeNewer(*windowList_, *page);
            displayedWindow_ = store::mergeChatHistory(*displayedWindow_, *page);
            history_.advance();
            replaceVisibleMessages();
        }
        history_.setBusy(HistoryPager::Move::newer, false);
        refreshTranscript(true);
        // The reading position stays on the message that was the newest.
        QCoro::Task<void> revealing = revealChatMessage(last->id);
        co_await std::move(revealing);
    } catch (const std::exception& failure) {
        if (self && isCurrent()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (!self) co_return;
    history_.setBusy(HistoryPager::Move::newer, false);
    refreshTranscript(true);
    requestLoad();
}

QCoro::Task<void> ChatScreen::loadFirstHistory()
{
    if (!reads_->canAcknowledgeVisibleMessages() || loading_ || history_.paging()) co_return;
    const QPointer<ChatScreen> self(this);
    if (composer_) composer_->field()->clearFocus();
    history_.advance();
    history_.setBusy(HistoryPager::Move::around, true);
    refreshTranscript(true);
    const std::function<bool()> isCurrent = windowIsCurrent();
    try {
        QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(HistoryPager::oldestQuery(), {});
        const store::MessageWindow page = co_await std::move(loading);
        if (self && page && isCurrent()) {
            QCoro::Task<std::map<QString, store::MessageRecord>> referencing = loadHistoryReferences(*page, isCurrent);
            std::map<QString, store::MessageRecord> references = co_await std::move(referencing);
            if (self && isCurrent()) {
                windowList_ = page;
                displayedWindow_ = page;
                references_ = std::move(references);
                history_.takeOldest(*page);
                loaded_ = true;
                replaceVisibleMessages();
                refreshTranscript(true);
                QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(this));
                co_await std::move(frame);
                if (self && isCurrent()) {
                    transcript_->jumpTo(transcript_->maxExtent());
                    // Countdowns only for the rows now on screen at the oldest end; the rest is acknowledged.
                    QCoro::Task<void> reading = reads_->run(true, false, isCurrent);
                    co_await std::move(reading);
                    if (self) readOnce_->ensureReadDeleteTicker();
                }
            }
        }
    } catch (const std::exception& failure) {
        if (self && isCurrent()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (!self) co_return;
    history_.setBusy(HistoryPager::Move::around, false);
    refreshTranscript(true);
    if (reloadPending_) {
        reloadPending_ = false;
        requestLoad();
    }
}

QCoro::Task<void> ChatScreen::revealChatMessage(QString messageId)
{
    if (!reads_->canAcknowledgeVisibleMessages() || history_.paging()) co_return;
    const QPointer<ChatScreen> self(this);
    const auto visibleUiId = [this, &messageId]() -> std::optional<QString> {
        for (const store::MessageRecord& message : visible_)
            if (message->id == messageId || messageUiId(*message) == messageId) return messageUiId(*message);
        return std::nullopt;
    };
    std::optional<QString> uiId = visibleUiId();
    try {
        if (!uiId) {
            history_.advance();
            history_.setBusy(HistoryPager::Move::around, true);
            refreshTranscript(true);
            const std::function<bool()> isCurrent = windowIsCurrent();
            QCoro::Task<HistoryPager::Around> reading = HistoryPager::readAround(
                [self](store::ChatHistoryQuery query) { return self->thread_->loadWindow(std::move(query), {}); },
                contact_.id, messageId, isCurrent);
            const HistoryPager::Around around = co_await std::move(reading);
            if (!self) co_return;
            history_.setBusy(HistoryPager::Move::around, false);
            if (around.found == HistoryPager::Around::Found::missing || around.found == HistoryPager::Around::Found::outside)
                showChatNotice(context_.state.t().call(QStringLiteral("historyUnavailable")));
            if (around.found != HistoryPager::Around::Found::held) {
                refreshTranscript(true);
                co_return;
            }
            history_.takeAround(around);
            windowList_ = around.window;
            displayedWindow_ = around.window;
            loaded_ = true;
            replaceVisibleMessages();
            refreshTranscript(true);
            uiId = visibleUiId();
            if (!uiId) co_return;
        }
        if (reads_->canAcknowledgeVisibleMessages()) {
            highlight(*uiId);
            const QString key = *uiId;
            QCoro::Task<bool> scrolling = revealHistoryMessage(
                key, QPointer<ChatTranscriptView>(transcript_),
                [self, key]() -> std::optional<int> { return self ? self->rowIndexOf(key) : std::nullopt; },
                [self] { return self && self->reads_->canAcknowledgeVisibleMessages(); });
            (void)co_await std::move(scrolling);
            if (self && reads_->canAcknowledgeVisibleMessages()) {
                if (!transcript_->isBuilt(key))
                    showChatNotice(context_.state.t().call(QStringLiteral("historyLocateFailed")));
                highlightTimer_.start(std::chrono::seconds(2), [this] {
                    highlighted_.reset();
                    refreshTranscript(true);
                });
                requestLoad();
            }
        }
    } catch (const std::exception& failure) {
        if (self && self->reads_->canAcknowledgeVisibleMessages()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (self && history_.busy(HistoryPager::Move::around)) {
        history_.setBusy(HistoryPager::Move::around, false);
        refreshTranscript(true);
    }
}

void ChatScreen::highlight(const QString& uiId)
{
    highlightTimer_.stop();
    highlighted_ = uiId;
    refreshTranscript(true);
}

QCoro::Task<void> ChatScreen::loadLatestHistory()
{
    if (!canCompose() || history_.busy(HistoryPager::Move::latest) || loading_ || history_.paging()) co_return;
    const QPointer<ChatScreen> self(this);
    history_.setBusy(HistoryPager::Move::latest, true);
    history_.advance();
    history_.attach();
    windowList_ = std::make_shared<const store::MessageList>();
    loaded_ = false;
    refreshTranscript(true);
    try {
        QCoro::Task<void> loading = load();
        co_await std::move(loading);
        if (!self) co_return;
        QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(this));
        co_await std::move(frame);
        if (self && canCompose() && transcript_->hasScrollPosition()) transcript_->jumpTo(transcript_->minExtent());
    } catch (...) {
        if (self) {
            self->history_.setBusy(HistoryPager::Move::latest, false);
            self->refreshTranscript(true);
        }
        throw;
    }
    if (!self) co_return;
    history_.setBusy(HistoryPager::Move::latest, false);
    refreshTranscript(true);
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

void ChatScreen::jumpToLatest()
{
    entrance_->clearUnseen();
    refreshJump();
    if (!history_.newerCursor()) veradScrollToLatest(transcript_);
    else fireAndForget(loadLatestHistory(), "the return to the newest messages");
}

} // namespace kavo
