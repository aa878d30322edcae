// The notifications channel of a build that has no native side for it.
#include "platform/notifications_channel.h"

#include "base/errors.h"

namespace kavo {
namespace {

class MissingNotificationsChannel final : public NotificationsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant) override
    {
        throw MissingPluginError("No implementation found for method " + method.toStdString() + " on channel "
                                 + channelName);
        co_return QVariant();
    }
};

} // namespace

std::shared_ptr<NotificationsChannel> missingNotificationsChannel()
{
    return std::make_shared<MissingNotificationsChannel>();
}

} // namespace kavo
