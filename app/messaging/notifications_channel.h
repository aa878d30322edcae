// The app's end of the notifications channel ("com.kavo.privatechat/notifications"): a port, since the
// Windows build has no native side for it and other platforms bring their own.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

namespace kavo {

// The native side answered the call with an error.
class NotificationPlatformError final : public KavoError {
public:
    using KavoError::KavoError;
    [[nodiscard]] const char* typeName() const noexcept override { return "PlatformException"; }
};

class NotificationsChannel {
public:
    virtual ~NotificationsChannel() = default;
    // The native answer; MissingPluginError without a native side, NotificationPlatformError when it
    // answered with an error.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariant arguments) = 0;
};

} // namespace kavo
