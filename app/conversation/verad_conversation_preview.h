// What one row of the conversation list says: the one-line preview of the last stored message (by kind,
// with a group sender's name), the pending line of the send that stands for the conversation in the
// outbox, and the values that pick between them (unread count, latest time, the time label).
#pragma once

#include "base/timestamp.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

class AppState;
struct HomeGroup;

namespace store {
struct ConversationPreview;
struct ContactMessageHint;
} // namespace store

struct VeradConversationPreview {
    bool readOnce = false;
    QString text;
    friend bool operator==(const VeradConversationPreview&, const VeradConversationPreview&) = default;
};

struct VeradConversationPending {
    Timestamp createdAt;
    bool failed = false;
    QString status; // "Not sent" or "Sending…"
    QString text;   // what is being sent, on one line; may be empty
    friend bool operator==(const VeradConversationPending&, const VeradConversationPending&) = default;
};

// The preview of the conversation's last stored message, or of its unread hints when there is none; none
// when there is nothing to show. group is set for a group conversation.
[[nodiscard]] std::optional<VeradConversationPreview> veradConversationPreview(const AppState& state,
                                                                               const store::ConversationPreview* preview,
                                                                               const store::ContactMessageHint* hint,
                                                                               const HomeGroup* group);
// The outbox entry shown for the conversation as a pending line, or none.
[[nodiscard]] std::optional<VeradConversationPending> veradConversationPending(const AppState& state, const QString& peer);

// Everything a row shows besides its title and avatar.
struct VeradConversationRowValues {
    int unread = 0;
    std::optional<Timestamp> latest;
    // The outbox entry shown for the conversation (its status glyph shows either way) and whether its line
    // replaces the preview: it is not older than the latest message.
    std::optional<VeradConversationPending> pending;
    bool pendingShown = false;
    std::optional<VeradConversationPreview> preview;
    QString timeLabel; // empty without a time
};

// From the hint and the preview given (either may be none)...
[[nodiscard]] VeradConversationRowValues veradConversationRowValues(const AppState& state, const QString& peer,
                                                                    const HomeGroup* group,
                                                                    const store::ContactMessageHint* hint,
                                                                    const store::ConversationPreview* preview);
// ...or from the state's message hints.
[[nodiscard]] VeradConversationRowValues veradConversationRowValues(AppState& state, const QString& peer,
                                                                    const HomeGroup* group);

// The accessible label of an unread count: the hints' "{count} new encrypted message(s)".
[[nodiscard]] QString veradUnreadLabel(const AppState& state, int count);

} // namespace kavo
