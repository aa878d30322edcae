// The conversation page's history window: the reload's query, the messages the window refers to, the window
// operations (earlier and newer pages, the beginning, the newest end, one message brought into view) and the
// scrolling that follows the newest message.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/conversation_pin_panel.h"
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
    const Capture captured = capture();
    return [self, captured] {
        if (!self || !self->canAcknowledgeVisibleMessages()) return false;
        Capture now = self->capture();
        now.attentionEpoch = captured.attentionEpoch;
        return now == captured;
    };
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
    const std::function<bool()> isCurrent = windowIsCurrent();
    try {
        const store::MessageWindow old = windowList_;
        store::ChatHistoryQuery query;
        query.before = store::ChatHistoryCursor::message(*old->front());
        query.fromEnd = true;
        query.limit = windowSize;
        QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(query, {});
        const store::MessageWindow page = co_await std::move(loading);
        if (!self) co_return;
        if (page && isCurrent()) {
            const store::MessageWindow merged = store::mergeChatHistory(*page, *old);
            earlierHistory_ = int(page->size()) >= windowSize;
            windowList_ = merged;
            displayedWindow_ = store::mergeChatHistory(*page, *displayedWindow_);
            ++windowGeneration_;
            replaceVisibleMessages();
            // The next reload asks for the merged span; the store can answer it with this very list.
            if (!old->empty() && services_->adoptHistoryWindow) {
                QSet<QString> oldKeys{windowQuery(*old).key()};
                if (!newerCursor_) oldKeys.insert(windowQuery({}).key());
                services_->adoptHistoryWindow(contact_.id, old, oldKeys, merged, page, query.key(), windowQuery(*merged).key());
            }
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

QCoro::Task<void> ChatScreen::loadNewerHistory()
{
    if (!canAcknowledgeVisibleMessages() || !newerCursor_ || windowList_->empty() || loading_ || loadingEarlier_
        || loadingNewer_ || revealing_)
        co_return;
    const QPointer<ChatScreen> self(this);
    const store::MessageRecord last = windowList_->back();
    loadingNewer_ = true;
    refreshTranscript(true);
    const std::function<bool()> isCurrent = windowIsCurrent();
    try {
        store::ChatHistoryQuery query;
        query.after = store::ChatHistoryCursor::message(*last);
        query.limit = windowSize;
        QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(query, {});
        const store::MessageWindow page = co_await std::move(loading);
        if (!self) co_return;
        if (page && isCurrent()) {
            windowList_ = store::mergeChatHistory(*windowList_, *page);
            displayedWindow_ = store::mergeChatHistory(*displayedWindow_, *page);
            if (int(page->size()) < windowSize || windowList_->empty()) newerCursor_.reset();
            else newerCursor_ = store::ChatHistoryCursor::message(*windowList_->back());
            ++windowGeneration_;
            replaceVisibleMessages();
        }
        loadingNewer_ = false;
        refreshTranscript(true);
        // The reading position stays on the message that was the newest.
        QCoro::Task<void> revealing = revealChatMessage(last->id);
        co_await std::move(revealing);
    } catch (const std::exception& failure) {
        if (self && isCurrent()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (!self) co_return;
    loadingNewer_ = false;
    refreshTranscript(true);
    requestLoad();
}

QCoro::Task<void> ChatScreen::loadFirstHistory()
{
    if (!canAcknowledgeVisibleMessages() || loading_ || loadingEarlier_ || loadingNewer_ || revealing_) co_return;
    const QPointer<ChatScreen> self(this);
    if (composer_) composer_->field()->clearFocus();
    ++windowGeneration_;
    revealing_ = true;
    refreshTranscript(true);
    const std::function<bool()> isCurrent = windowIsCurrent();
    try {
        store::ChatHistoryQuery query;
        query.limit = windowSize;
        QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(query, {});
        const store::MessageWindow page = co_await std::move(loading);
        if (self && page && isCurrent()) {
            QCoro::Task<std::map<QString, store::MessageRecord>> referencing = loadHistoryReferences(*page, isCurrent);
            std::map<QString, store::MessageRecord> references = co_await std::move(referencing);
            if (self && isCurrent()) {
                windowList_ = page;
                displayedWindow_ = page;
                references_ = std::move(references);
                earlierHistory_ = false;
                if (int(page->size()) < windowSize || page->empty()) newerCursor_.reset();
                else newerCursor_ = store::ChatHistoryCursor::message(*page->back());
                loaded_ = true;
                replaceVisibleMessages();
                refreshTranscript(true);
                QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(this));
                co_await std::move(frame);
                if (self && isCurrent()) {
                    transcript_->jumpTo(transcript_->maxExtent());
                    // Countdowns only for the rows now on screen at the oldest end; the rest is acknowledged.
                    QCoro::Task<void> reading = readPass(true, false, isCurrent);
                    co_await std::move(reading);
                    if (self) ensureReadDeleteTicker();
                }
            }
        }
    } catch (const std::exception& failure) {
        if (self && isCurrent()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (!self) co_return;
    revealing_ = false;
    refreshTranscript(true);
    if (reloadPending_) {
        reloadPending_ = false;
        requestLoad();
    }
}

QCoro::Task<void> ChatScreen::revealChatMessage(QString messageId)
{
    if (!canAcknowledgeVisibleMessages() || loadingEarlier_ || loadingNewer_ || revealing_) co_return;
    const QPointer<ChatScreen> self(this);
    const auto visibleUiId = [this, &messageId]() -> std::optional<QString> {
        for (const store::MessageRecord& message : visible_)
            if (message->id == messageId || messageUiId(*message) == messageId) return messageUiId(*message);
        return std::nullopt;
    };
    std::optional<QString> uiId = visibleUiId();
    try {
        if (!uiId) {
            ++windowGeneration_;
            revealing_ = true;
            refreshTranscript(true);
            const std::function<bool()> isCurrent = windowIsCurrent();
            const auto unavailable = [this] {
                showChatNotice(context_.state.t().call(QStringLiteral("historyUnavailable")));
                revealing_ = false;
                refreshTranscript(true);
            };
            store::ChatHistoryQuery byId;
            byId.ids = QStringList{messageId};
            QCoro::Task<store::MessageWindow> finding = thread_->loadWindow(byId, {});
            const store::MessageWindow found = co_await std::move(finding);
            if (!self) co_return;
            if (!isCurrent()) {
                revealing_ = false;
                refreshTranscript(true);
                co_return;
            }
            store::MessageRecord target;
            if (found)
                for (const store::MessageRecord& message : *found)
                    if (message->id == messageId && message->peerId == contact_.id && !message->isRecalled()) target = message;
            if (!target) {
                unavailable();
                co_return;
            }
            store::ChatHistoryQuery olderQuery;
            olderQuery.before = store::ChatHistoryCursor::message(*target);
            olderQuery.beforeInclusive = true;
            olderQuery.fromEnd = true;
            olderQuery.limit = windowSize;
            QCoro::Task<store::MessageWindow> loadingOlder = thread_->loadWindow(olderQuery, {});
            const store::MessageWindow older = co_await std::move(loadingOlder);
            if (!self) co_return;
            if (!isCurrent()) {
                revealing_ = false;
                refreshTranscript(true);
                co_return;
            }
            store::ChatHistoryQuery newerQuery;
            newerQuery.after = store::ChatHistoryCursor::message(*target);
            newerQuery.limit = windowSize;
            QCoro::Task<store::MessageWindow> loadingNewer = thread_->loadWindow(newerQuery, {});
            const store::MessageWindow newer = co_await std::move(loadingNewer);
            if (!self) co_return;
            if (!isCurrent()) {
                revealing_ = false;
                refreshTranscript(true);
                co_return;
            }
            const store::MessageList none;
            const store::MessageWindow merged = store::mergeChatHistory(older ? *older : none, newer ? *newer : none);
            const bool holds = std::any_of(merged->begin(), merged->end(),
                                           [&](const store::MessageRecord& message) { return message->id == messageId; });
            if (!holds) {
                unavailable();
                co_return;
            }
            const int newerCount = newer ? int(newer->size()) : 0;
            if (newerCount < windowSize) newerCursor_.reset();
            else newerCursor_ = store::ChatHistoryCursor::message(*merged->back());
            earlierHistory_ = older && int(older->size()) >= windowSize;
            windowList_ = merged;
            displayedWindow_ = merged;
            loaded_ = true;
            replaceVisibleMessages();
            revealing_ = false;
            refreshTranscript(true);
            uiId = visibleUiId();
            if (!uiId) co_return;
        }
        if (canAcknowledgeVisibleMessages()) {
            highlight(*uiId);
            const QString key = *uiId;
            QCoro::Task<bool> scrolling = revealHistoryMessage(
                key, QPointer<ChatTranscriptView>(transcript_),
                [self, key]() -> std::optional<int> { return self ? self->rowIndexOf(key) : std::nullopt; },
                [self] { return self && self->canAcknowledgeVisibleMessages(); });
            (void)co_await std::move(scrolling);
            if (self && canAcknowledgeVisibleMessages()) {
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
        if (self && self->canAcknowledgeVisibleMessages()) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (self && revealing_) {
        revealing_ = false;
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
    if (!canCompose() || returningToLatest_ || loading_ || loadingEarlier_ || loadingNewer_ || revealing_) co_return;
    const QPointer<ChatScreen> self(this);
    returningToLatest_ = true;
    ++windowGeneration_;
    newerCursor_.reset();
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
            self->returningToLatest_ = false;
            self->refreshTranscript(true);
        }
        throw;
    }
    if (!self) co_return;
    returningToLatest_ = false;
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

void ChatScreen::handleScroll(double offset)
{
    const bool away = offset > transcript_->minExtent() + awayDistance;
    if (!away) entrance_->clearUnseen();
    if (away != away_) {
        away_ = away;
        refreshJump();
    }
    if (returningToLatest_ || !canAcknowledgeVisibleMessages()) return;
    const double toOldest = std::max(0.0, transcript_->maxExtent() - offset);
    if (offset > awayDistance && toOldest < 256) fireAndForget(loadEarlierHistory(), "the earlier history");
}

void ChatScreen::jumpToLatest()
{
    entrance_->clearUnseen();
    refreshJump();
    if (!newerCursor_) veradScrollToLatest(transcript_);
    else fireAndForget(loadLatestHistory(), "the return to the newest messages");
}

} // namespace kavo
