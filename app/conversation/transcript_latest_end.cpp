// The newest end of a conversation page's transcript: the scroll to it and the jump button.
#include "conversation/transcript_latest_end.h"

#include "conversation/chat_history_window.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/transcript_follow.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_entrance_tracker.h"
#include "messaging/message_hints.h"
#include "session/app_state.h"
#include "verad/verad_frames.h"
#include "verad/verad_motion.h"

#include <QEasingCurve>
#include <QWidget>

#include <chrono>
#include <cmath>

namespace kavo {

TranscriptLatestEnd::TranscriptLatestEnd(AppState& state, VeradEntranceTracker& entrance, const TranscriptFollow& follow,
                                         TranscriptLatestEndPage page)
    : state_(state), entrance_(entrance), follow_(follow), page_(std::move(page))
{
}

TranscriptLatestEnd::~TranscriptLatestEnd()
{
    life_.end();
}

bool TranscriptLatestEnd::isNearLatestMessage() const
{
    // The bound is inclusive, the exact opposite of the follow's test: with a minimum extent of 0,
    // offset 96 is near and 97 is away.
    const ChatTranscriptView* transcript = page_.transcript();
    if (!transcript || !transcript->hasScrollPosition()) return true;
    return transcript->offset() <= transcript->minExtent() + TranscriptFollow::awayDistance;
}

void TranscriptLatestEnd::scrollToLatest(bool jump)
{
    // Merged before the early return, so that a jump asked for while a scroll is pending still
    // turns that scroll into a jump.
    scrollJump_ = scrollJump_ || jump;
    if (scrollScheduled_) return;
    scrollScheduled_ = true;
    // The callback may run after this object is gone, so it checks the life watch before it reads
    // any member.
    VeradFrames::afterNextFrame(page_.widget, [this, alive = life_.watch()] {
        if (!alive.alive()) return;
        const bool jumping = scrollJump_;
        // Both flags are reset before the returns below; otherwise a transcript that is not ready
        // would block every later scroll.
        scrollScheduled_ = false;
        scrollJump_ = false;
        ChatTranscriptView* view = page_.transcript();
        if (!view || !view->hasScrollPosition()) return;
        if (std::abs(view->offset() - view->minExtent()) <= 0.5) return;
        if (!jumping && !VeradMotion::reduceMotion(page_.widget))
            view->animateTo(view->minExtent(), std::chrono::milliseconds(160), QEasingCurve(QEasingCurve::OutCubic));
        else
            view->jumpTo(view->minExtent());
    });
}

void TranscriptLatestEnd::jumpToLatest()
{
    // Cleared before the refresh, which reads the count for the button's label.
    entrance_.clearUnseen();
    refreshJump();
    if (!page_.detached()) veradScrollToLatest(page_.transcript());
    else page_.loadLatest();
}

void TranscriptLatestEnd::refreshJump()
{
    VeradJumpToLatest* jump = page_.jump();
    if (!jump) return;
    // Without rows the button stays hidden even when the window is detached. The label is built
    // only for a count of at least one.
    const bool offered = page_.hasRows() && (follow_.away() || page_.detached());
    const int unseen = entrance_.unseen();
    const MessageHints* hints = state_.features().messageHints;
    jump->setUnseen(unseen, unseen >= 1 && hints ? hints->messageHintLabel(unseen) : QString());
    jump->setShown(offered);
}

} // namespace kavo
