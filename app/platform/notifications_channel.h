// The native notifications channel: delivered-notification hints, the message badge, the notification
// permission and the push token. The Windows build has no native side for it.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

namespace kavo {

class NotificationsChannel {
public:
    static constexpr const char* channelName = "com.kavo.privatechat/notifications";

    virtual ~NotificationsChannel() = default;
    // Invokes a method with the standard codec's values; MissingPluginError when there is no native side,
    // PlatformChannelError when the native side refused.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariant arguments) = 0;
};

// The channel of a build without a native side: every method fails with MissingPluginError.
[[nodiscard]] std::shared_ptr<NotificationsChannel> missingNotificationsChannel();

} // namespace kavo
