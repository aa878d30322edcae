/*
 * Passes captured samples straight to an m4a writer and keeps their peak for takeLevel. The
 * writer's presence marks a take as running: start sets it, stop and cancel clear it. Each way out
 * halts the capture before the writer is finished or discarded, so that no samples reach a closed
 * file.
 */
#include "platform/audio/ffmpeg_audio_recorder.h"

#include "base/errors.h"
#include "platform/audio/aac_m4a_writer.h"
#include "platform/audio/qt_pcm_capture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavo {

FfmpegAudioRecorder::FfmpegAudioRecorder(PcmCaptureFactory captures, std::function<bool()> permission)
    : captures_(std::move(captures)), permission_(std::move(permission))
{
}

// A take still running is deleted; a finished one stays, since stop has moved the writer out.
FfmpegAudioRecorder::~FfmpegAudioRecorder()
{
    halt();
    if (writer_) writer_->discard();
}

QCoro::Task<bool> FfmpegAudioRecorder::hasPermission()
{
    co_return permission_ && permission_();
}

QCoro::Task<void> FfmpegAudioRecorder::start(AudioRecordingSettings settings, QString path)
{
    if (writer_) throw StateError("The recorder is already recording");
    auto capture = captures_();
    // The capture opens first because the writer needs the rate it will really deliver, which may
    // differ from the settings' rate.
    const int rate = capture->open(settings.sampleRate);
    auto writer = std::make_unique<AacM4aWriter>();
    writer->open(path, settings, rate);
    // Members change only once both have opened, so an earlier failure leaves the recorder idle.
    capture_ = std::move(capture);
    writer_ = std::move(writer);
    path_ = path;
    length_.reset();
    writeFailure_ = nullptr;
    peak_ = 0.0f;
    try {
        capture_->start([this](std::span<const float> samples) {
            if (!writer_ || writeFailure_) return;
            // Clipped to full scale: -1.3 counts as 1.0.
            for (const float sample : samples) peak_ = std::max(peak_, std::min(1.0f, std::abs(sample)));
            try {
                writer_->write(samples);
            } catch (...) {
                // Kept for stop, which reports it; the capture runs on until then.
                writeFailure_ = std::current_exception();
            }
        });
    } catch (...) {
        halt();
        writer_->discard();
        writer_.reset();
        throw;
    }
    co_return;
}

void FfmpegAudioRecorder::halt()
{
    if (capture_) capture_->stop();
    capture_.reset();
}

QCoro::Task<std::optional<QString>> FfmpegAudioRecorder::stop()
{
    if (!writer_) co_return std::nullopt;
    halt();
    // Moved out first, so that the recorder is idle again even if finishing throws.
    std::unique_ptr<AacM4aWriter> writer = std::move(writer_);
    if (writeFailure_) {
        writer->discard();
        std::rethrow_exception(std::exchange(writeFailure_, nullptr));
    }
    length_ = writer->finish();
    co_return path_;
}

QCoro::Task<void> FfmpegAudioRecorder::cancel()
{
    halt();
    if (writer_) writer_->discard();
    writer_.reset();
    co_return;
}

float FfmpegAudioRecorder::takeLevel()
{
    if (!writer_) return 0.0f;
    // Reading resets the peak, so each call covers only the samples since the last one.
    return std::exchange(peak_, 0.0f);
}

QCoro::Task<void> FfmpegAudioRecorder::release()
{
    auto cancelling = cancel();
    co_await std::move(cancelling);
}

AudioRecorderFactory microphoneRecorderFactory()
{
    return [] { return std::make_unique<FfmpegAudioRecorder>(makeMicrophoneCapture, microphoneAvailable); };
}

} // namespace kavo
