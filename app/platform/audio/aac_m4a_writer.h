// Encodes mono float samples as AAC-LC into an m4a file with FFmpeg: resampled to the settings' rate,
// written as the samples come, and finished or discarded once.
#pragma once

#include "platform/audio_recorder.h"

#include <QString>

#include <chrono>
#include <memory>
#include <span>

namespace kavo {

class AacM4aWriter final {
public:
    AacM4aWriter();
    ~AacM4aWriter();
    AacM4aWriter(const AacM4aWriter&) = delete;
    AacM4aWriter& operator=(const AacM4aWriter&) = delete;

    // Creates the file (readable and writable by this user only; a link at the path is refused) and writes
    // the header; samples then come at inputRate. FormatError when the encoder or the file cannot be opened.
    void open(const QString& path, const AudioRecordingSettings& settings, int inputRate);
    void write(std::span<const float> samples);
    // Encodes what is pending and writes the trailer; the file is complete afterwards. The length of the
    // audio written (padding of the last frame left out).
    std::chrono::microseconds finish();
    // Closes without finishing and deletes the file.
    void discard();
    [[nodiscard]] bool isOpen() const;

private:
    struct Parts;
    std::unique_ptr<Parts> d_;
};

} // namespace kavo
