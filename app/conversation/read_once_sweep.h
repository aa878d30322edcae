// The read-once messages a conversation page has stopped showing: those run out are hidden at once and stay
// hidden until they are deleted from this device; the page is woken at the next deadline, or a second later
// while hidden ones wait for their deletion, and one deletion runs at a time (a failed one is tried again).
// It works for any thread and asks its page only for what the page owns.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "conversation/read_once_expiry.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace kavo {

class ConversationThread;

// What the sweep asks of the page it belongs to.
struct ReadOnceSweepPage {
    // Whether the page may acknowledge what it shows now: only then do messages run out on it.
    std::function<bool()> active;
    // The messages the page shows, whose deadlines wake it.
    std::function<const store::MessageList&()> visible;
    // A deadline came: the page rebuilds what it shows, which hides what ran out.
    std::function<void()> rebuild;
    // A deletion starts: the page drops these messages from its displayed window.
    std::function<void(const QSet<QString>&)> dropping;
    // Deletes the messages from this device.
    std::function<QCoro::Task<void>(QStringList)> deleteLocal;
    // The deletion succeeded: the page reads its window again.
    std::function<void()> deleted;
    // May be empty: whether the page still waits to start the countdowns of what it shows, which wakes it a
    // second later meanwhile.
    std::function<bool()> settling;
};

class ReadOnceSweep final {
public:
    // What a page hides now: the ids, and whether any of them was not hidden before.
    struct Hidden {
        QSet<QString> ids;
        bool fresh = false;
    };

    ReadOnceSweep(Clock& clock, const ConversationThread& thread, ReadOnceSweepPage page);
    ~ReadOnceSweep();
    ReadOnceSweep(const ReadOnceSweep&) = delete;
    ReadOnceSweep& operator=(const ReadOnceSweep&) = delete;

    // Whether the window or the referenced messages hold one that is hidden or has run out by now.
    [[nodiscard]] bool hasExpiredReadMessages(const store::MessageList& window,
                                              const std::map<QString, store::MessageRecord>& references,
                                              Timestamp now) const;
    // Takes the run-out messages of the window and the references as hidden, with those hidden before.
    Hidden hideExpiredReadMessages(const store::MessageList& window,
                                   const std::map<QString, store::MessageRecord>& references, Timestamp now);
    // Arms the timer for what the page shows while it is active, else stops it.
    void ensureReadDeleteTicker();
    void stop();

    [[nodiscard]] const QSet<QString>& hidden() const { return hidden_; }
    [[nodiscard]] bool deleting() const { return deleting_; }
    [[nodiscard]] const ReadOnceExpiry& expiry() const { return expiry_; }

private:
    void readDeleteTick();
    QCoro::Task<void> deleteExpiredReadMessages(QStringList ids);

    Clock& clock_;
    ReadOnceSweepPage page_;
    ReadOnceExpiry expiry_;
    QSet<QString> hidden_;
    bool deleting_ = false;
    LifeGuard life_;
};

} // namespace kavo
