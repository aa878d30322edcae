// The device claims of a linked-computer session token, and the routes such a session may call.
#pragma once

#include "base/device_endpoint_name.h"
#include "base/timestamp.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace kavo {

struct LinkedDeviceClaims final {
    QString subject;   // "sub": the signed-in user's id
    QString sessionId; // "sid"
    Timestamp expiry;  // "exp"

    // The claims of a linked-computer token, or none for a primary token, no token or a malformed one.
    // Neither signature nor expiry is checked: the server judges the token.
    [[nodiscard]] static std::optional<LinkedDeviceClaims> of(const std::optional<QString>& token);

    // The computer's own endpoint name: "d:" and the session id.
    [[nodiscard]] QString endpoint() const { return QStringLiteral("d:") + sessionId; }
};

// "/", the empty path and every path under "/public/": sent without the bearer token.
[[nodiscard]] bool linkedDevicePublicPath(QStringView path);

// Whether a linked-computer session may call the route; the path is compared exactly as it is sent.
[[nodiscard]] bool linkedDeviceMayRequest(const QByteArray& method, QStringView path);

} // namespace kavo
