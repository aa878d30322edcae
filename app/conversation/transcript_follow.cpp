/*
 * Derives the away flag from each scroll, reports it, and asks for earlier history near the oldest
 * end.
 */
#include "conversation/transcript_follow.h"

#include "conversation/chat_transcript_view.h"
#include "conversation/verad_entrance_tracker.h"

namespace kavo {

TranscriptFollow::TranscriptFollow(VeradEntranceTracker& entrance, std::function<void()> changed, std::function<void()> earlier)
    : entrance_(entrance), changed_(std::move(changed)), earlier_(std::move(earlier))
{
}

void TranscriptFollow::scrolled(const ChatTranscriptView& view, double offset, bool mayPageEarlier)
{
    if (!view.hasScrollPosition()) return;
    const bool away = offset - view.minExtent() > awayDistance;
    if (!away) entrance_.clearUnseen();
    // Within the away distance every scroll reports, even with the flag unchanged, since the
    // unseen count was just cleared.
    if (away != away_ || !away) {
        away_ = away;
        changed_();
    }
    if (mayPageEarlier && offset > awayDistance && view.maxExtent() - offset < earlierDistance) earlier_();
}

} // namespace kavo
