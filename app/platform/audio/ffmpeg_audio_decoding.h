// Reads an audio file with FFmpeg (AAC in m4a, or anything else it reads) and hands its samples on,
// interleaved in the layout asked for: the transcripts' WAV conversion and the player both decode this way.
// Runs on a worker.
#pragma once

#include "platform/audio/pcm_layout.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace kavo {

// Given whole frames; false once no more is wanted (the packet being decoded is still handed on).
using PcmTake = std::function<bool(std::span<const std::byte> frames)>;

// Decodes input's audio resampled to layout and hands it to take in runs; betweenPackets is called before each
// packet is read (it throws to stop). FormatError "<failure>: <what went wrong> (<FFmpeg's reason>)" when the
// audio cannot be opened, read or decoded.
void decodeAudioFile(const QString& input, PcmLayout layout, const std::string& failure, const PcmTake& take,
                     const std::function<void()>& betweenPackets);

} // namespace kavo
