// How the group page moves its history window: 80 older or newer messages paged in, a window opened around
// one message with that message highlighted, the oldest messages, and back to the newest end.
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

// Moves the page's message window to older, newer, surrounding, oldest or latest messages. Each
// move marks itself busy in history_ and, if the page still exists, clears the mark on success and
// failure alike. Moves that read a window themselves note the capture and the generation first and
// apply the result only if both still match. Advancing the generation thus makes reads that are
// still waiting drop their results. Most moves end by requesting a regular load.
QCoro::Task<void> GroupChatPage::loadEarlierHistory()
{
    // The query starts at the oldest message held, so front() needs a window that is not empty.
    if (!active() || !thread_->joined() || !history_.hasEarlier() || window_->empty() || loadInFlight()) co_return;
    const QPointer<GroupChatPage> self(this);
    const Capture captured = capture();
    const std::uint64_t generation = history_.generation();
    history_.setBusy(HistoryPager::Move::earlier, true);
    transcript_->refreshRows();
    try {
        QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(HistoryPager::earlierQuery(*window_->front()), {});
        const store::MessageWindow page = co_await std::move(reading);
        // The page pointer is tested first because the other conditions read through it. A page
        // read for an outdated window must not be joined to the present one.
        if (self && self->current(captured) && self->thread_->joined() && self->history_.generation() == generation) {
            // The arguments stand in time order, the older page before the window;
            // loadNewerHistory() passes them the other way round.
            setWindow(history_.takeEarlier(*page, *window_));
            hideExpiredMessages(context_.clock.now());
            history_.advance();
            loadedStamp_.reset();
            countdownsPending_ = true;
        }
    } catch (const std::exception& failure) {
        // Dropped: the reload below shows what the window holds.
        qWarning("Kavos: an earlier page of the group history failed: %s", failure.what());
    }
    if (!self) co_return;
    // Reached after a success, a dropped result and a caught failure alike, so the busy mark
    // cannot stay behind on a living page.
    history_.setBusy(HistoryPager::Move::earlier, false);
    rebuild();
    transcript_->refreshRows();
    requestLoad();
}

QCoro::Task<void> GroupChatPage::loadNewerHistory()
{
    if (!active() || !thread_->joined() || !history_.newerCursor() || window_->empty() || loadInFlight()) co_return;
    const QPointer<GroupChatPage> self(this);
    const Capture captured = capture();
    const std::uint64_t generation = history_.generation();
    // Taken before the read, because back() names another message once the newer page is joined.
    // With messages 1 to 80 held and 81 to 160 read, back() becomes 160, while the reader's place
    // is still 80.
    const store::MessageRecord newest = window_->back();
    history_.setBusy(HistoryPager::Move::newer, true);
    rebuild();
    try {
        QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(HistoryPager::newerQuery(*newest), {});
        const store::MessageWindow page = co_await std::move(reading);
        if (self && self->current(captured) && self->thread_->joined() && self->history_.generation() == generation) {
            setWindow(history_.takeNewer(*window_, *page));
            hideExpiredMessages(context_.clock.now());
            history_.advance();
            loadedStamp_.reset();
            countdownsPending_ = true;
            // Ends the busy mark before the reveal, which waits on its own. The same call after
            // the try block serves the paths that never get here.
            history_.setBusy(HistoryPager::Move::newer, false);
            rebuild();
            // The message that was the newest stays in view, highlighted, so the reader keeps the place.
            QCoro::Task<void> revealing = revealHistory(newest->id);
            co_await std::move(revealing);
        }
    } catch (const std::exception& failure) {
        qWarning("Kavos: a newer page of the group history failed: %s", failure.what());
    }
    if (!self) co_return;
    history_.setBusy(HistoryPager::Move::newer, false);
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
        // A message outside the window needs a read of its own, which is not started while another
        // move is paging; the request is then dropped silently.
        if (history_.paging()) co_return;
        // Has to come before the generation is noted. If it goes from 4 to 5 here, 5 is noted and
        // waiting reads that noted 4 are dropped; noting it first would make this move drop its
        // own result.
        history_.advance();
        const Capture captured = capture();
        const std::uint64_t generation = history_.generation();
        const auto stillCurrent = [self, captured, generation] {
            // Asks for a group that is not unavailable, where the paging moves ask for a joined
            // thread.
            return self && self->current(captured) && !self->unavailable() && self->history_.generation() == generation;
        };
        history_.setBusy(HistoryPager::Move::around, true);
        rebuild();
        try {
            QCoro::Task<HistoryPager::Around> reading = HistoryPager::readAround(
                [self](store::ChatHistoryQuery query) { return self->thread_->loadWindow(std::move(query), {}); },
                conversationId(), messageId, stillCurrent);
            const HistoryPager::Around around = co_await std::move(reading);
            if (!self) co_return;
            history_.setBusy(HistoryPager::Move::around, false);
            // Only a missing message is reported to the user. Any other result that is not held
            // ends the move quietly, with the old window kept.
            if (around.found == HistoryPager::Around::Found::missing)
                showNotice(context_.state.t().call(QStringLiteral("historyUnavailable")));
            if (around.found != HistoryPager::Around::Found::held) {
                rebuild();
                co_return;
            }
            history_.takeAround(around);
            setWindow(around.window);
            hideExpiredMessages(context_.clock.now());
            loadedStamp_.reset();
            countdownsPending_ = true;
            rebuild();
        } catch (const std::exception& failure) {
            // Dropped with its flag: nothing more happens after a failed reveal.
            qWarning("Kavos: opening the group history around a message failed: %s", failure.what());
            if (self) {
                history_.setBusy(HistoryPager::Move::around, false);
                rebuild();
            }
            co_return;
        }
    }
    // A timer left from an earlier reveal would otherwise clear the new highlight too soon.
    highlightTimer_.stop();
    highlightedId_ = messageId;
    rebuild();
    transcript_->refreshRows();
    // The transcript finds rows by row id, which need not equal the message id. The message id
    // serves as the key if the message is no longer in the window, for instance after
    // hideExpiredMessages().
    const QString key = [&] {
        for (const store::MessageRecord& message : *window_)
            if (message->id == messageId) return thread_->rowIdOf(*message);
        return messageId;
    }();
    QCoro::Task<bool> revealing = revealHistoryMessage(
        key, QPointer<ChatTranscriptView>(transcript_), [self, key]() -> std::optional<int> {
            // The index is looked up anew at each call, since rows can shift while the reveal is
            // waiting.
            return self ? self->rowIndexOf(key) : std::nullopt;
        },
        [self] { return self && self->active() && !self->unavailable(); });
    const bool shown = co_await std::move(revealing);
    if (!self || !active()) co_return;
    if (!shown) showNotice(context_.state.t().call(QStringLiteral("historyLocateFailed")));
    // Started only after the scrolling has ended, so the time spent on the way does not shorten
    // the highlight. It also runs after a failed reveal, so the mark goes away in that case too.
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
    if (composer()) composer()->field()->clearFocus();
    history_.advance();
    const Capture captured = capture();
    const std::uint64_t generation = history_.generation();
    const auto stillCurrent = [self, captured, generation] {
        return self && self->current(captured) && self->thread_->joined() && self->history_.generation() == generation;
    };
    history_.setBusy(HistoryPager::Move::around, true);
    rebuild();
    try {
        // Runs before the read, so that the window is read from what the purge leaves.
        if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages) {
            QCoro::Task<void> purging = purge();
            co_await std::move(purging);
        }
        if (stillCurrent()) {
            QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(HistoryPager::oldestQuery(), {});
            const store::MessageWindow first = co_await std::move(reading);
            if (stillCurrent()) {
                setWindow(first);
                // The reply targets belonged to the window just replaced.
                setReplyTargets({});
                hideExpiredMessages(context_.clock.now());
                history_.takeOldest(*first);
                loadedStamp_.reset();
                countdownsPending_ = true;
                rebuild();
                // The new rows need a frame to be laid out before maxExtent() can describe them.
                QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(this));
                co_await std::move(frame);
                if (stillCurrent()) {
                    // The transcript counts from the newest end: 0 is the latest message, as in
                    // loadLatestHistory(), and the greatest extent is the oldest.
                    transcript_->jumpTo(transcript_->maxExtent());
                    if (const auto& countdowns = services_.chat->startReadDeleteCountdowns) {
                        QCoro::Task<void> starting = countdowns(*window_, stillCurrent);
                        co_await std::move(starting);
                    }
                    // Stays true if the page moved on while the countdowns were being started.
                    if (stillCurrent()) countdownsPending_ = false;
                }
            }
        }
    } catch (const std::exception& failure) {
        // An error of a move that has been overtaken is not shown.
        if (stillCurrent()) showNotice(context_.state.t().error(failure));
    }
    if (!self) co_return;
    history_.setBusy(HistoryPager::Move::around, false);
    rebuild();
    if (active()) requestLoad();
}

QCoro::Task<void> GroupChatPage::loadLatestHistory()
{
    if (!active() || history_.busy(HistoryPager::Move::latest) || loadInFlight()) co_return;
    const QPointer<GroupChatPage> self(this);
    history_.setBusy(HistoryPager::Move::latest, true);
    // Drops the reads still waiting for the old window before that window is emptied; load() then
    // fills it from the newest end.
    history_.advance();
    history_.attach();
    setWindow({});
    loadedStamp_.reset();
    countdownsPending_ = true;
    rebuild();
    // Keeps the failure so that the busy mark is cleared before the exception goes on to the
    // caller. The other moves log or show their failures instead.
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
    // If the page is gone, the kept failure goes with it and the caller sees a normal end.
    if (!self) co_return;
    history_.setBusy(HistoryPager::Move::latest, false);
    rebuild();
    if (failure) std::rethrow_exception(failure);
}

} // namespace kavo
