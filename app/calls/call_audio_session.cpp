// The call's audio routing.
#include "calls/call_audio_session.h"

#include "platform/call_media_stack.h"

namespace kavo {

// Maps the call's speaker choice onto the media stack's loudspeaker operations; start and
// setSpeaker return the stack's own task, while stop completes at once.
QCoro::Task<void> PlatformCallAudioSession::start(bool speaker)
{
    if (speaker) return stack_.setSpeakerphoneOnButPreferBluetooth();
    return stack_.setSpeakerphoneOn(false);
}

QCoro::Task<void> PlatformCallAudioSession::setSpeaker(bool on)
{
    return stack_.setSpeakerphoneOn(on);
}

QCoro::Task<void> PlatformCallAudioSession::stop()
{
    co_return;
}

} // namespace kavo
