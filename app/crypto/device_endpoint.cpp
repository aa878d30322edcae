// Endpoint names of the device relay.
#include "crypto/device_endpoint.h"

#include "base/device_endpoint_name.h"

namespace kavo::crypto {

bool isLinkedDeviceEndpoint(const QString& name)
{
    // The kavo:: qualifier selects the outer function. An unqualified call would find this
    // function itself and recurse without end.
    return kavo::isLinkedDeviceEndpoint(name);
}

bool isDeviceEndpoint(const QString& name)
{
    return name == QLatin1String("p") || isLinkedDeviceEndpoint(name);
}

QString deviceEndpointAddress(const QString& userId, const QString& endpoint)
{
    return userId + QLatin1Char('#') + endpoint;
}

} // namespace kavo::crypto
