/*
 * Decodes a voice message and streams it into a WAV file, whose header is written twice: first as
 * a placeholder, then with the real size once decoding is over. The decoder pushes frames into
 * WavSink and calls back to check for cancellation; the outermost function deletes the output when
 * anything throws.
 */
#include "platform/audio/voice_wav_conversion.h"

#include "base/errors.h"
#include "platform/audio/ffmpeg_audio_decoding.h"
#include "platform/private_files.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <span>

namespace kavo {
namespace {

[[noreturn]] void failConversion(const char* what)
{
    throw FormatError(std::string("Voice conversion failed: ") + what);
}

// Lowest byte first, as WAV wants it: 32036 in 4 bytes becomes 24 7D 00 00 in hex.
void putLe(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// The 44-byte header of 16-bit mono PCM at the voice rate holding dataBytes.
QByteArray wavHeader(std::uint32_t dataBytes)
{
    QByteArray h;
    h.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data. One second
    // is 16000 samples, so 32000 data bytes and a RIFF size of 32036.
    putLe(h, 36 + dataBytes, 4);
    h.append("WAVEfmt ");
    putLe(h, 16, 4);
    putLe(h, 1, 2); // PCM
    putLe(h, 1, 2); // mono
    putLe(h, kVoiceWavRate, 4);
    putLe(h, kVoiceWavRate * 2, 4);
    putLe(h, 2, 2);
    putLe(h, 16, 2);
    h.append("data");
    putLe(h, dataBytes, 4);
    return h;
}

class WavSink {
public:
    WavSink(const QString& path, std::int64_t maxSamples) : file_(path), maxSamples_(maxSamples)
    {
        if (!private_files::createOwnerOnlyFile(path) || !file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failConversion("the WAV file cannot be created");
        // The length is not known yet; this holds the 44 bytes that finish() overwrites.
        if (file_.write(wavHeader(0)) != 44) failConversion("writing");
    }
    // False once the limit is passed: nothing more is needed.
    bool append(std::span<const std::byte> frames)
    {
        const auto size = qint64(frames.size());
        if (file_.write(reinterpret_cast<const char*>(frames.data()), size) != size) failConversion("writing");
        // Counts samples of 2 bytes, not bytes. The limit is tested after writing, so the file can
        // run past it: with 60 seconds, 960000 samples still ask for more and 960001 do not.
        written_ += size / 2;
        return written_ <= maxSamples_;
    }
    void finish()
    {
        const std::uint32_t dataBytes = std::uint32_t(written_ * 2);
        // The flush brings out write errors that buffering would otherwise hide until the file is
        // closed.
        if (!file_.seek(0) || file_.write(wavHeader(dataBytes)) != 44 || !file_.flush()) failConversion("writing");
        file_.close();
    }

private:
    QFile file_;
    std::int64_t maxSamples_;
    std::int64_t written_ = 0;
};

void ensureGoingOn(const std::atomic<bool>& cancelled)
{
    if (cancelled.load()) throw StateError("Voice conversion cancelled");
}

void convert(const QString& input, const QString& output, const std::atomic<bool>& cancelled, int maxSeconds)
{
    WavSink sink(output, std::int64_t(kVoiceWavRate) * maxSeconds);
    decodeAudioFile(input, PcmLayout{kVoiceWavRate, 1, PcmSampleFormat::Int16}, "Voice conversion failed",
                    [&sink](std::span<const std::byte> frames) { return sink.append(frames); },
                    [&cancelled] { ensureGoingOn(cancelled); });
    // Catches a cancel that came after the decoder's last check, before the file is finished.
    ensureGoingOn(cancelled);
    sink.finish();
}

} // namespace

void convertAudioToVoiceWav(const QString& input, const QString& output, const std::atomic<bool>& cancelled,
                            int maxSeconds)
{
    try {
        convert(input, output, cancelled, maxSeconds);
    } catch (...) {
        // The sink is already destroyed here and its file closed, which Windows needs before a
        // file can be deleted.
        QFile::remove(output);
        throw;
    }
}

} // namespace kavo
