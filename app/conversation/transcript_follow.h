// Where the reader stands in a conversation's reversed transcript (offset 0 is the newest end), told by
// each scroll: away from the newest end beyond 96 px, while the jump button is offered and arrivals count
// as unseen; and, in a window scrolled more than 96 px, within 256 px of its oldest end, where earlier
// history pages in without a tap.
#pragma once

#include <functional>

namespace kavo {

class ChatTranscriptView;
class VeradEntranceTracker;

class TranscriptFollow final {
public:
    static constexpr double awayDistance = 96;
    static constexpr double earlierDistance = 256;

    // changed: the away flag changed, or the unseen count was cleared at the newest end; earlier: pages
    // earlier history in.
    TranscriptFollow(VeradEntranceTracker& entrance, std::function<void()> changed, std::function<void()> earlier);

    // One scroll of the view; mayPageEarlier: whether the page may page earlier history in now.
    void scrolled(const ChatTranscriptView& view, double offset, bool mayPageEarlier);
    [[nodiscard]] bool away() const { return away_; }

private:
    VeradEntranceTracker& entrance_;
    std::function<void()> changed_;
    std::function<void()> earlier_;
    bool away_ = false;
};

} // namespace kavo
