// The targets of a relayed send.
#include "linked/device_delivery.h"

namespace kavo {

// Lists the devices that get their own copy of a send, the peer's before the sender's, and tells
// whether such a send is needed at all. In both functions endpoint is the sending device, and the
// name "p" is treated apart from all others.
QList<DeviceEnvelopeTarget> deviceEnvelopeTargets(const DeviceDirectory& me, const DeviceDirectory& peer,
                                                  const QString& endpoint)
{
    QList<DeviceEnvelopeTarget> targets;
    for (const DeviceEndpoint& device : peer.endpoints)
        targets.append({QStringLiteral("peer"), peer.userId, device.name, device.publicKey});
    for (const DeviceEndpoint& device : me.endpoints) {
        if (device.name == endpoint) continue;
        // With own devices "p", "a" and "b", multiDevice off and "a" sending, only "b" is added.
        if (device.name == QLatin1String("p") && !me.multiDevice) continue;
        targets.append({QStringLiteral("self"), me.userId, device.name, device.publicKey});
    }
    return targets;
}

bool deviceDeliveryNeeded(const DeviceDirectory& me, const DeviceDirectory& peer, const QString& endpoint)
{
    if (endpoint != QLatin1String("p")) return true;
    return me.hasLinkedDevices() || peer.hasLinkedDevices();
}

} // namespace kavo
