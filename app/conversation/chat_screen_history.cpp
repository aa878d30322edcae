// The conversation page's scrolling that follows the newest message and the jump back to it.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_history_window.h"
#include "conversation/direct_history_moves.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_entrance_tracker.h"
#include "verad/verad_frames.h"
#include "verad/verad_motion.h"

#include <QEasingCurve>

#include <cmath>

namespace kavo {

// Offsets are measured from minExtent, the newest end, and grow towards older messages. A
// transcript that is not built yet or has no scroll position counts as near, so callers treat it
// as standing at the newest message.
bool ChatScreen::isNearLatestMessage() const
{
    if (!transcript_ || !transcript_->hasScrollPosition()) return true;
    return transcript_->offset() <= transcript_->minExtent() + awayDistance;
}

void ChatScreen::scrollToLatest(bool jump)
{
    // Requests made before the next frame share one callback, and one jump among them turns the
    // whole batch into a jump.
    scrollJump_ = scrollJump_ || jump;
    if (scrollScheduled_) return;
    scrollScheduled_ = true;
    const QPointer<ChatScreen> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        const bool jumping = self->scrollJump_;
        // Both flags are reset before the early returns below; otherwise a frame without a scroll
        // position would block later requests.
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
    // With a newer cursor the window ends before the newest message, so scrolling alone could not
    // reach it and the latest history is loaded instead.
    if (!history_.newerCursor()) veradScrollToLatest(transcript_);
    else fireAndForget(moves_->loadLatestHistory(), "the return to the newest messages");
}

} // namespace kavo
