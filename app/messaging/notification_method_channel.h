// The notifications channel over the engine's messenger: calls out as tasks, calls in to one handler.
#pragma once

#include "engine/method_channel.h"
#include "platform/notifications_channel.h"

#include <functional>

namespace kavo {
namespace engine {
class BinaryMessenger;
}

class NotificationMethodChannel final : public NotificationsChannel {
public:
    static inline const QString name = QString::fromLatin1(NotificationsChannel::channelName);

    // The messenger must outlive the channel.
    explicit NotificationMethodChannel(engine::BinaryMessenger& messenger);
    ~NotificationMethodChannel() override;
    NotificationMethodChannel(const NotificationMethodChannel&) = delete;
    NotificationMethodChannel& operator=(const NotificationMethodChannel&) = delete;

    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override;
    // Calls of the native side ("pushTokenChanged", "pushReceived", "notificationOpened"); each is
    // answered at once, the handler's work runs on.
    void setCallHandler(std::function<void(const QString& method, const QVariant& arguments)> handler);

private:
    engine::MethodChannel channel_;
    bool handlerSet_ = false;
};

} // namespace kavo
