// The linked-computer controller as the inbox loop's port.
#include "linked/linked_inbox_loop.h"

#include "linked/linked_device_controller.h"

namespace kavo {

LinkedInboxLoop::LinkedInboxLoop(LinkedDeviceController& controller) : controller_(controller) {}

void LinkedInboxLoop::ensureDesktopLoop()
{
    controller_.ensureDesktopLoop();
}

QCoro::Task<void> LinkedInboxLoop::syncDevices()
{
    // No long-poll wait: the caller wants what is there now.
    return controller_.syncDevices(0);
}

} // namespace kavo
