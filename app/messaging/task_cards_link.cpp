// The forwarding of the inbox's task-card port.
#include "messaging/task_cards_link.h"

#include "net/api_client.h"

namespace kavo {

QCoro::Task<int> TaskCardsLink::sync(ApiClient client, bool force)
{
    const std::shared_ptr<InboxTaskCardsPort> live = cards_.lock();
    if (!live) co_return 0;
    auto syncing = live->sync(std::move(client), force);
    co_return co_await std::move(syncing);
}

} // namespace kavo
