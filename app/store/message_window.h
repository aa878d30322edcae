// How loaded history is handed out: shared immutable records and windows, compared by identity.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kavo {
class ChatMessage;
}

namespace kavo::store {

using MessageRecord = std::shared_ptr<const ChatMessage>;
using MessageList = std::vector<MessageRecord>;
using MessageWindow = std::shared_ptr<const MessageList>;

// A conversation's history stamp: equal stamps mean nothing of its stored history changed in between.
struct HistoryStamp {
    std::uint64_t generation = 0;
    std::uint64_t version = 0;
    friend bool operator==(const HistoryStamp&, const HistoryStamp&) = default;
};

} // namespace kavo::store
