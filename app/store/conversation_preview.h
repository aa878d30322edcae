// What the conversation list shows of each conversation: its newest message with the unread flag, and the
// per-conversation unread hints with the latest activity times.
#pragma once

#include "base/timestamp.h"
#include "store/message_window.h"

#include <QString>

#include <map>
#include <memory>

namespace kavo::store {

// The newest not recalled message of a conversation, its unread flag and its sealed body as stored.
struct ConversationPreview {
    MessageRecord message;
    bool unread = false;
    QString sealedBody;

    // Same message id, sealed body, unread flag, status and edit version.
    [[nodiscard]] bool sameAs(const ConversationPreview& other) const;
};

// One conversation's unread state.
struct ContactMessageHint {
    QString conversationId;
    int unreadCount = 0;
    Timestamp latestAt; // the newest unread message
    friend bool operator==(const ContactMessageHint&, const ContactMessageHint&) = default;
};

using ContactMessageHints = std::map<QString, ContactMessageHint>;
using ConversationActivity = std::map<QString, Timestamp>;
using ConversationPreviews = std::map<QString, ConversationPreview>;

// A read-only view of the hints by conversation, with the activity times and previews; it shares the maps
// it was made from instead of copying them.
class ConversationHintSnapshot final {
public:
    ConversationHintSnapshot();
    ConversationHintSnapshot(std::shared_ptr<const ContactMessageHints> hints,
                             std::shared_ptr<const ConversationActivity> activity,
                             std::shared_ptr<const ConversationPreviews> previews);

    [[nodiscard]] const ContactMessageHints& hints() const { return *hints_; }
    [[nodiscard]] const ConversationActivity& activity() const { return *activity_; }
    [[nodiscard]] const ConversationPreviews& previews() const { return *previews_; }
    [[nodiscard]] const ContactMessageHint* find(const QString& conversationId) const;

private:
    std::shared_ptr<const ContactMessageHints> hints_;
    std::shared_ptr<const ConversationActivity> activity_;
    std::shared_ptr<const ConversationPreviews> previews_;
};

} // namespace kavo::store
