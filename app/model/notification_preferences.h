// The user's choices of which events the server may push to their devices.
#pragma once

#include "base/json_fwd.h"

namespace kavo {

struct NotificationPreferences final {
    bool groupMessages = true;
    bool audioCalls = true;
    bool videoCalls = true;
    bool showcaseUpdates = true;
    bool gameInvites = true;
    // The server's JSON held "game_invites" as a boolean, so the server knows this choice.
    bool hasGameInvites = false;

    // Any value gives a record: a non-object reads as an empty one, and each choice is on unless its member
    // is exactly false. Never fails.
    [[nodiscard]] static NotificationPreferences fromJson(const Json& value);
    // The four choices, then "game_invites" only when the server sent it.
    [[nodiscard]] Json toJson() const;
    // A server reply whose four required choices are all booleans.
    [[nodiscard]] static bool isComplete(const Json& value);

    friend bool operator==(const NotificationPreferences&, const NotificationPreferences&) = default;
};

} // namespace kavo
