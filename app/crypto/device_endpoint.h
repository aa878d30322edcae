// Device endpoint names and addresses as device envelopes use them ("p", "d:" and a session id).
#pragma once

#include <QString>

namespace kavo::crypto {

// "d:" and a lower-case version 4 UUID in canonical form (variant digit 8, 9, a or b).
[[nodiscard]] bool isLinkedDeviceEndpoint(const QString& name);
// "p" (the primary device) or a linked endpoint.
[[nodiscard]] bool isDeviceEndpoint(const QString& name);
// userId "#" endpoint, with nothing trimmed or encoded.
[[nodiscard]] QString deviceEndpointAddress(const QString& userId, const QString& endpoint);

} // namespace kavo::crypto
