// The state of the one group call of a session: its phase, whether the server offers group video, the
// group and key of the running call with the session it was entered under, how it failed, the capture
// budget applied, the app's lifecycle, and the generation that changes whenever a call is entered or left.
// The engine writes it; the media controls read it and mark their own attempts in it.
#pragma once

#include "calls/group_call_crypto.h"
#include "session/app_lifecycle.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kavo {

enum class GroupCallPhase { idle, invited, connecting, connected, unavailable, ended, failed };

// A snapshot of the app's session, taken afresh at every check.
struct GroupCallSession {
    QString userId;
    // The token, a line feed and the server origin; empty without a token.
    QString sessionKey;
    // Unlocked, no one-to-one call active and no system-presented incoming call pending.
    bool mediaFree = false;
    bool foreground = false;
    bool conserveEnergy = false;

    [[nodiscard]] bool mayUseMedia() const { return !userId.isEmpty() && !sessionKey.isEmpty() && mediaFree && foreground; }
    [[nodiscard]] bool sameSession(const GroupCallSession& other) const
    {
        return userId == other.userId && sessionKey == other.sessionKey;
    }
};

struct GroupCallState {
    GroupCallPhase phase = GroupCallPhase::idle;
    bool capable = false;
    // An entry or a media control is running.
    bool busy = false;
    std::optional<QString> failureCode;
    std::optional<GroupCallGroup> group;
    std::shared_ptr<GroupCallKey> key;
    // The session the call was entered under.
    QString userId;
    QString sessionKey;
    bool appliedConserveEnergy = false;
    AppLifecycleState lifecycle = AppLifecycleState::resumed;
    std::uint64_t generation = 0;
    bool disposed = false;

    [[nodiscard]] bool isCallSession(const GroupCallSession& session) const
    {
        return session.sessionKey == sessionKey && session.userId == userId;
    }
};

} // namespace kavo
