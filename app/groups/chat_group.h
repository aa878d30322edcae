// One group as the server describes it: title, owner, the user's standing, the membership revision and
// the member objects as sent; the same JSON is kept in the group cache.
#pragma once

#include "base/json_fwd.h"
#include "model/group_message_data.h"
#include "model/json_values.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

class ChatMessage;

// The conversation id of a group: "group:" and its id.
[[nodiscard]] QString groupPeerId(const QString& groupId);

struct ChatGroup final {
    QString id;
    QString title;
    QString ownerId;
    QString status; // "invited", "active" or "archived"
    std::int64_t revision = 0;
    // Each member object exactly as it came, never changed.
    QList<FrozenJson> members;
    // Present only when the server sent a text.
    std::optional<QString> orderId;

    [[nodiscard]] QString peerId() const { return groupPeerId(id); }
    // Server-made order-support groups: no invite, remove, rename, leave or close.
    [[nodiscard]] bool membershipLocked() const;
    [[nodiscard]] bool retiredOrderSupport() const;
    [[nodiscard]] bool archived() const { return status == QLatin1String("archived"); }
    [[nodiscard]] bool active() const { return status == QLatin1String("active"); }
    [[nodiscard]] bool invited() const { return status == QLatin1String("invited"); }

    // FormatError for a missing or mistyped member; "revision" must be an integer within 64 bits.
    [[nodiscard]] static ChatGroup fromJson(const Json& json);
    // "id", "title", "owner_id", "revision", "status", "members", then "order_id" when present.
    [[nodiscard]] Json toJson() const;
};

// Reads of a member object; a missing or mistyped value reads as empty.
[[nodiscard]] QString memberId(const Json& member);
[[nodiscard]] QString memberStatus(const Json& member);
[[nodiscard]] QString memberPublicKey(const Json& member);
[[nodiscard]] bool memberReachable(const Json& member);
// "group_media_generation" present and equal to "session_generation".
[[nodiscard]] bool memberSupportsGroupMedia(const Json& member);

// The pin key of a member: the group id, ":" and the member id.
[[nodiscard]] QString groupPinKey(const QString& groupId, const QString& memberId);

// Every element parsed; one malformed group fails the whole list.
[[nodiscard]] QList<ChatGroup> parseGroupList(const Json& list);
// The groups whose status is "active" or "invited", in order.
[[nodiscard]] QList<ChatGroup> reconcileGroupHistory(const QList<ChatGroup>& groups);
// False for a retired order-support group without unread messages.
[[nodiscard]] bool groupListed(const ChatGroup& group, int unreadCount);
// Whether the forward page may offer the group.
[[nodiscard]] bool groupOfferedAsTarget(const ChatGroup& group);
// The list as JSON, in order.
[[nodiscard]] Json groupListJson(const QList<ChatGroup>& groups);

} // namespace kavo
