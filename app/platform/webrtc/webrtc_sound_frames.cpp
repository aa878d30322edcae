// The sound devices' side of the stack's audio transport.
#include "platform/webrtc/webrtc_sound_frames.h"

#include <modules/audio_device/include/audio_device_defines.h>

#include <algorithm>
#include <cstring>

namespace kavo::webrtc_adapter {

// Cuts the microphone's byte stream into 10 ms frames for the transport, and builds the
// loudspeaker's stream from frames the transport gives. Each direction keeps the part of a frame
// that a write or read left over. The transport pointer is used only under the shared lock, taken
// afresh for each frame. Without a transport, recorded frames are discarded and playout yields
// silence.
RecordedFrames::RecordedFrames(std::shared_ptr<SoundTransport> transport, QObject* parent)
    : QIODevice(parent), transport_(std::move(transport))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 RecordedFrames::writeData(const char* data, qint64 length)
{
    pending_.append(data, static_cast<qsizetype>(length));
    qsizetype offset = 0;
    // A frame is 960 bytes, so 2000 pending bytes give two frames and leave 80 for the next write.
    for (; pending_.size() - offset >= soundFrameBytes; offset += soundFrameBytes) {
        const std::lock_guard hold(transport_->lock);
        // The offset still advances, so sound recorded without a transport is dropped rather than
        // piled up and delivered late.
        if (!transport_->transport) continue;
        std::uint32_t newLevel = 0;
        transport_->transport->RecordedDataIsAvailable(pending_.constData() + offset, soundFrameSamples, 2, 1, soundRate,
                                                       static_cast<std::uint32_t>(transport_->playoutDelayMs.load()), 0,
                                                       0, false, newLevel);
    }
    // Removed once after the loop, as the offsets above count from the start of the buffer.
    pending_.remove(0, offset);
    return length;
}

PcmLayout playoutLayoutFor(std::optional<PcmLayout> mix)
{
    // The transport answers 10 ms of whole samples, at 8 kHz or more (up to a sound card's 192 kHz).
    if (!mix || mix->channels < 1 || mix->rate < 8000 || mix->rate > 192000 || mix->rate % 100 != 0) return soundLayout;
    return *mix;
}

PlayoutFrames::PlayoutFrames(std::shared_ptr<SoundTransport> transport, PcmLayout layout, QObject* parent)
    : QIODevice(parent), transport_(std::move(transport)), layout_(layout)
{
    // Unbuffered: what the sink reads is what it plays next, not frames read far ahead.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PlayoutFrames::nextFrame()
{
    const std::size_t count = static_cast<std::size_t>(layout_.rate / 100);
    // Zeroed first, so the frame is silence if no transport is registered.
    samples_.assign(count, 0);
    {
        const std::lock_guard hold(transport_->lock);
        if (transport_->transport) {
            std::size_t given = 0;
            std::int64_t elapsedMs = 0;
            std::int64_t ntpMs = 0;
            transport_->transport->NeedMorePlayData(count, 2, 1, static_cast<std::uint32_t>(layout_.rate), samples_.data(),
                                                    given, &elapsedMs, &ntpMs);
            // A short answer leaves the rest of the frame silent.
            if (given < count) std::fill(samples_.begin() + static_cast<std::ptrdiff_t>(given), samples_.end(), 0);
        }
    }
    frame_.resize(static_cast<qsizetype>(frameBytes()));
    used_ = 0;
    char* out = frame_.data();
    const bool isFloat = layout_.format == PcmSampleFormat::Float;
    for (const std::int16_t sample : samples_) {
        // Scales to floats from -1.0 up to just below 1.0: -32768 becomes -1.0 and 16384 becomes
        // 0.5.
        const float level = static_cast<float>(sample) / 32768.0F;
        for (int channel = 0; channel < layout_.channels; ++channel) {
            if (isFloat) {
                std::memcpy(out, &level, sizeof level);
                out += sizeof level;
            } else {
                std::memcpy(out, &sample, sizeof sample);
                out += sizeof sample;
            }
        }
    }
}

// Always fills the whole request, fetching frames as needed. With 960-byte frames, a read of 1500
// takes one frame and 540 bytes of the next, leaving 420 for the following read.
qint64 PlayoutFrames::readData(char* data, qint64 length)
{
    qint64 copied = 0;
    while (copied < length) {
        // The loop ends only if a new frame holds bytes, so the layout needs a rate of at least
        // 100 and a channel, which playoutLayoutFor's checks ensure.
        if (frame_.isEmpty() || used_ == frame_.size()) nextFrame();
        const qsizetype piece = std::min<qsizetype>(frame_.size() - used_, static_cast<qsizetype>(length - copied));
        std::memcpy(data + copied, frame_.constData() + used_, static_cast<std::size_t>(piece));
        used_ += piece;
        copied += piece;
    }
    return copied;
}

} // namespace kavo::webrtc_adapter
