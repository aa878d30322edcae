// The message cache in front of the messages table: recency order, at most 2048 messages and 8 MiB by weight.
#pragma once

#include "store/message_window.h"
#include "store/recent_map.h"

#include <cstdint>

namespace kavo::store {

class MessageCache final {
public:
    static constexpr qsizetype maxMessages = 2048;
    static constexpr std::int64_t maxBytes = 8'388'608;

    // 512, plus 2 per UTF-16 code unit of body and sealed body, plus the manifest's texts and 512 when it has one.
    [[nodiscard]] static std::int64_t messageBytes(const ChatMessage& message);

    [[nodiscard]] MessageRecord find(const QString& id) const;
    // The very record already cached moves to the newest end; anything else replaces the id's entry,
    // evicting the oldest until it fits. A message above the byte limit is not cached.
    void put(const MessageRecord& record);
    void evict(const QString& id);
    void clear();

    [[nodiscard]] qsizetype size() const { return entries_.size(); }
    [[nodiscard]] std::int64_t bytes() const { return bytes_; }

private:
    struct Entry {
        MessageRecord record;
        std::int64_t bytes = 0;
    };
    RecentMap<Entry> entries_;
    std::int64_t bytes_ = 0;
};

} // namespace kavo::store
