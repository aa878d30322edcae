// The sounds channel of a build that has no native side for it.
#include "platform/sounds_channel.h"

#include "base/errors.h"

namespace kavo {
namespace {

class MissingSoundsChannel final : public SoundsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant) override
    {
        throw MissingPluginError("No implementation found for method " + method.toStdString() + " on channel "
                                 + channelName);
        co_return QVariant();
    }
};

std::shared_ptr<SoundsChannel>& installedSoundsChannel()
{
    // Process-wide: the platform's one sound output; tests put a fake in its place.
    static std::shared_ptr<SoundsChannel> channel;
    return channel;
}

} // namespace

std::shared_ptr<SoundsChannel> missingSoundsChannel() { return std::make_shared<MissingSoundsChannel>(); }

std::shared_ptr<SoundsChannel> platformSoundsChannel()
{
    if (!installedSoundsChannel()) installedSoundsChannel() = missingSoundsChannel();
    return installedSoundsChannel();
}

std::shared_ptr<SoundsChannel> setPlatformSoundsChannel(std::shared_ptr<SoundsChannel> channel)
{
    std::shared_ptr<SoundsChannel> previous = std::move(installedSoundsChannel());
    installedSoundsChannel() = std::move(channel);
    return previous;
}

} // namespace kavo
