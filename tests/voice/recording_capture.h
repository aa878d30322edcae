// A recording as the microphone of the program's own recorder: the take is the recording, encoded by the
// real AAC m4a writer, so the voice message's length and words are the recording's.
#pragma once

#include "platform/audio/ffmpeg_audio_recorder.h"
#include "platform/audio/pcm_capture.h"
#include "voice/voice_wav.h"

#include <memory>
#include <utility>

namespace kavo::test {

// The whole recording reaches the recorder as the take starts: however late the stop comes, the file holds
// the recording and no more.
class RecordingCapture final : public PcmCapture {
public:
    explicit RecordingCapture(std::shared_ptr<const VoiceSamples> recording) : recording_(std::move(recording)) {}
    int open(int) override { return recording_->sampleRate; }
    void start(Sink sink) override { sink(recording_->samples); }
    void stop() override {}

private:
    std::shared_ptr<const VoiceSamples> recording_;
};

// Recorders whose microphone says the WAV file's recording.
[[nodiscard]] inline AudioRecorderFactory recordingRecorders(const QString& wav)
{
    auto recording = std::make_shared<const VoiceSamples>(readVoiceWav(wav, 90));
    return [recording] {
        return std::make_unique<FfmpegAudioRecorder>([recording] { return std::make_unique<RecordingCapture>(recording); },
                                                     [] { return true; });
    };
}

} // namespace kavo::test
