// The messaging engine's relay port filled in by the linked-computer controller.
#pragma once

#include "messaging/messaging_ports.h"

namespace kavo {

class LinkedDeviceController;

class LinkedDeliveryRelay final : public DeliveryRelay {
public:
    explicit LinkedDeliveryRelay(LinkedDeviceController& controller);

    QCoro::Task<std::shared_ptr<const RelayPlan>> deliveryPlan(QString peerId) override;
    QCoro::Task<Json> send(RelayTextSend request, std::shared_ptr<const RelayPlan> plan) override;

private:
    LinkedDeviceController& controller_;
};

} // namespace kavo
