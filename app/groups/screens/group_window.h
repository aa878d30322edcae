// The group conversation's window: the stored history the page shows, the reply targets found outside it,
// the rows merged with the queued sends in conversation order, and the display forms of stored messages.
#pragma once

#include "groups/screens/group_reply_targets.h"
#include "groups/screens/group_thread.h"
#include "store/message_window.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

struct OutboxEntry;

// What the window reads of its page.
struct GroupWindowPage {
    // The queued sends' rows by row id, and the version raised whenever they change.
    std::function<const std::map<QString, store::MessageRecord>&()> outboxRows;
    std::function<std::uint64_t()> outboxVersion;
    // The signed-in user's id, empty when none.
    std::function<QString()> userId;
    // The group message id the composer replies to, if any: its target is looked up with the window's.
    std::function<std::optional<QString>()> composing;
};

class GroupWindow final {
public:
    struct RowCache {
        store::MessageWindow window;
        std::shared_ptr<const GroupReplyTargets> replyTargets;
        QString userId;
        qsizetype uiIds = 0;
        std::uint64_t outboxVersion = 0;
        store::MessageList rows;
        QHash<QString, store::MessageRecord> replies; // group message id to stored message
        QHash<QString, int> index;                    // row key to reversed index
    };

    // What running out took from the window: the stored ids and the row keys of its messages.
    struct Dropped {
        QSet<QString> ids;
        QSet<QString> rowIds;
    };

    GroupWindow(ConversationThread& thread, GroupWindowPage page);

    [[nodiscard]] const store::MessageWindow& window() const { return window_; }
    // The window the history moves replace in place.
    [[nodiscard]] store::MessageWindow* windowSlot() { return &window_; }
    [[nodiscard]] const GroupReplyTargets& replyTargets() const { return *replyTargets_; }
    [[nodiscard]] bool firstWindowLoaded() const { return firstWindowLoaded_; }
    [[nodiscard]] const GroupMessageForms& formsOf(const store::MessageRecord& message) const;

    // The rows of the window and the queued sends in conversation order, with their lookups; built again
    // only when an input changed.
    [[nodiscard]] const RowCache& rowCache() const;
    [[nodiscard]] const store::MessageList& rows() const { return rowCache().rows; }
    [[nodiscard]] std::optional<int> rowIndexOf(const QString& rowId) const;

    void setWindow(store::MessageWindow window);
    void setReplyTargets(GroupReplyTargets targets);

    // The lookup of the reply targets of a loaded window outside it, with what was found last time as the
    // known records; the caller adds the query and the currency test.
    [[nodiscard]] GroupReplyTargetLookup replyLookup(const store::MessageList& loaded) const;
    // A reload's result: own messages sent from the page keep the row key of their queued send, the
    // targets are taken only when they differ, and the first window counts as loaded.
    void apply(store::MessageWindow loaded, GroupReplyTargets targets, const std::vector<std::shared_ptr<OutboxEntry>>& pending);
    // A sent message joins the window unless it was recalled meanwhile.
    void merge(ChatMessage sent);
    // Takes the messages of `hidden` from the window and from the reply targets.
    Dropped drop(const QSet<QString>& hidden);
    // Forgets everything of the account the page started under; false when there was nothing to forget.
    bool reset();

private:
    ConversationThread& thread_;
    GroupWindowPage page_;
    store::MessageWindow window_;
    std::shared_ptr<const GroupReplyTargets> replyTargets_;
    bool firstWindowLoaded_ = false;
    mutable std::map<const ChatMessage*, std::pair<std::weak_ptr<const ChatMessage>, GroupMessageForms>> forms_;
    mutable std::optional<RowCache> rowCache_;
};

} // namespace kavo
