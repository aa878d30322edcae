/*
 * Records from the default input and hands a sink mono float samples, whatever format the device
 * delivers. The order is open(), start(), stop(); stop() drops the source, so another recording
 * needs open() again. Each readyRead leads to deliver(), which mixes down what has arrived.
 */
#include "platform/audio/qt_pcm_capture.h"

#include "base/errors.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <vector>

namespace kavo {
namespace {

class MicrophoneCapture final : public PcmCapture {
public:
    ~MicrophoneCapture() override { stop(); }

    int open(int preferredRate) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) throw StateError("No microphone is available");
        QAudioFormat format;
        format.setSampleRate(preferredRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        // The device's own format may differ in rate, channels and sample type, so callers must go
        // by the returned rate, not the one they asked for.
        if (!device.isFormatSupported(format)) format = device.preferredFormat();
        format_ = format;
        source_ = std::make_unique<QAudioSource>(device, format_);
        return format_.sampleRate();
    }

    void start(Sink sink) override
    {
        if (!source_) throw StateError("The microphone is not open");
        sink_ = std::move(sink);
        io_ = source_->start();
        if (!io_) throw StateError("The microphone cannot be started");
        QObject::connect(io_, &QIODevice::readyRead, io_, [this] { deliver(); });
    }

    void stop() override
    {
        if (!source_) return;
        if (io_) {
            // Disconnected first, so that no further signal delivers; the direct call then hands
            // over what is still buffered. This has to come before the source stops, while the
            // device can still be read.
            QObject::disconnect(io_, nullptr, nullptr, nullptr);
            deliver();
        }
        source_->stop();
        io_ = nullptr;
        source_.reset();
    }

private:
    void deliver()
    {
        if (!io_ || !sink_) return;
        const QByteArray bytes = io_->readAll();
        const int channels = std::max(1, format_.channelCount());
        const int frameBytes = format_.bytesPerFrame();
        if (frameBytes <= 0) return;
        // Stereo 16-bit input has 4 bytes a frame, so 1920 bytes make 480 mono samples; a frame of
        // 0.5 and 0.25 becomes 0.375.
        const qsizetype frames = bytes.size() / frameBytes;
        std::vector<float> mono(std::size_t(frames), 0.0f);
        for (qsizetype f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += format_.normalizedSampleValue(bytes.constData() + f * frameBytes + c * format_.bytesPerSample());
            mono[std::size_t(f)] = sum / float(channels);
        }
        if (!mono.empty()) sink_(mono);
    }

    QAudioFormat format_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    Sink sink_;
};

} // namespace

std::unique_ptr<PcmCapture> makeMicrophoneCapture()
{
    return std::make_unique<MicrophoneCapture>();
}

bool microphoneAvailable()
{
    return !QMediaDevices::audioInputs().isEmpty();
}

} // namespace kavo
