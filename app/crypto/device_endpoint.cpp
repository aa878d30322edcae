// Endpoint names of the device relay.
#include "crypto/device_endpoint.h"

#include <QRegularExpression>

namespace kavo::crypto {

bool isLinkedDeviceEndpoint(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^d:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return name != QLatin1String("p") && pattern.match(name).hasMatch();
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
