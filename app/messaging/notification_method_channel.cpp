// The notifications channel on the engine: "not implemented" is a missing native side, an error answer
// a platform error.
#include "messaging/notification_method_channel.h"

namespace kavo {

// Turns engine results into values or exceptions for callers, and passes native calls to a single
// handler whose registration handlerSet_ tracks.
NotificationMethodChannel::NotificationMethodChannel(engine::BinaryMessenger& messenger) : channel_(messenger, name) {}

NotificationMethodChannel::~NotificationMethodChannel()
{
    // Cleared only if this instance set a handler, so a channel used just for calling out leaves
    // the registration alone.
    if (handlerSet_) channel_.clearMethodCallHandler();
}

QCoro::Task<QVariant> NotificationMethodChannel::invoke(QString method, QVariant arguments)
{
    const engine::MethodResult result = co_await channel_.invoke(method, std::move(arguments));
    if (result.isNotImplemented())
        throw MissingPluginError("No implementation found for method " + method.toStdString() + " on " +
                                 name.toStdString());
    if (result.isError())
        throw PlatformChannelError(result.errorCode().toStdString() + ": " + result.errorMessage().toStdString());
    co_return QVariant(result.value());
}

void NotificationMethodChannel::setCallHandler(std::function<void(const QString&, const QVariant&)> handler)
{
    // An empty handler means unregister; doing so twice is harmless, as the flag is already false.
    if (!handler) {
        if (handlerSet_) channel_.clearMethodCallHandler();
        handlerSet_ = false;
        return;
    }
    handlerSet_ = true;
    channel_.setMethodCallHandler(
        [handler = std::move(handler)](const engine::MethodCall& call, const engine::MethodChannel::Reply& reply) {
            // The reply goes out before the handler runs, so the native side gets success even for
            // a method the handler doesn't know.
            reply(engine::MethodResult::success());
            handler(call.method, call.arguments);
        });
}

} // namespace kavo
