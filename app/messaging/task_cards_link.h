// The inbox's task-card port as the messaging engine holds it from its start, forwarded to the tasks once
// they join; before that (or without tasks) a sync stores no card.
#pragma once

#include "messaging/inbox_ports.h"

#include <memory>

namespace kavo {

class TaskCardsLink final : public InboxTaskCardsPort {
public:
    void join(std::weak_ptr<InboxTaskCardsPort> cards) { cards_ = std::move(cards); }

    QCoro::Task<int> sync(ApiClient client, bool force) override;

private:
    std::weak_ptr<InboxTaskCardsPort> cards_;
};

} // namespace kavo
