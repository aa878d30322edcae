// The span of a conversation's history that a page holds, and the reads that move it: the reload's range,
// 80 older or newer messages, the 80 oldest, and a window opened around one message. It keeps whether
// older messages exist before the span, the cursor of the span's newest message while the span does not
// reach the conversation's newest message, the generation that makes a read for an older span stale, and
// which of its moves run. The page keeps the messages themselves and decides what a move shows.
#pragma once

#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

class HistoryPager final {
public:
    // A window holds this many messages; a page this long may have more history beyond it.
    static constexpr int pageSize = 80;

    // The moves that run apart from the reload, each flagged while it runs.
    enum class Move { earlier, newer, around, latest };

    // Reads a window of the conversation; none once the page may no longer read (the account changed).
    using Read = std::function<QCoro::Task<store::MessageWindow>(store::ChatHistoryQuery)>;

    // What reading around one message found.
    struct Around {
        enum class Found {
            stale,   // the page moved on while it read
            missing, // no message of this conversation with the id, or a recalled one
            outside, // the reads around it did not hold it
            held,
        };
        Found found = Found::stale;
        store::MessageWindow window;
        bool hasEarlier = false;
        std::optional<store::ChatHistoryCursor> newerCursor;
    };

    [[nodiscard]] bool hasEarlier() const { return hasEarlier_; }
    void setHasEarlier(bool earlier) { hasEarlier_ = earlier; }
    // Set while the span does not reach the newest message.
    [[nodiscard]] const std::optional<store::ChatHistoryCursor>& newerCursor() const { return newerCursor_; }
    // The span reaches the newest message again (it is emptied or reloaded from the newest end).
    void attach() { newerCursor_.reset(); }

    // Raised whenever the span is replaced or paged: results asked for an older span are dropped.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    void advance() { ++generation_; }

    [[nodiscard]] bool busy(Move move) const { return busy_[int(move)]; }
    void setBusy(Move move, bool busy) { busy_[int(move)] = busy; }
    // An earlier, a newer or an around read runs.
    [[nodiscard]] bool paging() const { return busy(Move::earlier) || busy(Move::newer) || busy(Move::around); }

    // The reload's range: the newest page of an empty span, else from the span's oldest message (inclusive) to
    // its newer cursor (inclusive) or, at the newest end, without a bound.
    [[nodiscard]] store::ChatHistoryQuery windowQuery(const store::MessageList& span) const;
    // The page before the span's oldest message, read from the newest end; the page after its newest.
    [[nodiscard]] static store::ChatHistoryQuery earlierQuery(const ChatMessage& oldest);
    [[nodiscard]] static store::ChatHistoryQuery newerQuery(const ChatMessage& newest);
    [[nodiscard]] static store::ChatHistoryQuery oldestQuery();

    // What the span becomes after a page: older history remains when the earlier page was full; the span is
    // detached at its new newest message while a newer (or the oldest) page was full. Each answers the merged span.
    store::MessageWindow takeEarlier(const store::MessageList& page, const store::MessageList& span);
    store::MessageWindow takeNewer(const store::MessageList& span, const store::MessageList& page);
    void takeOldest(const store::MessageList& page);
    void takeAround(const Around& around);

    // The message by id, then up to 80 messages ending with it and 80 after it, merged; the current test is
    // asked after every read and reading stops once it fails.
    [[nodiscard]] static QCoro::Task<Around> readAround(Read read, QString conversationId, QString messageId,
                                                       std::function<bool()> current);

private:
    bool hasEarlier_ = true;
    std::optional<store::ChatHistoryCursor> newerCursor_;
    std::uint64_t generation_ = 0;
    bool busy_[4] = {false, false, false, false};
};

} // namespace kavo
