// The shape of interleaved PCM samples as the decoder makes them and an output plays them.
#pragma once

namespace kavo {

enum class PcmSampleFormat { Int16, Float };

struct PcmLayout {
    int rate = 0;
    int channels = 1;
    PcmSampleFormat format = PcmSampleFormat::Int16;

    [[nodiscard]] int bytesPerFrame() const { return channels * (format == PcmSampleFormat::Int16 ? 2 : 4); }
    friend bool operator==(const PcmLayout&, const PcmLayout&) = default;
};

} // namespace kavo
