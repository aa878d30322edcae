// The state of the one call the engine runs: its phase, its peer and id, its kind and side, when it
// connected, how it failed, and the generation that changes whenever a call ends or is reset. The engine
// writes it; its parts read it.
#pragma once

#include "base/timestamp.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

enum class KavoCallPhase { idle, outgoingRinging, incomingRinging, connecting, connected, ended, failed };

// The other party of a call: signals go to its id, are sealed for its pinned key, and must present it.
struct CallPeer {
    QString id;
    QString displayName;
    QString publicKey;
    int avatarPreset = 0;
    std::optional<QString> avatarImage;
};

struct CallState {
    KavoCallPhase phase = KavoCallPhase::idle;
    std::optional<CallPeer> peer;
    std::optional<QString> id;
    bool video = false;
    bool outgoing = false;
    std::optional<bool> burnAfterRead;
    std::optional<Timestamp> connectedAt;
    std::optional<QString> errorText;
    std::uint64_t generation = 0;
    bool disposed = false;

    // Ringing, connecting or connected.
    [[nodiscard]] bool active() const
    {
        return phase == KavoCallPhase::outgoingRinging || phase == KavoCallPhase::incomingRinging ||
               phase == KavoCallPhase::connecting || phase == KavoCallPhase::connected;
    }
    [[nodiscard]] bool connecting() const { return phase == KavoCallPhase::connecting; }
    [[nodiscard]] bool connected() const { return phase == KavoCallPhase::connected; }
    // Connecting or connected: an offer is answered at once.
    [[nodiscard]] bool accepted() const { return connecting() || connected(); }
    [[nodiscard]] bool wasConnected() const { return connectedAt.has_value(); }
    [[nodiscard]] QString idOrEmpty() const { return id.value_or(QString()); }
};

} // namespace kavo
