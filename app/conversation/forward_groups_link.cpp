// The forward page's groups over the group state.
#include "conversation/forward_groups_link.h"

#include "conversation/forward_messages_page.h"
#include "groups/chat_group.h"
#include "groups/groups.h"
#include "messaging/send_errors.h"
#include "messaging/send_operations.h"

namespace kavo {
namespace {

std::vector<ForwardGroup> offeredGroups(const std::weak_ptr<GroupState>& groups)
{
    std::vector<ForwardGroup> offered;
    const auto live = groups.lock();
    if (!live) return offered;
    for (const ChatGroup& group : live->slice().groups)
        if (group.active() && groupOfferedAsTarget(group)) offered.push_back(ForwardGroup{group.id, group.title});
    return offered;
}

// The group as it stands now, still active; a group left or closed since it was chosen fails the send.
ChatGroup activeOrThrow(GroupState& groups, const QString& groupId)
{
    std::optional<ChatGroup> group = groups.activeGroup(groupId);
    if (!group) throw QueuedSendInactive();
    return *group;
}

// The group's own send of the operation (its text or its media send), in the group's send turn.
template <typename Operation>
using GroupSend = QCoro::Task<ChatMessage> (GroupState::*)(ChatGroup, std::shared_ptr<Operation>);

template <typename Operation>
QCoro::Task<ChatMessage> sendToGroup(std::weak_ptr<GroupState> groups, QString groupId, std::shared_ptr<Operation> operation,
                                     GroupSend<Operation> send)
{
    auto live = groups.lock();
    if (!live) throw QueuedSendInactive();
    auto sending = ((*live).*send)(activeOrThrow(*live, groupId), std::move(operation));
    // The send watches the state's life itself; the link does not keep it.
    live.reset();
    co_return co_await std::move(sending);
}

} // namespace

void linkForwardGroups(ForwardServices& forward, std::weak_ptr<GroupState> groups)
{
    forward.groups = [groups] { return offeredGroups(groups); };
    forward.sendGroupText = [groups](QString groupId, std::shared_ptr<TextSendOperation> operation) {
        return sendToGroup(groups, std::move(groupId), std::move(operation), GroupSend<TextSendOperation>(&GroupState::sendGroupText));
    };
    forward.sendGroupMedia = [groups](QString groupId, std::shared_ptr<MediaSendOperation> operation) {
        return sendToGroup(groups, std::move(groupId), std::move(operation), GroupSend<MediaSendOperation>(&GroupState::sendGroupMedia));
    };
}

} // namespace kavo
