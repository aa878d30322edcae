// A computer as the account's device list shows it, and a computer's sign-in waiting for approval.
#pragma once

#include "base/json_fwd.h"
#include "base/timestamp.h"

#include <QString>

#include <optional>

namespace kavo {

struct LinkedDeviceRecord {
    QString id;
    QString platform;
    QString deviceName;
    std::optional<Timestamp> approvedAt;
    std::optional<Timestamp> lastSeenAt;

    // None for a value that is not an object or has no non-empty text "id". Never fails.
    [[nodiscard]] static std::optional<LinkedDeviceRecord> tryParse(const Json& json);
};

struct DevicePairingRequest {
    QString id;
    QString deviceName;
    QString publicKey;
};

} // namespace kavo
