// The audio recorder of the program: a PCM capture (the microphone) encoded as it comes by the AAC m4a
// writer; its permission is that an input device exists.
#pragma once

#include "platform/audio/pcm_capture.h"
#include "platform/audio_recorder.h"

#include <functional>
#include <memory>

namespace kavo {

class AacM4aWriter;

class FfmpegAudioRecorder final : public AudioRecorder {
public:
    FfmpegAudioRecorder(PcmCaptureFactory captures, std::function<bool()> permission);
    ~FfmpegAudioRecorder() override;

    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<void> start(AudioRecordingSettings settings, QString path) override;
    QCoro::Task<std::optional<QString>> stop() override;
    QCoro::Task<void> cancel() override;
    QCoro::Task<void> release() override;
    float takeLevel() override;
    [[nodiscard]] std::optional<std::chrono::microseconds> takeLength() const override { return length_; }

    [[nodiscard]] bool recording() const { return writer_ != nullptr; }

private:
    void halt();

    PcmCaptureFactory captures_;
    std::function<bool()> permission_;
    std::unique_ptr<PcmCapture> capture_;
    std::unique_ptr<AacM4aWriter> writer_;
    QString path_;
    // What the writer encoded of the last finished take.
    std::optional<std::chrono::microseconds> length_;
    // The loudest sample since takeLevel last asked.
    float peak_ = 0.0f;
    // A failure of the writer while samples came in; reported by stop.
    std::exception_ptr writeFailure_;
};

// The recorder of the system's microphone.
[[nodiscard]] AudioRecorderFactory microphoneRecorderFactory();

} // namespace kavo
