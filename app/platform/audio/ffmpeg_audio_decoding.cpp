/*
 * Demuxes, decodes and resamples one audio file in a single pass. An object made for each call
 * owns the FFmpeg contexts: open builds them from the container down to the resampler, then run
 * pumps packets through the decoder and the resampler into the caller's callback. Failures in
 * either step leave as a FormatError, and exceptions thrown by the callbacks pass through
 * unchanged; the destructor frees whatever had been built by then.
 */
#include "platform/audio/ffmpeg_audio_decoding.h"

#include "base/errors.h"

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

class Decoding {
public:
    explicit Decoding(std::string failure) : failure_(std::move(failure)) {}
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    // Also runs when open failed halfway, since the constructor had finished by then; members not
    // reached are still null and are skipped.
    ~Decoding()
    {
        if (frame_) av_frame_free(&frame_);
        if (packet_) av_packet_free(&packet_);
        if (resampler_) swr_free(&resampler_);
        if (codec_) avcodec_free_context(&codec_);
        if (format_) avformat_close_input(&format_);
    }

    // Only a negative code adds FFmpeg's own reason: a plain call ends after the words in what, a
    // failed read becomes "<failure>: reading (<reason>)".
    [[noreturn]] void fail(const char* what, int code = 0) const
    {
        std::string text = failure_ + ": " + what;
        if (code < 0) {
            char reason[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(code, reason, sizeof reason);
            text += std::string(" (") + reason + ")";
        }
        throw FormatError(text);
    }

    void open(const QString& input, PcmLayout layout)
    {
        if (layout.rate <= 0 || layout.channels < 1) fail("no output layout");
        const QByteArray name = QFile::encodeName(input);
        int code = avformat_open_input(&format_, name.constData(), nullptr, nullptr);
        if (code < 0) fail("the audio cannot be opened", code);
        code = avformat_find_stream_info(format_, nullptr);
        if (code < 0) fail("the audio cannot be read", code);
        const AVCodec* decoder = nullptr;
        // Picks the decoder along with the stream. A negative result is passed to fail as the
        // code, so its reason reaches the message.
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder) fail("no audio stream", stream_);
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_) fail("no decoder");
        code = avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar);
        if (code < 0) fail("the decoder cannot be set up", code);
        code = avcodec_open2(codec_, decoder, nullptr);
        if (code < 0) fail("the decoder cannot be opened", code);
        // A stream that names no channel count is taken as mono, so that the resampler gets a
        // usable input layout.
        if (codec_->ch_layout.nb_channels < 1) av_channel_layout_default(&codec_->ch_layout, 1);
        AVChannelLayout out;
        av_channel_layout_default(&out, layout.channels);
        const AVSampleFormat sampleFormat = layout.format == PcmSampleFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
        code = swr_alloc_set_opts2(&resampler_, &out, sampleFormat, layout.rate, &codec_->ch_layout,
                                   codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        if (code < 0) fail("the resampler cannot be set up", code);
        // A mono voice on two channels: as loud on each as alone, as the system's own players play it (FFmpeg
        // would lower each by 3 dB).
        if (codec_->ch_layout.nb_channels == 1 && layout.channels == 2) {
            // One row for each output channel and a single input column, hence the stride of 1:
            // left = 1.0 * voice, right = 1.0 * voice. The matrix has to be set before swr_init,
            // which prepares the mixing from it.
            const double both[2] = {1.0, 1.0};
            code = swr_set_matrix(resampler_, both, 1);
            if (code < 0) fail("the resampler cannot be set up", code);
        }
        code = swr_init(resampler_);
        if (code < 0) fail("the resampler cannot be set up", code);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) fail("out of memory");
        frameBytes_ = layout.bytesPerFrame();
    }

    void run(const PcmTake& take, const std::function<void()>& betweenPackets)
    {
        std::vector<std::byte> out;
        bool more = true;
        // Resamples one decoded frame (none: flushes the resampler) and hands it on.
        const auto resample = [&](const AVFrame* decoded) {
            const int inCount = decoded ? decoded->nb_samples : 0;
            // An upper bound that counts the samples still held from earlier frames; only the part
            // really made is handed on. With stereo floats (8 bytes a frame) a room of 1024 needs
            // 8192 bytes.
            const int room = swr_get_out_samples(resampler_, inCount);
            if (room <= 0) return;
            out.resize(std::size_t(room) * std::size_t(frameBytes_));
            auto* target = reinterpret_cast<std::uint8_t*>(out.data());
            const int made = swr_convert(resampler_, &target, room,
                                         decoded ? const_cast<const std::uint8_t**>(decoded->extended_data) : nullptr,
                                         inCount);
            if (made < 0) fail("resampling", made);
            const std::size_t bytes = std::size_t(made) * std::size_t(frameBytes_);
            // take stands first in the expression, so it still gets the packet's remaining frames
            // after it has said false, while more cannot turn true again.
            if (made > 0) more = take(std::span<const std::byte>(out.data(), bytes)) && more;
        };
        // One packet may yield no frame or several, so frames are taken until the decoder wants
        // input (EAGAIN) or has ended (EOF). This also makes room for the next packet.
        const auto drainFrames = [&] {
            for (;;) {
                const int received = avcodec_receive_frame(codec_, frame_);
                if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
                if (received < 0) fail("decoding", received);
                resample(frame_);
                av_frame_unref(frame_);
            }
        };
        while (more) {
            betweenPackets();
            const int read = av_read_frame(format_, packet_);
            if (read == AVERROR_EOF) break;
            if (read < 0) fail("reading", read);
            if (packet_->stream_index == stream_) {
                const int sent = avcodec_send_packet(codec_, packet_);
                // Sending leaves the packet's reference with the caller, so it is dropped here,
                // before a failure can throw.
                av_packet_unref(packet_);
                if (sent < 0 && sent != AVERROR(EAGAIN)) fail("decoding", sent);
                drainFrames();
            } else {
                av_packet_unref(packet_);
            }
        }
        // At the end of the file a null packet makes the decoder give up its delayed frames, and
        // only then is the resampler flushed; the other way round its held samples would come out
        // before those frames. Skipped when the taker wanted no more.
        if (more) {
            avcodec_send_packet(codec_, nullptr);
            drainFrames();
            resample(nullptr);
        }
    }

private:
    std::string failure_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    // Bytes of one output frame, all channels together: 2 for mono Int16, 8 for stereo Float.
    int frameBytes_ = 0;
};

} // namespace

void decodeAudioFile(const QString& input, PcmLayout layout, const std::string& failure, const PcmTake& take,
                     const std::function<void()>& betweenPackets)
{
    Decoding decoding(failure);
    decoding.open(input, layout);
    decoding.run(take, betweenPackets);
}

} // namespace kavo
