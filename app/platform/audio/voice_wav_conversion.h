// Converts a voice message's audio (AAC in m4a, or anything else FFmpeg reads) into the 16 kHz mono 16-bit
// WAV file the speech recogniser takes. Runs on a worker; a cancel flag is read between packets.
#pragma once

#include <QString>

#include <atomic>

namespace kavo {

inline constexpr int kVoiceWavRate = 16'000;

// Writes the WAV at output (owner-only; a link at the path is refused), stopping once more than maxSeconds
// of audio came out, so that an overlong message is still told apart by its length. FormatError for audio
// that cannot be read, StateError "Voice conversion cancelled" once cancelled; the output is deleted on
// every failure.
void convertAudioToVoiceWav(const QString& input, const QString& output, const std::atomic<bool>& cancelled,
                            int maxSeconds);

} // namespace kavo
