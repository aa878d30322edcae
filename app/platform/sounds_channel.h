// The native sounds channel: the notification-sound choices per category ("get", "set", "preview",
// "stop"), the sent-message sound ("messageSent") and the wipe of the choices ("clear"). No build here
// has a native side for it, Windows included.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

namespace kavo {

class SoundsChannel {
public:
    static constexpr const char* channelName = "com.kavo.privatechat/sounds";

    virtual ~SoundsChannel() = default;
    // Invokes a method with the standard codec's values; MissingPluginError when there is no native side,
    // PlatformChannelError when the native side refused.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariant arguments) = 0;
};

// The channel of a build without a native side: every method fails with MissingPluginError.
[[nodiscard]] std::shared_ptr<SoundsChannel> missingSoundsChannel();

} // namespace kavo
