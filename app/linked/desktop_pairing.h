// The one computer sign-in in progress, and the rules for the name a computer signs in with.
#pragma once

#include "base/timestamp.h"

#include <QString>

#include <chrono>
#include <optional>

namespace kavo {

enum class DesktopPairingStatus { waiting, rejected, expired, failed };

struct DesktopPairing {
    QString pendingToken; // bearer of the status polls, never stored
    QString pairingCode;  // shown exactly as received
    Timestamp expiry;
    std::chrono::seconds pollInterval{2};
    std::optional<int> triesLeft;
    // Status polls in a row that reached no server (a time-out or a network failure); 0 once one is answered.
    int unreachablePolls = 0;
    DesktopPairingStatus status = DesktopPairingStatus::waiting;
    std::optional<QString> message; // why the pairing ended, in the interface language
};

// Without control and invisible format characters, white space runs as one space, trimmed, at most 64 code
// points.
[[nodiscard]] QString normalizeLinkedDeviceName(const QString& name);
// The normalised host name, or "Windows PC" for a blank one.
[[nodiscard]] QString defaultLinkedDeviceName(const QString& hostName);

} // namespace kavo
