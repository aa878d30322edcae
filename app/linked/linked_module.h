// The linked-computer module: the controller of this computer's pairing, directories, relay and receive
// loop, and the ports the contacts and the messaging engine take from it at their construction.
#pragma once

#include "session/app_module.h"
#include "session/receive_events.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace kavo {

class DeliveryRelay;
class InboxLinkedPort;
class LinkedDeliveryRelay;
class LinkedDeviceController;
class LinkedKeyPort;
class MediaRoadPort;
class MessageChangeRelay;
struct AppKernel;

class LinkedModule final : public AppModule {
public:
    // present: what follows a receive round that changed something (the hints' reload and the badge);
    // none: nothing.
    explicit LinkedModule(const AppKernel& kernel, std::function<QCoro::Task<void>()> present = {});
    ~LinkedModule() override;

    [[nodiscard]] LinkedDeviceController& controller() const { return *controller_; }
    // For the session's tear-down and sign-out.
    [[nodiscard]] std::shared_ptr<LinkedDeviceController> sessionPort() const { return controller_; }
    // Stored messages and changed contact keys of the receive loop.
    [[nodiscard]] ReceiveEvents& events() const { return *events_; }

    [[nodiscard]] std::shared_ptr<LinkedKeyPort> keyDirectory() const;
    [[nodiscard]] std::shared_ptr<DeliveryRelay> relay() const;
    [[nodiscard]] std::shared_ptr<MessageChangeRelay> changeRelay() const;
    [[nodiscard]] std::shared_ptr<MediaRoadPort> mediaRoad() const;
    [[nodiscard]] std::shared_ptr<InboxLinkedPort> inboxLoop() const;

    // The receive loop's events reach nobody, its waits end, and a token renewal being stored finishes.
    QCoro::Task<void> shutdown() override;

private:
    std::shared_ptr<ReceiveEvents> events_;
    std::shared_ptr<LinkedDeviceController> controller_;
    std::shared_ptr<LinkedDeliveryRelay> relay_;
};

[[nodiscard]] std::unique_ptr<LinkedModule> installLinkedModule(const AppKernel& kernel,
                                                               std::function<QCoro::Task<void>()> present = {});

} // namespace kavo
