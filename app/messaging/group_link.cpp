// The forwarding of the groups' ports.
#include "messaging/group_link.h"

#include "messaging/send_errors.h"

namespace kavo {

// Holds weak pointers to the groups' send and inbox sides plus two invitation callbacks, and
// passes each port call on to whichever side it belongs to. Until join() has run, or once a side
// is gone, queries give neutral answers, a refresh does nothing and sends fail with
// QueuedSendInactive. The engine can therefore hold this object from the start without checking
// whether groups exist.
void GroupLink::join(std::weak_ptr<GroupSendPort> sends, std::weak_ptr<InboxGroupsPort> inbox, Invitations invitations)
{
    sends_ = std::move(sends);
    inbox_ = std::move(inbox);
    invitations_ = std::move(invitations);
}

int GroupLink::groupInvitationCount() const
{
    // Calling an empty std::function throws, so a missing callback counts as zero invitations.
    return invitations_.count ? invitations_.count() : 0;
}

QString GroupLink::groupInvitationLabel() const
{
    return invitations_.label ? invitations_.label() : QString();
}

bool GroupLink::groupsLoaded() const
{
    const auto live = sends_.lock();
    // False covers both a missing group side and a list that has not loaded yet; callers cannot
    // tell the two apart.
    return live && live->groupsLoaded();
}

std::optional<OutboxGroup> GroupLink::activeGroup(const QString& groupId) const
{
    const auto live = sends_.lock();
    return live ? live->activeGroup(groupId) : std::nullopt;
}

QCoro::Task<ChatMessage> GroupLink::sendGroupText(OutboxGroup group, std::shared_ptr<TextSendOperation> text)
{
    const auto live = sends_.lock();
    // Inside a coroutine this exception is stored in the task and reaches the caller when it
    // awaits the result, not at the call itself.
    if (!live) throw QueuedSendInactive();
    auto sending = live->sendGroupText(std::move(group), std::move(text));
    co_return co_await std::move(sending);
}

QCoro::Task<ChatMessage> GroupLink::sendGroupMedia(OutboxGroup group, std::shared_ptr<MediaSendOperation> media)
{
    const auto live = sends_.lock();
    if (!live) throw QueuedSendInactive();
    auto sending = live->sendGroupMedia(std::move(group), std::move(media));
    co_return co_await std::move(sending);
}

bool GroupLink::destructiveActionRunning() const
{
    const auto live = inbox_.lock();
    return live && live->destructiveActionRunning();
}

bool GroupLink::invitationAnswerAwaited() const
{
    const auto live = inbox_.lock();
    return live && live->invitationAnswerAwaited();
}

void GroupLink::refreshGroups()
{
    if (const auto live = inbox_.lock()) live->refreshGroups();
}

QCoro::Task<std::optional<QString>> GroupLink::memberSenderKey(QString groupId, QString senderId, QString presentedKey,
                                                               std::function<bool()> stillCurrent,
                                                               std::shared_ptr<GroupListRefreshOnce> pass)
{
    const auto live = inbox_.lock();
    // Without an inbox side there is no key to offer; stillCurrent and pass are then left unused.
    if (!live) co_return std::nullopt;
    auto asking = live->memberSenderKey(std::move(groupId), std::move(senderId), std::move(presentedKey),
                                        std::move(stillCurrent), std::move(pass));
    co_return co_await std::move(asking);
}

} // namespace kavo
