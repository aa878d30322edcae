#include "platform/audio/qt_pcm_output.h"

#include "base/errors.h"
#include "platform/audio/output_mix_layout.h"
#include "platform/audio/pcm_audio_format.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <optional>
#include <utility>

namespace kavo {
namespace {

class LoudspeakerOutput final : public PcmOutput {
public:
    ~LoudspeakerOutput() override { stop(); }

    PcmLayout open(PcmLayout preferred) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) throw StateError("No loudspeaker is available");
        // Where the system mixes in one layout (Windows), that one: Qt's output then passes the samples through
        // instead of converting them with Media Foundation.
        const std::optional<PcmLayout> mix = defaultOutputMixLayout();
        QAudioFormat format = audioFormatOf(mix.value_or(preferred));
        if (!mix && !device.isFormatSupported(format)) {
            // The device's own rate and channels, in one of the two sample formats the decoder makes.
            format = device.preferredFormat();
            if (format.sampleFormat() != QAudioFormat::Float) format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format)) throw StateError("The loudspeaker cannot play this voice message");
        }
        sink_ = std::make_unique<QAudioSink>(device, format);
        // Queued: the sink reports its states from inside its own reads.
        QObject::connect(
            sink_.get(), &QAudioSink::stateChanged, sink_.get(),
            [this](QAudio::State state) {
                if (state != QAudio::IdleState || !source_ || !source_->atEnd() || !ended_) return;
                // A copy: the player stops the output from inside it.
                const auto end = ended_;
                end();
            },
            Qt::QueuedConnection);
        const bool isFloat = format.sampleFormat() == QAudioFormat::Float;
        return PcmLayout{format.sampleRate(), format.channelCount(), isFloat ? PcmSampleFormat::Float : PcmSampleFormat::Int16};
    }

    void start(QIODevice* source, std::function<void()> ended) override
    {
        if (!sink_) throw StateError("The loudspeaker is not open");
        source_ = source;
        ended_ = std::move(ended);
        sink_->start(source);
        if (sink_->error() == QAudio::OpenError) throw StateError("The loudspeaker cannot be started");
    }

    void suspend() override
    {
        if (sink_) sink_->suspend();
    }

    void resume() override
    {
        if (sink_) sink_->resume();
    }

    void stop() override
    {
        if (sink_) sink_->stop();
        source_ = nullptr;
        ended_ = nullptr;
    }

    [[nodiscard]] qint64 pendingBytes() const override
    {
        if (!sink_ || sink_->state() == QAudio::StoppedState) return 0;
        return std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
    }

private:
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* source_ = nullptr;
    std::function<void()> ended_;
};

} // namespace

std::unique_ptr<PcmOutput> makeLoudspeakerOutput()
{
    return std::make_unique<LoudspeakerOutput>();
}

} // namespace kavo
