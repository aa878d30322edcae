/*
 * Turns mono float samples into an AAC track in an m4a file, using FFmpeg's resampler, encoder and
 * muxer. open() builds the whole chain and writes the header before it sets d_, so a writer that
 * counts as open is fully set up. Each write() resamples into a pending buffer, encodes the full
 * frames found there and leaves the remainder for the next call. finish() empties the resampler,
 * the buffer and the encoder in that order, then writes the trailer and returns the recorded
 * length. discard() closes and deletes the file instead, and the destructor does the same for a
 * writer still open.
 */
#include "platform/audio/aac_m4a_writer.h"

#include "base/errors.h"
#include "platform/private_files.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace kavo {
namespace {

[[noreturn]] void fail(const char* what, int code = 0)
{
    std::string text = std::string("Voice recording failed: ") + what;
    // FFmpeg's error codes are negative; the default 0 leaves the message without a reason.
    if (code < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, reason, sizeof reason);
        text += std::string(" (") + reason + ")";
    }
    throw FormatError(text);
}

// The draft is plaintext audio: only this user may read it, and a link planted at its path is not followed.
void createPrivateFile(const QString& path)
{
    if (!private_files::createOwnerOnlyFile(path)) fail("the file cannot be created");
}

} // namespace

// Owns the FFmpeg objects of one recording, so dropping it on any path, a throw in open()
// included, releases them.
struct AacM4aWriter::Parts {
    QString path;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    std::vector<float> pending;
    std::int64_t samplesEncoded = 0;
    bool headerWritten = false;

    ~Parts() { close(); }

    // May run twice, as the destructor calls it again: the pointers are null after the first run.
    // The output must be closed before its format context, which does not close it when freed. The
    // stream belongs to that context and is only forgotten.
    void close()
    {
        if (packet) av_packet_free(&packet);
        if (resampler) swr_free(&resampler);
        if (codec) avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        stream = nullptr;
    }

    void drainPackets()
    {
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, EOF that it has been flushed and is
            // empty; both are normal ends.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            if (received < 0) fail("encoding", received);
            // The encoder counts in samples, but the muxer may choose another time base for the
            // stream when the header is written, so it is read for each packet.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            if (written < 0) fail("writing", written);
        }
    }

    void encode(const float* samples, int count)
    {
        AVFrame* frame = av_frame_alloc();
        if (!frame) fail("no memory");
        frame->nb_samples = count;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        int result = av_frame_get_buffer(frame, 0);
        if (result >= 0) {
            // One channel: the planar buffer is the samples themselves.
            std::copy(samples, samples + count, reinterpret_cast<float*>(frame->data[0]));
            // The time base is 1/sampleRate, so a timestamp is simply the number of samples before
            // the frame: 0, 1024, 2048 for frames of 1024.
            frame->pts = samplesEncoded;
            samplesEncoded += count;
            result = avcodec_send_frame(codec, frame);
        }
        // Freed before the result is tested, so the throw below does not leak the frame; the
        // encoder holds its own reference to the data.
        av_frame_free(&frame);
        if (result < 0) fail("encoding", result);
        drainPackets();
    }

    // With 2500 samples pending and a frame size of 1024, two frames are encoded and 452 samples
    // stay. The buffer is shifted once, after the loop.
    void encodeFullFrames()
    {
        const int size = codec->frame_size;
        std::size_t offset = 0;
        while (pending.size() - offset >= std::size_t(size)) {
            encode(pending.data() + offset, size);
            offset += std::size_t(size);
        }
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(offset));
    }

    void resample(const float* input, int count)
    {
        // An upper bound for the output, including samples the resampler still holds; only the
        // number really made is appended to pending.
        const int room = swr_get_out_samples(resampler, count);
        if (room <= 0) return;
        std::vector<float> out(static_cast<std::size_t>(room));
        auto* outPlane = reinterpret_cast<std::uint8_t*>(out.data());
        const auto* inPlane = reinterpret_cast<const std::uint8_t*>(input);
        const int made = swr_convert(resampler, &outPlane, room, input ? &inPlane : nullptr, count);
        if (made < 0) fail("resampling", made);
        pending.insert(pending.end(), out.begin(), out.begin() + made);
    }
};

AacM4aWriter::AacM4aWriter() = default;

AacM4aWriter::~AacM4aWriter()
{
    if (isOpen()) discard();
}

bool AacM4aWriter::isOpen() const
{
    return d_ != nullptr;
}

void AacM4aWriter::open(const QString& path, const AudioRecordingSettings& settings, int inputRate)
{
    if (d_) fail("already open");
    if (inputRate <= 0) fail("no input rate");
    auto parts = std::make_unique<Parts>();
    parts->path = path;
    const QByteArray native = QFile::encodeName(path);
    int result = avformat_alloc_output_context2(&parts->format, nullptr, "ipod", native.constData());
    if (result < 0 || !parts->format) fail("no m4a muxer", result);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder) fail("no AAC encoder");
    parts->codec = avcodec_alloc_context3(encoder);
    if (!parts->codec) fail("no memory");
    parts->codec->bit_rate = settings.bitRate;
    parts->codec->sample_rate = settings.sampleRate;
    parts->codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    parts->codec->profile = FF_PROFILE_AAC_LOW;
    parts->codec->time_base = AVRational{1, settings.sampleRate};
    av_channel_layout_default(&parts->codec->ch_layout, settings.channels);
    // Such a container keeps the codec setup in its header rather than in the packets. The flag
    // must be set before the encoder is opened.
    if (parts->format->oformat->flags & AVFMT_GLOBALHEADER) parts->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(parts->codec, encoder, nullptr);
    if (result < 0) fail("the AAC encoder cannot be opened", result);
    parts->stream = avformat_new_stream(parts->format, nullptr);
    if (!parts->stream) fail("no memory");
    parts->stream->time_base = parts->codec->time_base;
    // Copied after opening, because the encoder fills in its setup data only then.
    result = avcodec_parameters_from_context(parts->stream->codecpar, parts->codec);
    if (result < 0) fail("stream parameters", result);

    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    result = swr_alloc_set_opts2(&parts->resampler, &parts->codec->ch_layout, AV_SAMPLE_FMT_FLTP, settings.sampleRate,
                                 &mono, AV_SAMPLE_FMT_FLT, inputRate, 0, nullptr);
    if (result < 0 || swr_init(parts->resampler) < 0) fail("the resampler cannot be opened", result);
    parts->packet = av_packet_alloc();
    if (!parts->packet) fail("no memory");

    // Created only once the encoder and resampler are ready, so an earlier failure leaves no file.
    // From here on, each failure has to remove it.
    createPrivateFile(path);
    result = avio_open(&parts->format->pb, native.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        QFile::remove(path);
        fail("the file cannot be opened", result);
    }
    result = avformat_write_header(parts->format, nullptr);
    if (result < 0) {
        // Closed first, because some systems refuse to delete an open file.
        parts->close();
        QFile::remove(path);
        fail("the m4a header", result);
    }
    parts->headerWritten = true;
    d_ = std::move(parts);
}

void AacM4aWriter::write(std::span<const float> samples)
{
    if (!d_) fail("not open");
    // An empty span may have a null data pointer, which resample() would pass on as the
    // end-of-input signal.
    if (samples.empty()) return;
    d_->resample(samples.data(), int(samples.size()));
    d_->encodeFullFrames();
}

std::chrono::microseconds AacM4aWriter::finish()
{
    if (!d_) fail("not open");
    // Taken out of d_ first, so the writer counts as closed even when a later step throws.
    std::unique_ptr<Parts> parts = std::move(d_);
    try {
        // Null input makes the resampler give out the samples it held back.
        parts->resample(nullptr, 0);
        parts->encodeFullFrames();
        // Counted before the padding, so added silence does not lengthen the result: 2048 encoded
        // and 452 pending give 2500, which at 48000 Hz is 52083 microseconds. The rate is read
        // here too, since close() frees the codec.
        const std::int64_t heard = parts->samplesEncoded + std::int64_t(parts->pending.size());
        const std::int64_t rate = parts->codec->sample_rate;
        if (!parts->pending.empty()) {
            // The encoder takes a short last frame only when it says so; otherwise silence pads it.
            if (!(parts->codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
                parts->pending.resize(std::size_t(parts->codec->frame_size), 0.0f);
            parts->encode(parts->pending.data(), int(parts->pending.size()));
            parts->pending.clear();
        }
        // A null frame tells the encoder that no more input comes; the drain below then runs until
        // EOF. The trailer has to follow the last packet, as it holds the index players need.
        const int flushed = avcodec_send_frame(parts->codec, nullptr);
        if (flushed < 0) fail("flushing", flushed);
        parts->drainPackets();
        const int trailer = av_write_trailer(parts->format);
        if (trailer < 0) fail("the m4a trailer", trailer);
        parts->close();
        return std::chrono::microseconds(rate > 0 ? heard * 1'000'000 / rate : 0);
    } catch (...) {
        parts->close();
        throw;
    }
}

void AacM4aWriter::discard()
{
    if (!d_) return;
    // Copied because the path lives in the parts, which are released first to close the file
    // before it is removed.
    const QString path = d_->path;
    d_.reset();
    QFile::remove(path);
}

} // namespace kavo
