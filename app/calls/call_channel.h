// The app-defined method channels of the call services ("call_alert", "call_screen_awake",
// "call_service"): a send function per channel, and the test of the failures every service carries on after.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

namespace kavo {

namespace engine {
class BinaryMessenger;
}

inline constexpr const char* callAlertChannelName = "com.kavo.privatechat/call_alert";
inline constexpr const char* callScreenAwakeChannelName = "com.kavo.privatechat/call_screen_awake";
inline constexpr const char* callServiceChannelName = "com.kavo.privatechat/call_service";

// Sends one method with the standard codec's arguments; MissingPluginError when no native side serves
// the channel, PlatformChannelError when it answered with an error.
using CallChannelSend = std::function<QCoro::Task<QVariant>(QString method, QVariant arguments)>;

// The channel on the engine's messenger (which must outlive it); without one, every send reports the
// missing implementation.
[[nodiscard]] CallChannelSend callMethodChannel(engine::BinaryMessenger* messenger, const QString& name);

// A missing native side or a platform error: the services go on without the platform.
[[nodiscard]] bool platformUnavailable(const std::exception_ptr& failure);

} // namespace kavo
