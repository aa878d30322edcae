// How the group page moves its history window: 80 older or newer messages paged in, a window opened around
// one message with that message highlighted, the oldest messages, back to the newest end, and the scroll
// listeners that page earlier history in and tell whether the view is away from the newest end.
#include "groups/screens/group_pages.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/verad_entrance_tracker.h"
#include "session/app_state.h"
#include "store/history_select.h"
#include "texts/local_text.h"
#include "verad/verad_frame_wait.h"

namespace kavo {

QCoro::Task<void> GroupChatPage::loadEarlierHistory()
{
    if (!active() || !thread_->joined() || !hasEarlier_ || window_->empty() || loadInFlight()) co_return;
    const QPointer<GroupChatPage> self(this);
    const Capture captured = capture();
    const std::uint64_t generation = windowGeneration_;
    loadingEarlier_ = true;
    transcript_->refreshRows();
    try {
        store::ChatHistoryQuery earlier;
        earlier.before = store::ChatHistoryCursor::message(*window_->front());
        earlier.fromEnd = true;
        earlier.limit = windowSize;
        QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(std::move(earlier), {});
        const store::MessageWindow page = co_await std::move(reading);
        if (self && self->current(captured) && self->thread_->joined() && self->windowGeneration_ == generation) {
            hasEarlier_ = int(page->size()) >= windowSize;
            setWindow(store::mergeChatHistory(*page, *window_));
            hideExpiredMessages(context_.clock.now());
            ++windowGeneration_;
            loadedStamp_.reset();
            countdownsPending_ = true;
        }
    } catch (const std::exception& failure) {
        // Dropped: the reload below shows what the window holds.
        qWarning("Kavos: an earlier page of the group history failed: %s", failure.what());
    }
    if (!self) co_return;
    loadingEarlier_ = false;
    rebuild();
    transcript_->refreshRows();
    requestLoad();
}

QCoro::Task<void> GroupChatPage::loadNewerHistory()
{
    if (!active() || !thread_->joined() || !newerBound_ || window_->empty() || loadInFlight()) co_return;
    const QPointer<GroupChatPage> self(this);
    const Capture captured = capture();
    const std::uint64_t generation = windowGeneration_;
    const store::MessageRecord newest = window_->back();
    loadingNewer_ = true;
    rebuild();
    try {
        store::ChatHistoryQuery newer;
        newer.after = store::ChatHistoryCursor::message(*newest);
        newer.limit = windowSize;
        QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(std::move(newer), {});
        const store::MessageWindow page = co_await std::move(reading);
        if (self && self->current(captured) && self->thread_->joined() && self->windowGeneration_ == generation) {
            setWindow(store::mergeChatHistory(*window_, *page));
            if (int(page->size()) < windowSize) newerBound_.reset();
            else newerBound_ = store::ChatHistoryCursor::message(*window_->back());
            hideExpiredMessages(context_.clock.now());
            ++windowGeneration_;
            loadedStamp_.reset();
            countdownsPending_ = true;
            loadingNewer_ = false;
            rebuild();
            // The message that was the newest stays in view, highlighted, so the reader keeps the place.
            QCoro::Task<void> revealing = revealHistory(newest->id);
            co_await std::move(revealing);
        }
    } catch (const std::exception& failure) {
        qWarning("Kavos: a newer page of the group history failed: %s", failure.what());
    }
    if (!self) co_return;
    loadingNewer_ = false;
    rebuild();
    requestLoad();
}

QCoro::Task<void> GroupChatPage::revealHistory(QString messageId)
{
    if (!active() || unavailable()) co_return;
    const QPointer<GroupChatPage> self(this);
    const auto inWindow = [&] {
        for (const store::MessageRecord& message : *window_)
            if (message->id == messageId) return true;
        return false;
    };
    if (!inWindow()) {
        if (loadingEarlier_ || loadingNewer_ || loadingAround_) co_return;
        ++windowGeneration_;
        const Capture captured = capture();
        const std::uint64_t generation = windowGeneration_;
        const auto stillCurrent = [self, captured, generation] {
            return self && self->current(captured) && !self->unavailable() && self->windowGeneration_ == generation;
        };
        loadingAround_ = true;
        rebuild();
        try {
            store::ChatHistoryQuery byId;
            byId.ids = QStringList{messageId};
            QCoro::Task<store::MessageWindow> finding = thread_->loadWindow(std::move(byId), {});
            const store::MessageWindow found = co_await std::move(finding);
            if (!stillCurrent()) {
                if (self) {
                    loadingAround_ = false;
                    rebuild();
                }
                co_return;
            }
            store::MessageRecord target;
            for (const store::MessageRecord& message : *found)
                if (message->id == messageId && message->peerId == conversationId() && !message->isRecalled()) target = message;
            if (!target) {
                showNotice(context_.state.t().call(QStringLiteral("historyUnavailable")));
                loadingAround_ = false;
                rebuild();
                co_return;
            }
            store::ChatHistoryQuery before;
            before.before = store::ChatHistoryCursor::message(*target);
            before.beforeInclusive = true;
            before.fromEnd = true;
            before.limit = windowSize;
            QCoro::Task<store::MessageWindow> readingBefore = thread_->loadWindow(std::move(before), {});
            const store::MessageWindow older = co_await std::move(readingBefore);
            if (!stillCurrent()) {
                if (self) {
                    loadingAround_ = false;
                    rebuild();
                }
                co_return;
            }
            store::ChatHistoryQuery after;
            after.after = store::ChatHistoryCursor::message(*target);
            after.limit = windowSize;
            QCoro::Task<store::MessageWindow> readingAfter = thread_->loadWindow(std::move(after), {});
            const store::MessageWindow newer = co_await std::move(readingAfter);
            if (!stillCurrent()) {
                if (self) {
                    loadingAround_ = false;
                    rebuild();
                }
                co_return;
            }
            const store::MessageWindow merged = store::mergeChatHistory(*older, *newer);
            bool holds = false;
            for (const store::MessageRecord& message : *merged) holds = holds || message->id == messageId;
            if (!holds) {
                loadingAround_ = false;
                rebuild();
                co_return;
            }
            if (int(newer->size()) < windowSize) newerBound_.reset();
            else newerBound_ = store::ChatHistoryCursor::message(*merged->back());
            hasEarlier_ = int(older->size()) >= windowSize;
            setWindow(merged);
            hideExpiredMessages(context_.clock.now());
            loadedStamp_.reset();
            countdownsPending_ = true;
            loadingAround_ = false;
            rebuild();
        } catch (const std::exception& failure) {
            // Dropped with its flag: nothing more happens after a failed reveal.
            qWarning("Kavos: opening the group history around a message failed: %s", failure.what());
            if (self) {
                loadingAround_ = false;
                rebuild();
            }
            co_return;
        }
    }
    highlightTimer_.stop();
    highlightedId_ = messageId;
    rebuild();
    transcript_->refreshRows();
    const QString key = [&] {
        for (const store::MessageRecord& message : *window_)
            if (message->id == messageId) return thread_->rowIdOf(*message);
        return messageId;
    }();
    QCoro::Task<bool> revealing = revealHistoryMessage(
        key, QPointer<ChatTranscriptView>(transcript_), [self, key]() -> std::optional<int> {
            return self ? self->rowIndexOf(key) : std::nullopt;
        },
        [self] { return self && self->active() && !self->unavailable(); });
    const bool shown = co_await std::move(revealing);
    if (!self || !active()) co_return;
    if (!shown) showNotice(context_.state.t().call(QStringLiteral("historyLocateFailed")));
    highlightTimer_.start(std::chrono::duration_cast<std::chrono::microseconds>(highlightDuration), [this] {
        highlightedId_.reset();
        rebuild();
        transcript_->refreshRows();
    });
    requestLoad();
}

QCoro::Task<void> GroupChatPage::loadFirstHistory()
{
    if (!active() || !thread_->joined() || loadInFlight()) co_return;
    const QPointer<GroupChatPage> self(this);
    if (composer_) composer_->field()->clearFocus();
    ++windowGeneration_;
    const Capture captured = capture();
    const std::uint64_t generation = windowGeneration_;
    const auto stillCurrent = [self, captured, generation] {
        return self && self->current(captured) && self->thread_->joined() && self->windowGeneration_ == generation;
    };
    loadingAround_ = true;
    rebuild();
    try {
        if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages) {
            QCoro::Task<void> purging = purge();
            co_await std::move(purging);
        }
        if (stillCurrent()) {
            store::ChatHistoryQuery oldest;
            oldest.limit = windowSize;
            QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(std::move(oldest), {});
            const store::MessageWindow first = co_await std::move(reading);
            if (stillCurrent()) {
                setWindow(first);
                setReplyTargets({});
                hideExpiredMessages(context_.clock.now());
                hasEarlier_ = false;
                if (int(first->size()) < windowSize) newerBound_.reset();
                else newerBound_ = store::ChatHistoryCursor::message(*first->back());
                loadedStamp_.reset();
                countdownsPending_ = true;
                rebuild();
                QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(this));
                co_await std::move(frame);
                if (stillCurrent()) {
                    transcript_->jumpTo(transcript_->maxExtent());
                    if (const auto& countdowns = services_.chat->startReadDeleteCountdowns) {
                        QCoro::Task<void> starting = countdowns(*window_, stillCurrent);
                        co_await std::move(starting);
                    }
                    if (stillCurrent()) countdownsPending_ = false;
                }
            }
        }
    } catch (const std::exception& failure) {
        if (stillCurrent()) showNotice(context_.state.t().error(failure));
    }
    if (!self) co_return;
    loadingAround_ = false;
    rebuild();
    if (active()) requestLoad();
}

QCoro::Task<void> GroupChatPage::jumpToLatest()
{
    entrance_->clearUnseen();
    refreshJump();
    if (!newerBound_) {
        veradScrollToLatest(transcript_);
        co_return;
    }
    QCoro::Task<void> latest = loadLatestHistory();
    co_await std::move(latest);
}

QCoro::Task<void> GroupChatPage::loadLatestHistory()
{
    if (!active() || loadingLatest_ || loadInFlight()) co_return;
    const QPointer<GroupChatPage> self(this);
    loadingLatest_ = true;
    ++windowGeneration_;
    newerBound_.reset();
    setWindow({});
    loadedStamp_.reset();
    countdownsPending_ = true;
    rebuild();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> loading = load();
        co_await std::move(loading);
        if (self && active() && transcript_->hasScrollPosition()) {
            veradScrollToLatest(transcript_);
            transcript_->jumpTo(0);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    loadingLatest_ = false;
    rebuild();
    if (failure) std::rethrow_exception(failure);
}

void GroupChatPage::historyScrolled(double offset)
{
    if (loadingLatest_ || !transcript_->hasScrollPosition()) return;
    if (offset > awayDistance && transcript_->maxExtent() - offset < earlierDistance)
        fireAndForget(loadEarlierHistory(), "the earlier group history");
}

void GroupChatPage::handleAwayScroll(double offset)
{
    if (!transcript_->hasScrollPosition()) return;
    const bool away = offset - transcript_->minExtent() > awayDistance;
    if (!away) entrance_->clearUnseen();
    if (away != awayFromLatest_) {
        awayFromLatest_ = away;
        refreshJump();
    } else if (!away) {
        refreshJump();
    }
}

} // namespace kavo
