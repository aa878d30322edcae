// The inbox loop's port filled in by the linked-computer controller: the receive loop's upkeep and one
// relay pass on demand.
#pragma once

#include "messaging/inbox_ports.h"

namespace kavo {

class LinkedDeviceController;

class LinkedInboxLoop final : public InboxLinkedPort {
public:
    explicit LinkedInboxLoop(LinkedDeviceController& controller);

    void ensureDesktopLoop() override;
    QCoro::Task<void> syncDevices() override;

private:
    LinkedDeviceController& controller_;
};

} // namespace kavo
