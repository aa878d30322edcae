// The sound devices' side of the stack's audio transport.
#include "platform/webrtc/webrtc_sound_frames.h"

#include <modules/audio_device/include/audio_device_defines.h>

#include <algorithm>
#include <cstring>

namespace kavo::webrtc_adapter {

RecordedFrames::RecordedFrames(std::shared_ptr<SoundTransport> transport, QObject* parent)
    : QIODevice(parent), transport_(std::move(transport))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 RecordedFrames::writeData(const char* data, qint64 length)
{
    pending_.append(data, static_cast<qsizetype>(length));
    qsizetype offset = 0;
    for (; pending_.size() - offset >= soundFrameBytes; offset += soundFrameBytes) {
        const std::lock_guard hold(transport_->lock);
        if (!transport_->transport) continue;
        std::uint32_t newLevel = 0;
        transport_->transport->RecordedDataIsAvailable(pending_.constData() + offset, soundFrameSamples, 2, 1, soundRate,
                                                       static_cast<std::uint32_t>(transport_->playoutDelayMs.load()), 0,
                                                       0, false, newLevel);
    }
    pending_.remove(0, offset);
    return length;
}

PlayoutFrames::PlayoutFrames(std::shared_ptr<SoundTransport> transport, QObject* parent)
    : QIODevice(parent), transport_(std::move(transport))
{
    // Unbuffered: what the sink reads is what it plays next, not frames read far ahead.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PlayoutFrames::nextFrame()
{
    frame_.fill('\0', soundFrameBytes);
    used_ = 0;
    const std::lock_guard hold(transport_->lock);
    if (!transport_->transport) return;
    std::size_t samples = 0;
    std::int64_t elapsedMs = 0;
    std::int64_t ntpMs = 0;
    transport_->transport->NeedMorePlayData(soundFrameSamples, 2, 1, soundRate, frame_.data(), samples, &elapsedMs, &ntpMs);
    // A short answer leaves the rest of the frame silent.
    if (samples < static_cast<std::size_t>(soundFrameSamples)) std::memset(frame_.data() + samples * 2, 0, soundFrameBytes - samples * 2);
}

qint64 PlayoutFrames::readData(char* data, qint64 length)
{
    qint64 copied = 0;
    while (copied < length) {
        if (frame_.isEmpty() || used_ == frame_.size()) nextFrame();
        const qsizetype piece = std::min<qsizetype>(frame_.size() - used_, static_cast<qsizetype>(length - copied));
        std::memcpy(data + copied, frame_.constData() + used_, static_cast<std::size_t>(piece));
        used_ += piece;
        copied += piece;
    }
    return copied;
}

} // namespace kavo::webrtc_adapter
