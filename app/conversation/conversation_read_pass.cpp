// The conversation page's attention, the rows the user saw and the read pass over the displayed window.
#include "conversation/conversation_read_pass.h"

#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_thread.h"
#include "session/app_state.h"
#include "verad/verad_frame_wait.h"
#include "verad/verad_frames.h"

#include <QPointer>
#include <QWidget>

namespace kavo {

ConversationReadPass::ConversationReadPass(AppState& state, std::shared_ptr<const ChatScreenServices> services,
                                           const ConversationThread& thread, ConversationReadPassPage page)
    : state_(state), services_(std::move(services)), thread_(thread), page_(std::move(page))
{
}

ConversationReadPass::~ConversationReadPass()
{
    life_.end();
}

bool ConversationReadPass::canAcknowledgeVisibleMessages() const
{
    return page_.canCompose() && page_.inView();
}

bool ConversationReadPass::shouldStartReadDeleteCountdown() const
{
    return canAcknowledgeVisibleMessages() && attended_;
}

ConversationCapture ConversationReadPass::capture() const
{
    return captureConversation(state_, attentionEpoch_, page_.windowGeneration());
}

bool ConversationReadPass::measureShown()
{
    const Shown now = page_.inView() ? Shown::yes : Shown::no;
    if (now == shown_) return false;
    const Shown before = shown_;
    shown_ = now;
    if (before == Shown::unknown) return false;
    ++attentionEpoch_;
    return before == Shown::no;
}

void ConversationReadPass::lifecycleChanged(AppLifecycleState lifecycle)
{
    if (lifecycle != AppLifecycleState::resumed) ++attentionEpoch_;
    if (lifecycle == AppLifecycleState::hidden || lifecycle == AppLifecycleState::paused
        || lifecycle == AppLifecycleState::detached)
        attended_ = false;
    if (lifecycle == AppLifecycleState::resumed && canAcknowledgeVisibleMessages()) attended_ = true;
}

ConversationReadPass::Key ConversationReadPass::key() const
{
    Key key;
    key.window = page_.displayed();
    key.countdown = shouldStartReadDeleteCountdown();
    key.capture = capture();
    key.localChange = page_.localChange();
    key.historyVersion = services_->historyVersion ? services_->historyVersion() : 0;
    key.hintsVersion = services_->hintsVersion ? services_->hintsVersion() : 0;
    key.readOnceSeconds = state_.onboarding().readOnceSeconds;
    key.seen = seenIds_;
    return key;
}

bool ConversationReadPass::collectSeenRows()
{
    ChatTranscriptView* transcript = page_.transcript();
    if (!transcript) return false;
    QSet<QString> keys = transcript->takeSeenKeys();
    // The rows inside the viewport now count too: they may have been there before the user came back.
    if (transcript->isVisible()) {
        const double top = transcript->offset() + transcript->viewportExtent();
        for (const ChatTranscriptView::BuiltRow& row : transcript->builtRows())
            if (row.layoutOffset < top && row.layoutOffset + row.height > transcript->offset())
                keys.insert(transcript->keys().value(row.index));
    }
    if (!shouldStartReadDeleteCountdown()) return false;
    const qsizetype before = seenIds_.size();
    for (const store::MessageRecord& message : page_.visible())
        if (keys.contains(thread_.rowIdOf(*message))) seenIds_.insert(message->id);
    return seenIds_.size() != before;
}

QCoro::Task<void> ConversationReadPass::run(bool changed, bool firstLoad, std::function<bool()> isCurrent)
{
    const LifeGuard::Watch alive = life_.watch();
    if (!isCurrent()) co_return;
    if (changed || VeradFrames::pending() > 0) {
        QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(page_.widget));
        co_await std::move(frame);
        if (!alive.alive() || !isCurrent()) co_return;
    }
    collectSeenRows();
    const Key passing = key();
    if (!changed && last_ && *last_ == passing) co_return;
    ++passes_;
    const bool countdown = passing.countdown;
    const store::MessageWindow displayed = page_.displayed();
    // Countdowns start only for rows the user had on screen; the rest of the window is acknowledged.
    store::MessageList start;
    store::MessageList acknowledge;
    for (const store::MessageRecord& message : *displayed) {
        const bool readOnceCall = message->kind == MessageKind::call && message->burnAfterRead && !message->isRecalled();
        if (countdown ? seenIds_.contains(message->id) : readOnceCall) start.push_back(message);
        else acknowledge.push_back(message);
    }
    if (!countdown) acknowledge = *displayed;
    if (!start.empty() && services_->startReadDeleteCountdowns) {
        QCoro::Task<void> starting = services_->startReadDeleteCountdowns(start, isCurrent);
        co_await std::move(starting);
        if (!alive.alive() || !isCurrent()) co_return;
    }
    if (!acknowledge.empty() && services_->acknowledgeDisplayedMessages) {
        QCoro::Task<void> acknowledging = services_->acknowledgeDisplayedMessages(acknowledge, isCurrent);
        co_await std::move(acknowledging);
        if (!alive.alive() || !isCurrent()) co_return;
    }
    if (firstLoad && services_->reconcileReadMessageNotifications) {
        QCoro::Task<void> reconciling = services_->reconcileReadMessageNotifications(*page_.displayed());
        co_await std::move(reconciling);
        if (!alive.alive() || !isCurrent()) co_return;
    }
    if (!start.empty()) page_.countdownsStarted();
    last_ = passing;
}

} // namespace kavo
