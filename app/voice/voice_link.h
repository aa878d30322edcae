// The voice feature of the account's state: its services over the messaging engine's media and read state
// and over the call controller, the microphone and the player, and its places among the conversation's
// neighbours (the composer's recorder, the voice bubble, the transcript and its menu entries).
#pragma once

#include "base/link_hold.h"
#include "voice/voice_devices.h"

namespace kavo {

class AppState;
class MediaAvailability;

// Makes the state's voice feature over the devices and registers its neighbours; the feature goes with the
// hold (which goes before the state).
[[nodiscard]] LinkHold linkVoice(AppState& state, MediaAvailability& media, VoiceDevices devices = {});

} // namespace kavo
