// The messaging engine's relay ports (send, edit, recall) filled in by the linked-computer controller.
#pragma once

#include "messaging/message_change_ports.h"
#include "messaging/messaging_ports.h"

namespace kavo {

class LinkedDeviceController;

class LinkedDeliveryRelay final : public DeliveryRelay, public MessageChangeRelay {
public:
    explicit LinkedDeliveryRelay(LinkedDeviceController& controller);

    QCoro::Task<std::shared_ptr<const RelayPlan>> deliveryPlan(QString peerId) override;
    QCoro::Task<Json> send(RelayTextSend request, std::shared_ptr<const RelayPlan> plan) override;
    QCoro::Task<Json> edit(RelayEdit request, std::shared_ptr<const RelayPlan> plan) override;
    QCoro::Task<void> recall(ChatMessage message) override;

private:
    LinkedDeviceController& controller_;
};

} // namespace kavo
