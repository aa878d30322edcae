// Which newly arrived rows of a conversation page play their entrance, and how many incoming messages
// arrived unseen while the page was away from the newest end. A newly loaded window never animates.
#pragma once

#include "store/message_window.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>

namespace kavo {

class VeradEntranceTracker final {
public:
    using KeyOf = std::function<QString(const ChatMessage&)>;

    // The page's visible messages in order, whether it follows the newest end, its interface keys, whether
    // its history is loaded, and the history window's generation.
    void sync(const store::MessageList& messages, bool followingLatest, const KeyOf& keyOf, bool enabled,
              std::uint64_t generation);
    // Whether the key was queued for its entrance; it leaves the queue either way.
    bool take(const QString& key);
    void clearUnseen() { unseen_ = 0; }
    void reset();

    [[nodiscard]] int unseen() const { return unseen_; }
    [[nodiscard]] bool isActive() const { return active_; }

private:
    QSet<QString> known_;
    QSet<QString> queue_;
    store::MessageRecord newest_;
    std::uint64_t generation_ = 0;
    bool active_ = false;
    int unseen_ = 0;
};

} // namespace kavo
