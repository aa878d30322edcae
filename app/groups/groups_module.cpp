// The groups module and its ports to the messaging engine.
#include "groups/groups_module.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "groups/group_ports.h"
#include "groups/group_texts.h"
#include "groups/groups.h"
#include "messaging/chat_outbox.h"
#include "messaging/group_link.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_hints.h"
#include "messaging/message_notices_setup.h"
#include "messaging/messaging_module.h"
#include "messaging/messaging_setup.h"
#include "messaging/send_errors.h"
#include "messaging/unread_badge_service.h"
#include "platform/notifications_channel.h"
#include "session/app_kernel.h"
#include "session/app_state.h"

namespace kavo {

// Collects handles only and starts nothing. link and media are plain addresses that keep nothing
// alive, gate and notifications are shared, and outbox, sync, hints and badge land in weak fields
// that can expire later.
GroupsNeighbours groupsNeighbours(const MessagingModule& messaging)
{
    GroupsNeighbours neighbours;
    neighbours.link = &messaging.groupLink();
    neighbours.gate = messaging.messaging().gate;
    neighbours.outbox = messaging.messaging().outbox;
    neighbours.sync = messaging.inbox().sync;
    neighbours.hints = messaging.notices().hints;
    neighbours.badge = messaging.notices().badge;
    neighbours.notifications = messaging.notificationsChannel();
    neighbours.media = &messaging.mediaSend();
    return neighbours;
}

// The order matters: the services are filled first because GroupState takes them by move, the
// ports need the finished GroupState, and the link and the lock listener come last because they
// call into it. groups_ is set here and not replaced afterwards, so the other methods use it
// unchecked.
GroupsModule::GroupsModule(const AppKernel& kernel, GroupsNeighbours neighbours)
{
    GroupServices services;
    services.session = &kernel.session;
    services.secrets = &kernel.secureStore;
    services.crypto = &kernel.crypto;
    services.store = &kernel.store;
    services.gate = neighbours.gate;
    services.media = neighbours.media;
    services.texts = readGroupTexts();
    services.notifications = neighbours.notifications ? neighbours.notifications : missingNotificationsChannel();
    // The closures below hold weak handles, so the group state does not prolong the life of a
    // messaging service. Each one locks its handle per call and does without the service once it
    // is gone.
    const std::weak_ptr<MessageHints> hints = neighbours.hints;
    services.unreadCount = [hints](const QString& conversationId) {
        const auto live = hints.lock();
        if (!live) return 0;
        const auto found = live->hints().find(conversationId);
        // An unknown conversation counts as 0, the same answer as when the hints are gone.
        return found == live->hints().end() ? 0 : found->second.unreadCount;
    };
    services.reloadHints = [hints] {
        if (const auto live = hints.lock()) fireAndForget(live->reloadMessageHints(false), "the hints' reload");
    };
    const std::weak_ptr<UnreadBadgeService> badge = neighbours.badge;
    services.resyncBadge = [badge] {
        if (const auto live = badge.lock()) fireAndForget(live->syncMessageNotificationBadge(), "the badge's resync");
    };
    const std::weak_ptr<ChatOutbox> outbox = neighbours.outbox;
    services.discardConversation = [outbox](QString conversationId) -> QCoro::Task<void> {
        // live sits in the coroutine frame and keeps the outbox alive until the discard finishes;
        // without an outbox the task completes at once.
        if (const auto live = outbox.lock()) {
            auto discarding = live->discardConversation(std::move(conversationId));
            co_await std::move(discarding);
        }
    };
    const std::weak_ptr<InboxSync> sync = neighbours.sync;
    services.syncCompletion = [sync]() -> QCoro::Task<void> {
        if (const auto live = sync.lock()) {
            auto waiting = live->syncCompletion();
            co_await std::move(waiting);
        }
    };
    groups_ = std::make_shared<GroupState>(kernel.state, std::move(services));
    ports_ = std::make_shared<GroupPorts>(groups_);
    // The link outlives the module and may still hold the callbacks below, hence the weak handle:
    // once the group state is gone the count reads 0 and the label is empty.
    const std::weak_ptr<GroupState> weak = groups_;
    if (neighbours.link)
        neighbours.link->join(ports_, ports_,
                              {[weak] {
                                   const auto live = weak.lock();
                                   return live ? live->groupInvitationCount() : 0;
                               },
                               [weak] {
                                   const auto live = weak.lock();
                                   return live ? live->groupInvitationLabel() : QString();
                               }});
    AppState& state = kernel.state;
    // Only a lock that is both enabled and in force reaches the group state: with appLockEnabled
    // true and locked() false nothing happens.
    state.whenChanged(StateSlice::lock, &listener_, [weak, &state] {
        const auto live = weak.lock();
        if (live && state.lock().appLockEnabled && state.locked()) live->appLocked();
    });
}

// Members go in reverse order of declaration: the listener first, then the ports, and the module's
// share of the group state last.
GroupsModule::~GroupsModule() = default;

void GroupsModule::sessionStarted()
{
    fireAndForget(groups_->refreshGroups(false), "the groups' refresh");
}

void GroupsModule::foregroundChanged(bool foreground)
{
    if (foreground) fireAndForget(groups_->refreshGroups(false), "the groups' refresh");
}

void GroupsModule::sessionForgotten()
{
    // Only the state's content ends here; the same GroupState object stays in place for the next
    // sessionStarted().
    groups_->sessionEnded();
}

QCoro::Task<void> GroupsModule::settle()
{
    auto settling = groups_->settle();
    co_await std::move(settling);
}

std::unique_ptr<GroupsModule> installGroupsModule(const AppKernel& kernel, GroupsNeighbours neighbours)
{
    return std::make_unique<GroupsModule>(kernel, std::move(neighbours));
}

} // namespace kavo
