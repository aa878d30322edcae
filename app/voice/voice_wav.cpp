/*
 * Turns a WAV file into mono floats in one pass over its chunks. The format chunk has to come
 * before the data chunk, because the frame size, the sample decoding and the limit on the duration
 * all follow from it. Unknown chunks are skipped, the first data chunk ends the reading, and input
 * that can't be used raises FormatError.
 */
#include "voice/voice_wav.h"

#include "base/errors.h"

#include <QFile>

#include <cstdint>
#include <cstring>

namespace kavo {
namespace {

std::uint32_t le32(const char* p)
{
    // Each byte becomes unsigned first: where char is signed, a byte of 0x80 or more would
    // otherwise spread ones over the higher bits. The bytes 80 BB 00 00 give 48000.
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
           std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

std::uint16_t le16(const char* p)
{
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}

float sampleAt(const char* p, int bits, bool isFloat)
{
    if (isFloat) {
        float value = 0;
        const std::uint32_t raw = le32(p);
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    switch (bits) {
    // 8-bit samples are unsigned with silence at 128, so 0 becomes -1, 128 becomes 0 and 255
    // becomes about 0.992. The wider integer formats are signed.
    case 8: return (float(std::uint8_t(p[0])) - 128.0f) / 128.0f;
    case 16: return float(std::int16_t(le16(p))) / 32768.0f;
    case 24: {
        // The top byte alone is taken as signed, which carries the sign into the full 32 bits: 00
        // 00 80 gives -8388608, thus -1.
        std::int32_t v = std::int32_t(std::uint8_t(p[0])) | std::int32_t(std::uint8_t(p[1])) << 8 | std::int32_t(std::int8_t(p[2])) << 16;
        return float(v) / 8388608.0f;
    }
    default: return float(double(std::int32_t(le32(p))) / 2147483648.0);
    }
}

} // namespace

VoiceSamples readVoiceWav(const QString& path, int maxSeconds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FormatError("Voice audio cannot be read");
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        throw FormatError("Not a WAV file");
    int channels = 0;
    int rate = 0;
    int bits = 0;
    bool isFloat = false;
    bool haveFormat = false;
    for (;;) {
        char chunk[8];
        if (file.read(chunk, 8) != 8) throw FormatError("WAV file without data");
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > 1024) throw FormatError("Invalid WAV format chunk");
            // An odd chunk is followed by a padding byte, read along so that the next chunk header
            // starts in the right place. The check below doesn't insist on that byte.
            const QByteArray fmt = file.read(size + (size & 1));
            if (fmt.size() < qsizetype(size)) throw FormatError("Invalid WAV format chunk");
            std::uint16_t tag = le16(fmt.constData());
            channels = le16(fmt.constData() + 2);
            // Capped before the conversion, since a larger unsigned value could turn negative as
            // an int.
            rate = int(std::min<std::uint32_t>(le32(fmt.constData() + 4), 1'000'000));
            bits = le16(fmt.constData() + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format's first two bytes.
            if (tag == 0xFFFE && size >= 26) tag = le16(fmt.constData() + 24);
            isFloat = tag == 3;
            if (!(tag == 1 || (isFloat && bits == 32)) || channels < 1 || channels > 8 ||
                !(bits == 8 || bits == 16 || bits == 24 || bits == 32))
                throw FormatError("Unsupported WAV format");
            haveFormat = true;
            continue;
        }
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) throw FormatError("WAV data before its format");
            const int frameBytes = channels * bits / 8;
            // The size in the header may exceed what the file holds, so the smaller of the two
            // counts. Stereo at 16 bits has 4-byte frames: 4003 bytes give 1000 frames, and the
            // last 3 bytes are dropped.
            const qint64 available = std::min<qint64>(qint64(size), file.size() - file.pos());
            const qint64 frames = available / frameBytes;
            // A rate of 0 gives no duration to bound the samples by: refused before they are read.
            if (rate <= 0 || frames > qint64(rate) * maxSeconds) throw FormatError("Invalid voice duration");
            const QByteArray data = file.read(frames * frameBytes);
            VoiceSamples out;
            out.sampleRate = rate;
            // Sized by the bytes that were really read, so a short read gives fewer samples and no
            // access past the data.
            out.samples.resize(std::size_t(data.size() / frameBytes));
            const int step = bits / 8;
            for (std::size_t f = 0; f < out.samples.size(); ++f) {
                const char* frame = data.constData() + qsizetype(f) * frameBytes;
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += sampleAt(frame + c * step, bits, isFloat);
                // The average rather than the sum keeps channels that each lie within -1 and 1
                // inside that range.
                out.samples[f] = sum / float(channels);
            }
            return out;
        }
        // Another chunk: skipped, padded to an even length.
        if (!file.seek(file.pos() + qint64(size) + (size & 1))) throw FormatError("WAV file without data");
    }
}

} // namespace kavo
