// The group page's rows: the window merged with the group's queued sends in conversation order, the reply
// and index lookups, the row cache with the fingerprint of the state that decides whether anything shown
// changed, and the names of senders and reply authors.
#include "groups/screens/group_pages.h"

#include "appearance/verad_chat_text.h"
#include "conversation/conversation_outbox_rows.h"
#include "base/json.h"
#include "conversation/message_reply.h"
#include "groups/groups.h"
#include "groups/screens/group_members_page.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "texts/local_text.h"

#include <algorithm>

namespace kavo {
namespace {

// Supplies the rows the transcript shows and the means to tell whether they must be drawn again.
// rowCache() merges window and queued sends and derives the lookups from them, and rebuilds when
// one of its inputs has changed; rows() and rowIndexOf() read through it. stateView() flattens the
// surrounding app state into strings, which changed() compares with those of the last rebuild.
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The entries have a fixed order and are compared as a whole. Anything from the app state that a
// row, header or bar shows has to be represented here, or a change to it alone will not cause a
// redraw.
std::vector<QString> GroupChatPage::stateView() const
{
    const AppState& state = context_.state;
    std::vector<QString> view;
    view.push_back(flag(ownsConversation()));
    view.push_back(state.session().user ? state.session().user->id : QString());
    view.push_back(state.session().token.value_or(QString()));
    view.push_back(flag(!state.locked()));
    view.push_back(flag(state.lock().foreground));
    view.push_back(flag(state.lock().appLockEnabled));
    view.push_back(flag(unavailable()));
    view.push_back(dumpJson(thread_->group().toJson()));
    view.push_back(QString::number(int(state.config().language())));
    view.push_back(flag(state.appearance().accountNamesVisible));
    view.push_back(flag(LinkedDeviceClaims::of(state.session().token).has_value()));
    // The separator keeps the pairs apart: without it id "ab" with name "c" would read the same as
    // id "a" with name "bc".
    for (const Contact& contact : state.contacts().contacts) view.push_back(contact.id + u'\x1f' + contact.username);
    view.push_back(state.appearance().chatFontFamily + u'\x1f' + QString::number(state.appearance().chatFontScale));
    view.push_back(state.appearance().bubbleTheme + u'\x1f' + state.appearance().conversationBubbleThemes.value(conversationId()));
    return view;
}

// Window and reply targets are compared by pointer, which works because their setters put a new
// object in place and do not edit the old one. A returned reference is good until a later call
// finds a changed input and overwrites the cache.
const GroupChatPage::RowCache& GroupChatPage::rowCache() const
{
    const QString userId = context_.state.session().user ? context_.state.session().user->id : QString();
    const std::uint64_t outbox = outboxRows_->version();
    if (rowCache_ && rowCache_->window == window_ && rowCache_->replyTargets == replyTargets_ && rowCache_->userId == userId
        && rowCache_->uiIds == thread_->rowIdCount() && rowCache_->outboxVersion == outbox)
        return *rowCache_;
    RowCache cache;
    cache.window = window_;
    cache.replyTargets = replyTargets_;
    cache.userId = userId;
    cache.uiIds = thread_->rowIdCount();
    cache.outboxVersion = outbox;
    cache.rows = *window_;
    for (const auto& [rowId, row] : outboxRows_->rows()) cache.rows.push_back(row);
    // Stable, so where the order function finds two messages equal, the window's message stays
    // ahead of the queued one.
    std::stable_sort(cache.rows.begin(), cache.rows.end(), [](const store::MessageRecord& a, const store::MessageRecord& b) {
        return compareChatMessageOrder(*a, *b) < 0;
    });
    // A window message wins over a loaded reply target of the same group message.
    for (const auto& [id, message] : *replyTargets_) cache.replies.insert(replyMessageId(*message), message);
    for (const store::MessageRecord& message : *window_) cache.replies.insert(replyMessageId(*message), message);
    const int n = int(cache.rows.size());
    // Indexes count from the newest row as the transcript's keys do: of 3 rows, the last has k = 2
    // and index 0.
    for (int k = 0; k < n; ++k) cache.index.insert(thread_->rowIdOf(*cache.rows[std::size_t(k)]), n - k - 1);
    // The forms of records that left memory go with them.
    for (auto it = forms_.begin(); it != forms_.end();) it = it->second.first.expired() ? forms_.erase(it) : std::next(it);
    rowCache_ = std::move(cache);
    return *rowCache_;
}

const store::MessageList& GroupChatPage::rows() const
{
    return rowCache().rows;
}

// The paging row is not in the index, so its key gives no value, like an unknown one.
std::optional<int> GroupChatPage::rowIndexOf(const QString& key) const
{
    const RowCache& cache = rowCache();
    const auto found = cache.index.constFind(key);
    return found == cache.index.constEnd() ? std::nullopt : std::optional<int>(*found);
}

} // namespace kavo
