/*
 * Builds the bounded history reads and folds their pages back into the span, recording at each
 * fold whether more history lies beyond either end. The caller runs a query and hands the page to
 * the matching take method. Reading around one message changes no state here: it gathers its
 * result in an Around, which takes effect only through takeAround.
 */
#include "conversation/history_pager.h"

#include "model/chat_message.h"
#include "store/history_select.h"

#include <algorithm>

namespace kavo {

namespace {

// A page shorter than 80 ran out before its limit, so there is no cursor. A page of exactly 80
// gives one even when nothing follows; the next read then returns 0 messages and clears it. The
// span must be ordered oldest first.
std::optional<store::ChatHistoryCursor> cursorWhileFull(std::size_t pageLength, const store::MessageList& span)
{
    if (int(pageLength) < HistoryPager::pageSize || span.empty()) return std::nullopt;
    return store::ChatHistoryCursor::message(*span.back());
}

} // namespace

store::ChatHistoryQuery HistoryPager::windowQuery(const store::MessageList& span) const
{
    store::ChatHistoryQuery query;
    if (span.empty()) {
        query.fromEnd = true;
        query.limit = pageSize;
        return query;
    }
    // Both bounds are inclusive so that the messages at the span's ends are read again too. With
    // no newer cursor there is no upper bound, and messages that arrived since come in with the
    // reload.
    query.after = store::ChatHistoryCursor::message(*span.front());
    query.afterInclusive = true;
    if (newerCursor_) {
        query.before = newerCursor_;
        query.beforeInclusive = true;
    }
    return query;
}

store::ChatHistoryQuery HistoryPager::earlierQuery(const ChatMessage& oldest)
{
    store::ChatHistoryQuery query;
    query.before = store::ChatHistoryCursor::message(oldest);
    // Without this the limit would count from the oldest message, as in oldestQuery, and leave a
    // gap before the span.
    query.fromEnd = true;
    query.limit = pageSize;
    return query;
}

store::ChatHistoryQuery HistoryPager::newerQuery(const ChatMessage& newest)
{
    store::ChatHistoryQuery query;
    query.after = store::ChatHistoryCursor::message(newest);
    query.limit = pageSize;
    return query;
}

store::ChatHistoryQuery HistoryPager::oldestQuery()
{
    store::ChatHistoryQuery query;
    query.limit = pageSize;
    return query;
}

store::MessageWindow HistoryPager::takeEarlier(const store::MessageList& page, const store::MessageList& span)
{
    // Tests the page, not the merged result, which also counts the span.
    hasEarlier_ = int(page.size()) >= pageSize;
    return store::mergeChatHistory(page, span);
}

store::MessageWindow HistoryPager::takeNewer(const store::MessageList& span, const store::MessageList& page)
{
    store::MessageWindow merged = store::mergeChatHistory(span, page);
    newerCursor_ = cursorWhileFull(page.size(), *merged);
    return merged;
}

void HistoryPager::takeOldest(const store::MessageList& page)
{
    hasEarlier_ = false;
    newerCursor_ = cursorWhileFull(page.size(), page);
}

void HistoryPager::takeAround(const Around& around)
{
    hasEarlier_ = around.hasEarlier;
    newerCursor_ = around.newerCursor;
}

// The arguments are taken by value because they are used after suspensions, when the caller's own
// may be gone.
QCoro::Task<HistoryPager::Around> HistoryPager::readAround(Read read, QString conversationId, QString messageId,
                                                           std::function<bool()> current)
{
    Around around;
    store::ChatHistoryQuery byId;
    byId.ids = QStringList{messageId};
    QCoro::Task<store::MessageWindow> finding = read(std::move(byId));
    const store::MessageWindow found = co_await std::move(finding);
    if (!current()) co_return around;
    store::MessageRecord target;
    if (found)
        for (const store::MessageRecord& message : *found)
            if (message->id == messageId && message->peerId == conversationId && !message->isRecalled()) target = message;
    if (!target) {
        around.found = Around::Found::missing;
        co_return around;
    }
    store::ChatHistoryQuery before;
    // Inclusive, so the target closes this page, while newerQuery starts just after it: at most 80
    // + 80 messages.
    before.before = store::ChatHistoryCursor::message(*target);
    before.beforeInclusive = true;
    before.fromEnd = true;
    before.limit = pageSize;
    QCoro::Task<store::MessageWindow> readingOlder = read(std::move(before));
    const store::MessageWindow older = co_await std::move(readingOlder);
    if (!current()) co_return around;
    QCoro::Task<store::MessageWindow> readingNewer = read(newerQuery(*target));
    const store::MessageWindow newer = co_await std::move(readingNewer);
    if (!current()) co_return around;
    const store::MessageList none;
    around.window = store::mergeChatHistory(older ? *older : none, newer ? *newer : none);
    // The target may have gone between the separate reads, so the merged window is checked for it.
    const bool held = std::any_of(around.window->begin(), around.window->end(),
                                  [&](const store::MessageRecord& message) { return message->id == messageId; });
    if (!held) {
        around.found = Around::Found::outside;
        co_return around;
    }
    around.found = Around::Found::held;
    around.hasEarlier = older && int(older->size()) >= pageSize;
    around.newerCursor = cursorWhileFull(newer ? newer->size() : 0, *around.window);
    co_return around;
}

} // namespace kavo
