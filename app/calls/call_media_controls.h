// The user's switches of a one-to-one call (microphone, loudspeaker, camera and torch) and its two video
// renderers, as the call screens use them.
#pragma once

#include <QCoro/QCoroTask>

namespace kavo {

class CallMedia;
class CallVideoRenderer;

class CallMediaControls final {
public:
    explicit CallMediaControls(CallMedia& media) : media_(media) {}

    [[nodiscard]] bool muted() const;
    [[nodiscard]] bool speakerOn() const;
    [[nodiscard]] bool cameraOn() const;
    [[nodiscard]] bool frontCamera() const;
    [[nodiscard]] bool torchAvailable() const;
    [[nodiscard]] bool torchOn() const;
    [[nodiscard]] CallVideoRenderer& localRenderer() const;
    [[nodiscard]] CallVideoRenderer& remoteRenderer() const;

    QCoro::Task<void> toggleMute();
    QCoro::Task<void> toggleSpeaker();
    QCoro::Task<void> toggleCamera();
    QCoro::Task<void> switchCamera();
    QCoro::Task<void> toggleTorch();

private:
    CallMedia& media_;
};

} // namespace kavo
