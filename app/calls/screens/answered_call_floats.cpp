// Whether an answered call floats.
#include "calls/screens/answered_call_floats.h"

#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "games/room_page/game_video_room.h"

namespace kavo {

// The order of the checks decides: a call that floats already keeps floating even with the call
// screen open, and only a game room showing this peer's call sets the floating flag here.
bool answeredCallFloats(CallIntegration& calls, bool callScreenOpen)
{
    if (calls.callFloating()) return true;
    if (callScreenOpen) return false;
    const KavoCallController* controller = calls.existingCalls();
    if (controller && controller->peer() && GameVideoRooms::gameRoomShowsCallWith(calls.state(), controller->peer()->id)) {
        calls.setCallFloating(true);
        return true;
    }
    return false;
}

} // namespace kavo
