// Carries the engine's opaque plan and text send over to the controller's device directories and relay.
#include "linked/linked_delivery_relay.h"

#include "base/errors.h"
#include "base/json.h"
#include "linked/linked_device_controller.h"
#include "model/chat_message.h"

namespace kavo {
namespace {

// The controller's two directories behind the engine's opaque handle.
class LinkedRelayPlan final : public RelayPlan {
public:
    // Adapts the engine's relay ports to the linked-device controller. A plan from the controller
    // is wrapped in a handle that the engine holds without seeing its content and hands back to
    // send or edit, where it is unwrapped by a dynamic cast. Recall needs no plan. The controller
    // is held by reference, so it has to outlive this object and its running tasks.
    explicit LinkedRelayPlan(DeliveryPlan plan) : plan(std::move(plan)) {}
    DeliveryPlan plan;
};

} // namespace

LinkedDeliveryRelay::LinkedDeliveryRelay(LinkedDeviceController& controller) : controller_(controller) {}

QCoro::Task<std::shared_ptr<const RelayPlan>> LinkedDeliveryRelay::deliveryPlan(QString peerId)
{
    std::optional<DeliveryPlan> plan = co_await controller_.deliveryPlan(std::move(peerId));
    // No plan becomes a null handle. It must not be passed on to send or edit, which throw on it.
    if (!plan) co_return std::shared_ptr<const RelayPlan>();
    co_return std::shared_ptr<const RelayPlan>(std::make_shared<LinkedRelayPlan>(std::move(*plan)));
}

QCoro::Task<Json> LinkedDeliveryRelay::send(RelayTextSend request, std::shared_ptr<const RelayPlan> plan)
{
    // The cast of a null pointer is null as well, so a missing plan and one of another type end in
    // the same error.
    const auto* linked = dynamic_cast<const LinkedRelayPlan*>(plan.get());
    // A plan from elsewhere (or none) would seal for unknown devices.
    if (!linked) throw StateError("Relay plan is not a linked-computer plan");
    RelayedMessage message;
    message.body = std::move(request.body);
    message.burnAfterRead = request.burnAfterRead;
    message.clientMessageId = std::move(request.clientMessageId);
    message.messageType = std::move(request.messageType);
    message.receiverId = std::move(request.receiverId);
    message.replyTo = std::move(request.replyTo);
    message.mediaId = std::move(request.mediaId);
    message.isVoice = request.isVoice;
    // Copied, not moved: the handle is shared and const, so the same plan can serve a further
    // call.
    DeliveryPlan devices = linked->plan;
    Json reply = co_await controller_.send(std::move(message), std::move(request.primaryCopy), std::move(devices));
    co_return reply;
}

QCoro::Task<Json> LinkedDeliveryRelay::edit(RelayEdit request, std::shared_ptr<const RelayPlan> plan)
{
    const auto* linked = dynamic_cast<const LinkedRelayPlan*>(plan.get());
    if (!linked) throw StateError("Relay plan is not a linked-computer plan");
    DeliveryPlan devices = linked->plan;
    Json reply = co_await controller_.edit(std::move(request.newText), std::move(request.message),
                                           std::move(request.primaryCopy), std::move(devices));
    co_return reply;
}

QCoro::Task<void> LinkedDeliveryRelay::recall(ChatMessage message)
{
    // The controller's JSON reply is dropped because the port returns nothing; an exception still
    // reaches the caller.
    co_await controller_.recall(std::move(message));
}

} // namespace kavo
