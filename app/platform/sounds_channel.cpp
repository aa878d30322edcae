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

} // namespace

std::shared_ptr<SoundsChannel> missingSoundsChannel() { return std::make_shared<MissingSoundsChannel>(); }

} // namespace kavo
