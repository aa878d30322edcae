// The linked-computer controller as the media road.
#include "linked/linked_media_road.h"

#include "linked/linked_device_controller.h"

namespace kavo {

LinkedMediaRoad::LinkedMediaRoad(LinkedDeviceController& controller) : controller_(controller) {}

QString LinkedMediaRoad::mediaPath(const QString& mediaId) const
{
    return controller_.mediaPath(mediaId);
}

QString LinkedMediaRoad::mediaPreparePath() const
{
    return controller_.mediaPreparePath();
}

// Hands back the controller's own task instead of wrapping it in a second coroutine, so a failure
// reaches the caller straight from the controller's task when it is awaited.
QCoro::Task<void> LinkedMediaRoad::requireReachablePeer(QString peerId)
{
    return controller_.requireReachablePeer(std::move(peerId));
}

} // namespace kavo
