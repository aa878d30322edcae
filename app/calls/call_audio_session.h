// The call's audio routing through the media stack's loudspeaker operations.
#pragma once

#include <QCoro/QCoroTask>

namespace kavo {

class CallMediaStack;

class PlatformCallAudioSession final {
public:
    explicit PlatformCallAudioSession(CallMediaStack& stack) : stack_(stack) {}

    // With the speaker: loudspeaker on, a Bluetooth headset preferred when one is present; else off.
    QCoro::Task<void> start(bool speaker);
    QCoro::Task<void> setSpeaker(bool on);
    // Nothing to end on this platform.
    QCoro::Task<void> stop();

private:
    CallMediaStack& stack_;
};

} // namespace kavo
