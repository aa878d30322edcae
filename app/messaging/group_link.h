// The groups' ports as the messaging engine holds them from its start: the outbox's group sends, the
// inbox's group checks and the badge's invitation hooks, forwarded to the groups once they join. Before
// that (or without groups) no group list is loaded and group sends wait.
#pragma once

#include "messaging/inbox_ports.h"
#include "messaging/messaging_ports.h"

#include <functional>
#include <memory>

namespace kavo {

class GroupLink final : public GroupSendPort, public InboxGroupsPort {
public:
    struct Invitations {
        std::function<int()> count;
        std::function<QString()> label;
    };

    void join(std::weak_ptr<GroupSendPort> sends, std::weak_ptr<InboxGroupsPort> inbox, Invitations invitations);

    [[nodiscard]] int groupInvitationCount() const;
    [[nodiscard]] QString groupInvitationLabel() const;

    [[nodiscard]] bool groupsLoaded() const override;
    [[nodiscard]] std::optional<OutboxGroup> activeGroup(const QString& groupId) const override;
    QCoro::Task<ChatMessage> sendGroupText(OutboxGroup group, std::shared_ptr<TextSendOperation> text) override;
    QCoro::Task<ChatMessage> sendGroupMedia(OutboxGroup group, std::shared_ptr<MediaSendOperation> media) override;

    [[nodiscard]] bool destructiveActionRunning() const override;
    void refreshGroups() override;
    [[nodiscard]] bool invitationAnswerAwaited() const override;
    QCoro::Task<std::optional<QString>> memberSenderKey(QString groupId, QString senderId, QString presentedKey,
                                                        std::function<bool()> stillCurrent,
                                                        std::shared_ptr<GroupListRefreshOnce> pass) override;

private:
    std::weak_ptr<GroupSendPort> sends_;
    std::weak_ptr<InboxGroupsPort> inbox_;
    Invitations invitations_;
};

} // namespace kavo
