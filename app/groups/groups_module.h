// The groups module: the group state of the signed-in user over the kernel, joined to the messaging
// engine's group ports (the outbox's sends, the inbox's checks, the badge's invitations). It refreshes the
// list when the session starts and the program comes to the front, forgets the pins when the app locks
// and the list when the session ends.
#pragma once

#include "session/app_module.h"

#include <QObject>

#include <memory>

namespace kavo {

class ChatOutbox;
class ContactMediaSend;
class GroupLink;
class GroupPorts;
class GroupState;
class InboxSync;
class MessageHints;
class MessagingModule;
class NotificationsChannel;
class SendGate;
class UnreadBadgeService;
struct AppKernel;

struct GroupsNeighbours {
    // The messaging engine's ports the groups join; must outlive the module.
    GroupLink* link = nullptr;
    std::shared_ptr<SendGate> gate;
    std::weak_ptr<ChatOutbox> outbox;
    std::weak_ptr<InboxSync> sync;
    std::weak_ptr<MessageHints> hints;
    std::weak_ptr<UnreadBadgeService> badge;
    std::shared_ptr<NotificationsChannel> notifications;
    ContactMediaSend* media = nullptr;
};

// The messaging module's services as the groups take them.
[[nodiscard]] GroupsNeighbours groupsNeighbours(const MessagingModule& messaging);

class GroupsModule final : public AppModule {
public:
    GroupsModule(const AppKernel& kernel, GroupsNeighbours neighbours);
    ~GroupsModule() override;

    [[nodiscard]] GroupState& groups() const { return *groups_; }
    [[nodiscard]] std::weak_ptr<GroupState> groupsHandle() const { return groups_; }

    void sessionStarted() override;
    void foregroundChanged(bool foreground) override;
    void sessionForgotten() override;
    QCoro::Task<void> settle() override;

private:
    std::shared_ptr<GroupState> groups_;
    std::shared_ptr<GroupPorts> ports_;
    QObject listener_;
};

[[nodiscard]] std::unique_ptr<GroupsModule> installGroupsModule(const AppKernel& kernel, GroupsNeighbours neighbours);

} // namespace kavo
