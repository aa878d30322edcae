// The newest end of a conversation page's transcript: whether the reader is near it, the one scroll to it
// after the next frame (a short animation, or a jump), the jump button's offer with the count of arrivals
// not yet seen, and its tap, which goes back to the newest end or reads the newest window again while the
// window is detached from it. It asks its page only for what the page owns.
#pragma once

#include "base/life_guard.h"

#include <functional>

class QWidget;

namespace kavo {

class AppState;
class ChatTranscriptView;
class TranscriptFollow;
class VeradEntranceTracker;
class VeradJumpToLatest;

// What the newest end asks of the page it belongs to.
struct TranscriptLatestEndPage {
    // The page: the scroll waits for its next frame and follows its motion setting.
    QWidget* widget = nullptr;
    // The transcript and the jump button once they stand, else none.
    std::function<ChatTranscriptView*()> transcript;
    std::function<VeradJumpToLatest*()> jump;
    std::function<bool()> hasRows;
    // Whether the window stands detached from the newest end (a newer page lies beyond it).
    std::function<bool()> detached;
    // Reads the newest window again.
    std::function<void()> loadLatest;
};

class TranscriptLatestEnd final {
public:
    TranscriptLatestEnd(AppState& state, VeradEntranceTracker& entrance, const TranscriptFollow& follow,
                        TranscriptLatestEndPage page);
    ~TranscriptLatestEnd();
    TranscriptLatestEnd(const TranscriptLatestEnd&) = delete;
    TranscriptLatestEnd& operator=(const TranscriptLatestEnd&) = delete;

    // Within the away distance of the newest end, or not scrolled yet.
    [[nodiscard]] bool isNearLatestMessage() const;
    // Scrolls to the newest end after the next frame, once however often it is asked meanwhile; a jump asked
    // for by any of those asks jumps.
    void scrollToLatest(bool jump = false);
    // The jump button's tap.
    void jumpToLatest();
    // Offers the jump button while the reader is away or the window detached, with the unseen count.
    void refreshJump();

private:
    AppState& state_;
    VeradEntranceTracker& entrance_;
    const TranscriptFollow& follow_;
    TranscriptLatestEndPage page_;
    bool scrollScheduled_ = false;
    bool scrollJump_ = false;
    LifeGuard life_;
};

} // namespace kavo
