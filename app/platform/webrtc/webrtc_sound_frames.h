// The sound between the system's devices and the stack's audio transport, in the stack's 10 ms frames of
// 48 kHz mono 16-bit samples: the microphone writes into one device, the loudspeaker reads from the other.
// Echo cancellation, noise suppression and gain stay in the stack's audio processing.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <atomic>
#include <memory>
#include <mutex>

namespace webrtc {
class AudioTransport;
}

namespace kavo::webrtc_adapter {

inline constexpr int soundRate = 48000;
inline constexpr int soundFrameSamples = soundRate / 100;
inline constexpr int soundFrameBytes = soundFrameSamples * 2;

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
class PlayoutFrames final : public QIODevice {
public:
    explicit PlayoutFrames(std::shared_ptr<SoundTransport> transport, QObject* parent = nullptr);

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override { return soundFrameBytes + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 length) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void nextFrame();

    std::shared_ptr<SoundTransport> transport_;
    QByteArray frame_;
    qsizetype used_ = 0;
};

} // namespace kavo::webrtc_adapter
