// Relayed send, edit and recall of the linked-computer road: one sealed copy per device of both users,
// resealed when the relay reports that the directories changed.
#pragma once

#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "linked/device_delivery.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class ChatMessage;
class LinkedDeviceContext;
class LinkedDeviceDirectories;

class LinkedDeviceRelay final {
public:
    // One-to-one copy for the receiver's primary device; called once per attempt that seals copies.
    using PrimaryCopy = std::function<QCoro::Task<QString>()>;

    LinkedDeviceRelay(LinkedDeviceContext& context, LinkedDeviceDirectories& directories);
    LinkedDeviceRelay(const LinkedDeviceRelay&) = delete;
    LinkedDeviceRelay& operator=(const LinkedDeviceRelay&) = delete;

    [[nodiscard]] QCoro::Task<std::optional<DeliveryPlan>> deliveryPlan(QString peerId);
    [[nodiscard]] QCoro::Task<bool> involvesDevices(QString peerId);
    QCoro::Task<void> requireReachablePeer(QString peerId);
    [[nodiscard]] QCoro::Task<Json> send(RelayedMessage message, PrimaryCopy primaryCopy, DeliveryPlan plan);
    [[nodiscard]] QCoro::Task<Json> edit(QString newText, ChatMessage message, PrimaryCopy primaryCopy,
                                         DeliveryPlan plan);
    [[nodiscard]] QCoro::Task<Json> recall(ChatMessage message);

private:
    QCoro::Task<Json> postSealed(Json body, QString path, QString peerId, DeliveryPlan plan,
                                 std::function<QCoro::Task<Json>(DeliveryPlan)> seal);
    QCoro::Task<Json> sealCopies(SealRequest request, DeliveryPlan plan, PrimaryCopy primaryCopy);

    LinkedDeviceContext& context_;
    LinkedDeviceDirectories& directories_;
    LifeGuard life_;
};

} // namespace kavo
