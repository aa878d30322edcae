#include "platform/audio/voice_wav_conversion.h"

#include "base/errors.h"
#include "platform/private_files.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <vector>

namespace kavo {
namespace {

[[noreturn]] void failConversion(const char* what, int code = 0)
{
    std::string text = std::string("Voice conversion failed: ") + what;
    if (code < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, reason, sizeof reason);
        text += std::string(" (") + reason + ")";
    }
    throw FormatError(text);
}

void putLe(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// The 44-byte header of 16-bit mono PCM at the voice rate holding dataBytes.
QByteArray wavHeader(std::uint32_t dataBytes)
{
    QByteArray h;
    h.append("RIFF");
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

struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

    ~Decoding()
    {
        if (frame) av_frame_free(&frame);
        if (packet) av_packet_free(&packet);
        if (resampler) swr_free(&resampler);
        if (codec) avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
    }

    void open(const QString& input)
    {
        const QByteArray name = QFile::encodeName(input);
        int code = avformat_open_input(&format, name.constData(), nullptr, nullptr);
        if (code < 0) failConversion("the audio cannot be opened", code);
        code = avformat_find_stream_info(format, nullptr);
        if (code < 0) failConversion("the audio cannot be read", code);
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) failConversion("no audio stream", stream);
        codec = avcodec_alloc_context3(decoder);
        if (!codec) failConversion("no decoder");
        code = avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        if (code < 0) failConversion("the decoder cannot be set up", code);
        code = avcodec_open2(codec, decoder, nullptr);
        if (code < 0) failConversion("the decoder cannot be opened", code);
        if (codec->ch_layout.nb_channels < 1) av_channel_layout_default(&codec->ch_layout, 1);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        code = swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_S16, kVoiceWavRate, &codec->ch_layout,
                                   codec->sample_fmt, codec->sample_rate, 0, nullptr);
        if (code < 0 || swr_init(resampler) < 0) failConversion("the resampler cannot be set up", code);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!packet || !frame) failConversion("out of memory");
    }
};

class WavSink {
public:
    WavSink(const QString& path, std::int64_t maxSamples) : file_(path), maxSamples_(maxSamples)
    {
        if (!private_files::createOwnerOnlyFile(path) || !file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failConversion("the WAV file cannot be created");
        if (file_.write(wavHeader(0)) != 44) failConversion("writing");
    }
    // False once the limit is passed: nothing more is needed.
    bool append(const std::int16_t* samples, int count)
    {
        const QByteArray bytes(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
        if (file_.write(bytes) != bytes.size()) failConversion("writing");
        written_ += count;
        return written_ <= maxSamples_;
    }
    void finish()
    {
        const std::uint32_t dataBytes = std::uint32_t(written_ * 2);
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
    Decoding d;
    d.open(input);
    WavSink sink(output, std::int64_t(kVoiceWavRate) * maxSeconds);
    std::vector<std::int16_t> out;
    bool more = true;
    // Resamples one decoded frame (none: flushes the resampler) into the sink.
    const auto take = [&](const AVFrame* frame) {
        const int inCount = frame ? frame->nb_samples : 0;
        const int room = swr_get_out_samples(d.resampler, inCount);
        if (room <= 0) return;
        out.resize(std::size_t(room));
        auto* target = reinterpret_cast<std::uint8_t*>(out.data());
        const int made = swr_convert(d.resampler, &target, room,
                                     frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inCount);
        if (made < 0) failConversion("resampling", made);
        if (made > 0) more = sink.append(out.data(), made) && more;
    };
    const auto drainFrames = [&] {
        for (;;) {
            const int received = avcodec_receive_frame(d.codec, d.frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            if (received < 0) failConversion("decoding", received);
            take(d.frame);
            av_frame_unref(d.frame);
        }
    };
    while (more) {
        ensureGoingOn(cancelled);
        const int read = av_read_frame(d.format, d.packet);
        if (read == AVERROR_EOF) break;
        if (read < 0) failConversion("reading", read);
        if (d.packet->stream_index == d.stream) {
            const int sent = avcodec_send_packet(d.codec, d.packet);
            av_packet_unref(d.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) failConversion("decoding", sent);
            drainFrames();
        } else {
            av_packet_unref(d.packet);
        }
    }
    if (more) {
        avcodec_send_packet(d.codec, nullptr);
        drainFrames();
        take(nullptr);
    }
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
        QFile::remove(output);
        throw;
    }
}

} // namespace kavo
