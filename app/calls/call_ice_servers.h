// The ICE server list of "/calls/config", cleaned before any peer connection sees it.
#pragma once

#include "base/json_fwd.h"

#include <QString>

namespace kavo {

// The call network's settings. The default STUN URL is empty: a public STUN service of a third party
// would learn the user's address on every call, so only a configured one is inserted.
struct CallNetworkSettings {
    // Host names of the public STUN hosts removed from the server's list (matched whole, any case).
    QString filteredStunHosts = QStringLiteral("stun[0-9]*\\.l\\.google\\.com");
    // Inserted in front when the list has no STUN URL; empty: nothing is inserted.
    QString defaultStunUrl;
    // The managed TURN service's host name.
    QString managedTurnHost = QStringLiteral("turn.kavos.app");
};

// A list of entries (objects) with the filtered STUN URLs removed and, when no STUN URL is left and a
// default is set, the default STUN entry in front. Anything that is not a list counts as an empty list.
[[nodiscard]] Json callIceServers(const Json& raw, const CallNetworkSettings& settings = {});

// An entry's "urls" as a list: a text is a one-element list, a list stays, anything else is empty.
[[nodiscard]] Json iceServerUrls(const Json& entry);

// Whether an entry of the list carries credentials for the managed TURN service on one of its ports.
[[nodiscard]] bool offersManagedTurn(const Json& iceServers, const QString& managedTurnHost);

} // namespace kavo
