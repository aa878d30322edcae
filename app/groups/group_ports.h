// The groups as the outbox and the inbox reach them: the outbox's group sends and the inbox's group checks
// over the group state, which they do not keep alive.
#pragma once

#include "base/async.h"
#include "groups/groups.h"
#include "messaging/inbox_ports.h"
#include "messaging/messaging_ports.h"
#include "messaging/send_errors.h"

#include <memory>

namespace kavo {

// The groups as the outbox and the inbox reach them.
class GroupPorts final : public GroupSendPort, public InboxGroupsPort {
public:
    // Held weakly, so each method locks the pointer first and has an answer of its own for groups
    // that are gone.
    explicit GroupPorts(std::weak_ptr<GroupState> groups) : groups_(std::move(groups)) {}

    [[nodiscard]] bool groupsLoaded() const override
    {
        const auto live = groups_.lock();
        return live && live->groupsLoaded();
    }
    // Cuts the group down to the three fields the outbox works with. Gone groups and an unknown id
    // both read as nullopt.
    [[nodiscard]] std::optional<OutboxGroup> activeGroup(const QString& groupId) const override
    {
        const auto live = groups_.lock();
        if (!live) return std::nullopt;
        const std::optional<ChatGroup> group = live->activeGroup(groupId);
        if (!group) return std::nullopt;
        return OutboxGroup{group->id, group->status, group->revision};
    }
    // With the groups gone it throws instead of returning, since there is no message to give back.
    QCoro::Task<ChatMessage> sendGroupText(OutboxGroup group, std::shared_ptr<TextSendOperation> text) override
    {
        // This pointer stays in the coroutine's frame and keeps the group state alive until the
        // send has ended.
        const auto live = groups_.lock();
        if (!live) throw QueuedSendInactive();
        auto sending = live->sendGroupText(handedGroup(*live, group), std::move(text));
        co_return co_await std::move(sending);
    }
    QCoro::Task<ChatMessage> sendGroupMedia(OutboxGroup group, std::shared_ptr<MediaSendOperation> media) override
    {
        const auto live = groups_.lock();
        if (!live) throw QueuedSendInactive();
        auto sending = live->sendGroupMedia(handedGroup(*live, group), std::move(media));
        co_return co_await std::move(sending);
    }

    // Gone groups count as having no action running.
    [[nodiscard]] bool destructiveActionRunning() const override
    {
        const auto live = groups_.lock();
        return live && live->destructiveActionRunning();
    }
    [[nodiscard]] bool invitationAnswerAwaited() const override
    {
        const auto live = groups_.lock();
        return live && live->invitationAnswerAwaited();
    }
    // Started without waiting, so a failure does not reach the inbox; with the groups gone nothing
    // happens.
    void refreshGroups() override
    {
        if (const auto live = groups_.lock()) fireAndForget(live->refreshGroups(false), "the groups' refresh");
    }
    QCoro::Task<std::optional<QString>> memberSenderKey(QString groupId, QString senderId, QString presentedKey,
                                                        std::function<bool()> stillCurrent,
                                                        std::shared_ptr<GroupListRefreshOnce> pass) override
    {
        // Gone groups give nullopt, the same as having no key to offer.
        const auto live = groups_.lock();
        if (!live) co_return std::nullopt;
        auto asking = live->memberSenderKey(std::move(groupId), std::move(senderId), std::move(presentedKey),
                                            std::move(stillCurrent), std::move(pass));
        co_return co_await std::move(asking);
    }

private:
    // The group of the list, with the revision the outbox handed in.
    static ChatGroup handedGroup(const GroupState& groups, const OutboxGroup& handed)
    {
        // A group missing from the list keeps only the handed id, status and revision, without
        // members.
        ChatGroup group;
        if (const ChatGroup* listed = groups.slice().find(handed.id)) group = *listed;
        group.id = handed.id;
        group.status = handed.status;
        // Overrides the listed revision on purpose: with 4 handed in and 5 listed, the send starts
        // with 4, and the comparison in sendGroupMediaNow notices the change. Passing on the
        // listed 5 would hide it.
        group.revision = handed.revision;
        return group;
    }

    std::weak_ptr<GroupState> groups_;
};

} // namespace kavo
