// Fuzzes the WAV reader of the voice recognition: the bytes are a file the platform's conversion wrote. A
// file is read or refused with a house error; what is read has a rate and at most the allowed seconds.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "voice/voice_wav.h"

#include <cmath>
#include <cstring>

namespace {

using namespace kavo;

constexpr int maxSeconds = 2;

QByteArray le(quint32 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) out[i] = char((value >> (8 * i)) & 0xFF);
    return out;
}

// A RIFF WAVE file of the given format and samples.
QByteArray wav(quint16 format, quint16 channels, quint32 rate, quint16 bits, const QByteArray& data)
{
    const quint16 block = quint16(channels * bits / 8);
    const QByteArray fmt = le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) + le(bits, 2);
    const QByteArray body = "WAVE" + ("fmt " + le(fmt.size(), 4) + fmt) + ("data" + le(data.size(), 4) + data);
    return "RIFF" + le(body.size(), 4) + body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::emptyScratchFolder(QStringLiteral("voice")) + QStringLiteral("/voice.wav");
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    fuzz::refusesCleanly([&] {
        const VoiceSamples read = readVoiceWav(path, maxSeconds);
        fuzz::check(read.sampleRate > 0, "samples without a rate");
        fuzz::check(read.samples.size() <= std::size_t(read.sampleRate) * maxSeconds, "more audio than allowed");
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    QByteArray pcm16;
    for (int i = 0; i < 64; ++i) pcm16 += le(quint32(qint16(1000 * std::sin(i / 4.0))) & 0xFFFF, 2);
    QByteArray floats;
    for (int i = 0; i < 16; ++i) {
        float sample = float(i) / 16;
        quint32 bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        floats += le(bits, 4);
    }
    return {
        wav(1, 1, 16000, 16, pcm16),
        wav(1, 2, 8000, 8, QByteArray(40, '\x80')),
        wav(1, 1, 44100, 24, QByteArray(30, '\x10')),
        wav(3, 1, 16000, 32, floats),
        wav(1, 1, 16000, 16, QByteArray()) + "LIST" + le(4, 4) + "INFO",
    };
}
