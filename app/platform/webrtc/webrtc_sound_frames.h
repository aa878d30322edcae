// The sound between the system's devices and the stack's audio transport, in the stack's 10 ms frames of
// 16-bit samples: the microphone writes 48 kHz mono into one device, the loudspeaker reads the other in the
// layout it plays. Echo cancellation, noise suppression and gain stay in the stack's audio processing.
#pragma once

#include "platform/audio/pcm_layout.h"

#include <QByteArray>
#include <QIODevice>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace webrtc {
class AudioTransport;
}

namespace kavo::webrtc_adapter {

inline constexpr int soundRate = 48000;
inline constexpr int soundFrameSamples = soundRate / 100;
inline constexpr int soundFrameBytes = soundFrameSamples * 2;
// The stack's own layout, which the microphone records in and a loudspeaker plays in unless it mixes in another.
inline constexpr PcmLayout soundLayout{soundRate, 1, PcmSampleFormat::Int16};

// The layout the loudspeaker plays the call in: the one the system mixes in (given its own, Windows' output
// passes the samples through, where another takes Media Foundation's resampler) when the transport can
// answer in it (10 ms frames of whole samples), else the stack's own.
[[nodiscard]] PcmLayout playoutLayoutFor(std::optional<PcmLayout> mix);

// The stack's transport as the device module registered it; the sound threads read it under the lock.
struct SoundTransport {
    std::mutex lock;
    webrtc::AudioTransport* transport = nullptr;
    // What the loudspeaker still holds, for the echo canceller's delay.
    std::atomic<int> playoutDelayMs{0};
};

// Written by the microphone in pieces of any size (open from the start); hands every whole 10 ms frame to
// the transport.
class RecordedFrames final : public QIODevice {
public:
    explicit RecordedFrames(std::shared_ptr<SoundTransport> transport, QObject* parent = nullptr);

    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    std::shared_ptr<SoundTransport> transport_;
    QByteArray pending_;
};

// Read by the loudspeaker in pieces of any size (open from the start); asks the transport for a 10 ms
// frame whenever the last one is used up, and gives silence while there is no transport or it has nothing.
// The transport's mono samples go to every channel of the layout, in its sample format.
class PlayoutFrames final : public QIODevice {
public:
    explicit PlayoutFrames(std::shared_ptr<SoundTransport> transport, PcmLayout layout = soundLayout,
                           QObject* parent = nullptr);

    [[nodiscard]] bool isSequential() const override { return true; }
    // One frame: a loudspeaker that reads what is available stays a frame ahead.
    [[nodiscard]] qint64 bytesAvailable() const override { return frameBytes() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 length) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    [[nodiscard]] qint64 frameBytes() const { return layout_.rate / 100 * layout_.bytesPerFrame(); }
    void nextFrame();

    std::shared_ptr<SoundTransport> transport_;
    PcmLayout layout_;
    std::vector<std::int16_t> samples_;
    QByteArray frame_;
    qsizetype used_ = 0;
};

} // namespace kavo::webrtc_adapter
