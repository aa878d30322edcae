// The group state of the signed-in user that the groups module owns: the list, the member key pins, when
// the list was applied, whose cache is loaded, and the counters of history clears and destructive actions.
#pragma once

#include "base/life_guard.h"
#include "base/timestamp.h"
#include "groups/chat_group.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace kavo {

struct GroupSlice final {
    // Only "active" and "invited" groups, in the server's order.
    QList<ChatGroup> groups;
    // Pin key (group id, ":", member id) to the pinned public key; empty pins a member without a key.
    std::map<QString, QString> keyPins;
    // Members whose presented key differs from the pin: held from sends until the user confirms it.
    std::map<QString, QString> heldKeys;
    // Sent messages that left members out, by message id: the members whose keys wait for confirmation.
    std::map<QString, QStringList> partialSends;
    // Bumped by every leave and close: a refresh that started earlier drops its answer.
    Generation listGeneration;
    std::optional<Timestamp> refreshedAt;
    std::optional<QString> cacheUser;
    // Bumped by every clear, leave and close of a group (missing reads 0).
    std::map<QString, std::uint64_t> historyClears;
    // Clears, leaves and closes in progress; the message synchronisation does nothing meanwhile.
    int historyClearHolds = 0;
    // Invitations the user sent in this session, by (group id, member id): until when their answer is
    // watched for. No event tells the inviter that one was accepted.
    std::map<std::pair<QString, QString>, Timestamp> sentInvitations;

    [[nodiscard]] std::uint64_t historyClearsOf(const QString& groupId) const
    {
        const auto found = historyClears.find(groupId);
        return found == historyClears.end() ? 0 : found->second;
    }
    [[nodiscard]] const ChatGroup* find(const QString& groupId) const
    {
        for (const ChatGroup& group : groups)
            if (group.id == groupId) return &group;
        return nullptr;
    }
};

} // namespace kavo
