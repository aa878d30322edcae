/*
 * Passes each read and each toggle straight on to the call's media half and keeps no copy of any
 * switch, so a read gives the value of that moment. Only a reference is held, so the media half
 * must outlive this object.
 */
#include "calls/call_media_controls.h"

#include "calls/call_media.h"

namespace kavo {

bool CallMediaControls::muted() const { return media_.switches().muted; }
bool CallMediaControls::speakerOn() const { return media_.switches().speakerOn; }
bool CallMediaControls::cameraOn() const { return media_.switches().cameraOn; }
bool CallMediaControls::frontCamera() const { return media_.switches().frontCamera; }
bool CallMediaControls::torchAvailable() const { return media_.switches().torchAvailable; }
bool CallMediaControls::torchOn() const { return media_.switches().torchOn; }
CallVideoRenderer& CallMediaControls::localRenderer() const { return media_.localRenderer(); }
CallVideoRenderer& CallMediaControls::remoteRenderer() const { return media_.remoteRenderer(); }

// The toggles hand back the media half's own task, so its end and any failure reach the caller
// unchanged.
QCoro::Task<void> CallMediaControls::toggleMute() { return media_.toggleMute(); }
QCoro::Task<void> CallMediaControls::toggleSpeaker() { return media_.toggleSpeaker(); }
QCoro::Task<void> CallMediaControls::toggleCamera() { return media_.toggleCamera(); }
QCoro::Task<void> CallMediaControls::switchCamera() { return media_.switchCamera(); }
QCoro::Task<void> CallMediaControls::toggleTorch() { return media_.toggleTorch(); }

} // namespace kavo
