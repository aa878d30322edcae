// Reads a WAV file as mono float samples with its sample rate, for the recognition worker. The file comes
// from outside (the platform's conversion), so every length is checked before it is used.
#pragma once

#include <QString>

#include <vector>

namespace kavo {

struct VoiceSamples {
    int sampleRate = 0;
    std::vector<float> samples;
};

// PCM of 8, 16, 24 or 32 bits or 32-bit float, any number of channels (mixed down). FormatError for anything
// else, and "Invalid voice duration" for more than maxSeconds of audio before it is read.
[[nodiscard]] VoiceSamples readVoiceWav(const QString& path, int maxSeconds);

} // namespace kavo
