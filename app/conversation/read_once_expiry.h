// When the read-once messages a page shows run out: which of them have, and the one timer that wakes the
// page at the earliest deadline (or sooner, at a nudge the page asks for). What the page does then (hide,
// delete, reload) is its own.
#pragma once

#include "base/clock.h"
#include "base/timestamp.h"
#include "store/message_window.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class ConversationThread;

class ReadOnceExpiry final {
public:
    // fired: the earliest time came; the timer is disarmed when it is called.
    ReadOnceExpiry(Clock& clock, const ConversationThread& thread, std::function<void()> fired);

    // The ids of the messages whose deadline the thread gives and that is not after now.
    [[nodiscard]] QSet<QString> expired(const store::MessageList& messages, Timestamp now) const;
    [[nodiscard]] bool anyExpired(const store::MessageList& messages, Timestamp now) const;

    // Arms the timer for the earliest of the nudge and the messages' deadlines (at once when past); a timer
    // pending for that very time stays; with neither the timer stops.
    void schedule(std::optional<Timestamp> nudge, const store::MessageList& messages);
    void stop();
    [[nodiscard]] bool armed() const { return timer_.isActive(); }
    [[nodiscard]] const std::optional<Timestamp>& at() const { return at_; }

    // The window without the given ids: the very window when none of them is in it.
    [[nodiscard]] static store::MessageWindow without(const store::MessageWindow& window, const QSet<QString>& ids);

private:
    Clock& clock_;
    const ConversationThread& thread_;
    std::function<void()> fired_;
    ClockTimer timer_;
    std::optional<Timestamp> at_;
};

} // namespace kavo
