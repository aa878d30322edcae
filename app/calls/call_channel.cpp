// The call services' channels on the engine.
#include "calls/call_channel.h"

#include "base/errors.h"
#include "engine/method_channel.h"

#include <memory>

namespace kavo {

namespace {

// Wraps a named method channel in a plain send function whose failures arrive as exceptions.
// callMethodChannel picks the path once: without a messenger each send goes to missing, with one
// it goes to invokeOn, which awaits the reply and maps it to a value or an error type.
// platformUnavailable later recognises those same two error types.
QCoro::Task<QVariant> missing(QString name, QString method)
{
    // The co_return below makes this a coroutine, so the error is kept in the task and surfaces
    // when it is awaited, not at the call.
    throw MissingPluginError("No implementation found for method " + method.toStdString() + " on " + name.toStdString());
    co_return QVariant();
}

// The channel is taken by value, so the coroutine itself keeps it alive until the reply.
QCoro::Task<QVariant> invokeOn(std::shared_ptr<engine::MethodChannel> channel, QString name, QString method,
                               QVariant arguments)
{
    const engine::MethodResult result = co_await channel->invoke(method, std::move(arguments));
    if (result.isNotImplemented())
        throw MissingPluginError("No implementation found for method " + method.toStdString() + " on " +
                                 name.toStdString());
    if (result.isError())
        throw PlatformChannelError(result.errorCode().toStdString() + ": " + result.errorMessage().toStdString());
    co_return QVariant(result.value());
}

} // namespace

CallChannelSend callMethodChannel(engine::BinaryMessenger* messenger, const QString& name)
{
    if (!messenger)
        return [name](QString method, QVariant) { return missing(name, std::move(method)); };
    auto channel = std::make_shared<engine::MethodChannel>(*messenger, name);
    return [channel, name](QString method, QVariant arguments) {
        return invokeOn(channel, name, std::move(method), std::move(arguments));
    };
}

bool platformUnavailable(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MissingPluginError&) {
        return true;
    } catch (const PlatformChannelError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kavo
