// The audio recorder as the voice recorder sheet uses it: whether the microphone may be used, recording
// to a file path with fixed settings, stop, cancel (which deletes what was written), release, and how loud
// the microphone is. The adapter
// over the system's microphone and FFmpeg's AAC encoder lives in audio/; tests script a fake.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

struct AudioRecordingSettings {
    int bitRate = 64'000;
    int sampleRate = 24'000;
    int channels = 1;
    // No processing of what the microphone hears.
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
    // The recording pauses while the system interrupts audio.
    bool pauseOnInterruption = true;
};

class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
    // Whether a microphone may be used; the system may ask the user meanwhile.
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts writing AAC-LC in m4a straight to the path (created readable by this user only).
    virtual QCoro::Task<void> start(AudioRecordingSettings settings, QString path) = 0;
    // Finishes the file; its path, or none when nothing was recording.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // Stops and deletes what was written.
    virtual QCoro::Task<void> cancel() = 0;
    // Ends the recorder; a recording still running is cancelled.
    virtual QCoro::Task<void> release() = 0;
    // The length of the audio the last stop finished, as it was encoded; none when the recorder cannot tell.
    [[nodiscard]] virtual std::optional<std::chrono::microseconds> takeLength() const { return std::nullopt; }
    // The loudest sample heard since the last call, 0 (silence) to 1 (full scale); 0 when not recording.
    virtual float takeLevel() { return 0.0f; }
};

using AudioRecorderFactory = std::function<std::unique_ptr<AudioRecorder>()>;

} // namespace kavo
