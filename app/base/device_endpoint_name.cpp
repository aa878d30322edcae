// The one rule for a linked computer's endpoint name on the device relay.
#include "base/device_endpoint_name.h"

#include <QRegularExpression>

namespace kavo {

bool isLinkedDeviceEndpoint(QStringView name)
{
    // Anchored on the whole text: "$" alone would also accept a final line feed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("d:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    return pattern.match(name).hasMatch();
}

} // namespace kavo
