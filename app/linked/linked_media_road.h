// The media road filled in by the linked-computer controller: the media paths of the session (direct or
// through the device relay) and the check that a contact can take device copies.
#pragma once

#include "messaging/media_ports.h"

namespace kavo {

class LinkedDeviceController;

class LinkedMediaRoad final : public MediaRoadPort {
public:
    explicit LinkedMediaRoad(LinkedDeviceController& controller);

    [[nodiscard]] QString mediaPath(const QString& mediaId) const override;
    [[nodiscard]] QString mediaPreparePath() const override;
    QCoro::Task<void> requireReachablePeer(QString peerId) override;

private:
    LinkedDeviceController& controller_;
};

} // namespace kavo
