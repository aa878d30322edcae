// Tracks, streams, the test pattern and the renderers over the stack's objects.
#include "platform/webrtc/webrtc_media_objects.h"

#include "platform/webrtc/webrtc_camera.h"

#include "base/errors.h"

#include <api/media_stream_interface.h>
#include <api/video/i420_buffer.h>
#include <api/video/video_frame.h>
#include <api/video/video_sink_interface.h>
#include <media/base/adapted_video_track_source.h>
#include <rtc_base/thread.h>
#include <rtc_base/time_utils.h>

#include <libyuv/convert_argb.h>

#include <QMetaObject>

#include <atomic>
#include <mutex>

namespace kavo::webrtc_adapter {

namespace {

// A thin wrapper that keeps no state of its own: the id, kind and enabled flag are read from the
// engine's track each time, so two wrappers of one track agree.
class WebRtcTrack final : public CallMediaTrack {
public:
    explicit WebRtcTrack(rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track) : track_(std::move(track)) {}

    [[nodiscard]] QString id() const override { return QString::fromStdString(track_->id()); }
    [[nodiscard]] QString kind() const override { return QString::fromStdString(track_->kind()); }
    [[nodiscard]] bool enabled() const override { return track_->enabled(); }
    void setEnabled(bool enabled) override { track_->set_enabled(enabled); }
    QCoro::Task<void> stop() override
    {
        // A local track ends with its source; the stack has no stop of its own for a track.
        track_->set_enabled(false);
        co_return;
    }
    QCoro::Task<bool> switchCamera() override
    {
        // An audio track has no camera to switch and answers true. The check also makes the cast
        // below valid.
        if (track_->kind() != webrtc::MediaStreamTrackInterface::kVideoKind) co_return true;
        auto* video = static_cast<webrtc::VideoTrackInterface*>(track_.get());
        webrtc::VideoTrackSourceInterface* source = video->GetSource();
        // The qualified name picks the free function of webrtc_camera.h over this method. A remote
        // track's source is no camera source, so it answers true as well.
        co_return source ? webrtc_adapter::switchCamera(*source) : true;
    }
    // The desktop has no torch.
    QCoro::Task<bool> hasTorch() override { co_return false; }
    QCoro::Task<void> setTorch(bool) override { co_return; }

    // Adds no reference: the caller must keep the wrapper, or take a reference of its own.
    [[nodiscard]] webrtc::MediaStreamTrackInterface* native() const { return track_.get(); }

private:
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track_;
};

// Wraps the tracks once, when it is built, audio before video. Tracks added to the engine's stream
// later do not appear in tracks().
class WebRtcStream final : public CallMediaStream {
public:
    explicit WebRtcStream(rtc::scoped_refptr<webrtc::MediaStreamInterface> stream) : stream_(std::move(stream))
    {
        for (const auto& track : stream_->GetAudioTracks()) tracks_.push_back(wrapTrack(track.get()));
        for (const auto& track : stream_->GetVideoTracks()) tracks_.push_back(wrapTrack(track.get()));
    }

    [[nodiscard]] QString id() const override { return QString::fromStdString(stream_->id()); }
    [[nodiscard]] std::vector<std::shared_ptr<CallMediaTrack>> tracks() const override { return tracks_; }
    QCoro::Task<void> dispose() override
    {
        // Drops only the wrappers held here. The engine's stream and its tracks stay referenced
        // through stream_ until this object goes.
        tracks_.clear();
        co_return;
    }

    [[nodiscard]] webrtc::MediaStreamInterface* native() const { return stream_.get(); }

private:
    rtc::scoped_refptr<webrtc::MediaStreamInterface> stream_;
    std::vector<std::shared_ptr<CallMediaTrack>> tracks_;
};

// Red, green and blue values of the bars, from left to right.
constexpr std::uint8_t barColours[4][3] = {{235, 40, 40}, {40, 200, 60}, {40, 60, 235}, {240, 240, 240}};

// Writes one I420 picture in two passes: a brightness sample for each pixel, then one pair of
// colour samples for each square of two by two pixels.
void paintPattern(webrtc::I420Buffer& buffer, int frameIndex)
{
    const int width = buffer.width();
    const int height = buffer.height();
    // A quarter of the height, 90 at 360 lines, but at least 8 so that small pictures still show a
    // block.
    const int block = std::max(8, height / 4);
    // The block moves 4 pixels a frame and starts again at the left. At 640 × 360 the range is 640
    // - 90 = 550, so frame 137 puts it at 548 and frame 138 at 552 % 550 = 2. The lower bound of 1
    // avoids a division by zero when the picture is no wider than the block.
    const int blockLeft = (frameIndex * 4) % std::max(1, width - block);
    const auto colourAt = [&](int x, int y, std::uint8_t rgb[3]) {
        if (y < height / 2) {
            // At a width of 640, column 159 gives bar 0, column 160 bar 1 and column 639 bar 3.
            const auto* bar = barColours[std::min(3, x * 4 / width)];
            rgb[0] = bar[0], rgb[1] = bar[1], rgb[2] = bar[2];
        } else {
            // Centres the block in the lower half: at 360 lines it covers rows 225 to 314 of the
            // rows 180 to 359.
            const bool inBlock = x >= blockLeft && x < blockLeft + block && y >= height / 2 + block / 2 &&
                                 y < height / 2 + block / 2 + block;
            rgb[0] = rgb[1] = rgb[2] = inBlock ? 128 : 16;
        }
    };
    std::uint8_t rgb[3];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            colourAt(x, y, rgb);
            // BT.601 brightness in whole numbers, with coefficients scaled by 256, 128 added for
            // rounding and an offset of 16. The red bar gives (15510 + 5160 + 1000 + 128) >> 8 =
            // 85, then 101.
            buffer.MutableDataY()[y * buffer.StrideY() + x] =
                static_cast<std::uint8_t>(((66 * rgb[0] + 129 * rgb[1] + 25 * rgb[2] + 128) >> 8) + 16);
        }
    }
    // The halves round up because an odd size still needs a sample for its last row or column: 5
    // lines have 3 colour rows.
    for (int y = 0; y < (height + 1) / 2; ++y) {
        for (int x = 0; x < (width + 1) / 2; ++x) {
            // The square's top left pixel stands for all of it.
            colourAt(x * 2, y * 2, rgb);
            // The coefficients of each colour formula add up to zero, so a grey gives exactly 128
            // in both planes, while the red bar gives -29 + 128 = 99 here.
            buffer.MutableDataU()[y * buffer.StrideU() + x] =
                static_cast<std::uint8_t>(((-38 * rgb[0] - 74 * rgb[1] + 112 * rgb[2] + 128) >> 8) + 128);
            buffer.MutableDataV()[y * buffer.StrideV() + x] =
                static_cast<std::uint8_t>(((112 * rgb[0] - 94 * rgb[1] - 18 * rgb[2] + 128) >> 8) + 128);
        }
    }
}

// Its thread runs a task that makes one frame and posts the next, until the destructor stops it.
class TestPatternSource : public rtc::AdaptedVideoTrackSource {
public:
    TestPatternSource(int width, int height) : width_(width), height_(height), thread_(rtc::Thread::Create())
    {
        thread_->SetName("test pattern", nullptr);
        thread_->Start();
        // The first frame may be made before the constructor returns, which is why this comes
        // after all members are set.
        thread_->PostTask([this] { produce(); });
    }
    // The last reference may go on one of the stack's threads, which allow no blocking call: the frame
    // thread is told to stop and joined, a frame in progress finishing first.
    ~TestPatternSource() override
    {
        // Set before the join, so a task that has yet to begin returns without making a frame.
        stopped_ = true;
        thread_->Stop();
    }

    SourceState state() const override { return kLive; }
    bool remote() const override { return false; }
    bool is_screencast() const override { return false; }
    absl::optional<bool> needs_denoising() const override { return false; }

private:
    // Runs on the frame thread alone, so frameIndex_ needs no lock.
    void produce()
    {
        if (stopped_) return;
        // A new buffer each time, since a sink may still hold the previous one.
        auto buffer = webrtc::I420Buffer::Create(width_, height_);
        paintPattern(*buffer, frameIndex_++);
        OnFrame(webrtc::VideoFrame::Builder()
                    .set_video_frame_buffer(buffer)
                    .set_timestamp_us(rtc::TimeMicros())
                    .set_rotation(webrtc::kVideoRotation_0)
                    .build());
        // The delay starts after the painting, so the real rate lies a little below 1000 / 33,
        // about 30 frames a second.
        thread_->PostDelayedTask([this] { produce(); }, webrtc::TimeDelta::Millis(33));
    }

    const int width_;
    const int height_;
    int frameIndex_ = 0;
    std::atomic<bool> stopped_{false};
    // Declared last and so destroyed first, while the members its tasks use still exist.
    std::unique_ptr<rtc::Thread> thread_;
};

// The newest frame, converted on the stack's thread, handed to the renderer on the interface thread.
struct FrameMailbox {
    // Guards the two fields below, which the converting thread and the interface thread share.
    std::mutex lock;
    QImage newest;
    // True while a delivery is queued that has not yet taken its image.
    bool posted = false;
};

// Keeps a slow interface from piling up frames: at most one delivery waits, and it takes whatever
// image is newest by then.
class FrameSink final : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    FrameSink(QObject* renderer, std::function<void(QImage)> deliver) : renderer_(renderer), deliver_(std::move(deliver)) {}

    // If three frames arrive before the interface thread gets its turn, the first queues the
    // delivery, the next two only replace the image, and the third is the one shown.
    void OnFrame(const webrtc::VideoFrame& frame) override
    {
        const auto i420 = frame.video_frame_buffer()->ToI420();
        // A buffer that cannot be converted costs one frame and nothing else.
        if (!i420) return;
        // libyuv's ARGB is B, G, R, A in memory: QImage's ARGB32 on a little-endian machine.
        QImage image(i420->width(), i420->height(), QImage::Format_ARGB32);
        libyuv::I420ToARGB(i420->DataY(), i420->StrideY(), i420->DataU(), i420->StrideU(), i420->DataV(),
                           i420->StrideV(), image.bits(), static_cast<int>(image.bytesPerLine()), i420->width(),
                           i420->height());
        // Taken only after the conversion, so the interface thread never waits for one.
        std::lock_guard guard(mailbox_.lock);
        mailbox_.newest = std::move(image);
        if (mailbox_.posted) return;
        mailbox_.posted = true;
        // With the renderer as context, Qt discards the queued call if the renderer is destroyed
        // first. The lambda relies on this, because the sink it captures is a member of that
        // renderer.
        QMetaObject::invokeMethod(
            renderer_,
            [this] {
                QImage image;
                {
                    // The lock is released before the delivery, so frames can come in while the
                    // renderer's listeners run.
                    std::lock_guard guard(mailbox_.lock);
                    image = std::move(mailbox_.newest);
                    mailbox_.posted = false;
                }
                deliver_(std::move(image));
            },
            Qt::QueuedConnection);
    }

private:
    QObject* renderer_;
    std::function<void(QImage)> deliver_;
    FrameMailbox mailbox_;
};

// Shows at most one track at a time; a set track_ means that sink_ is registered with it.
class WebRtcRenderer final : public CallVideoRenderer {
public:
    WebRtcRenderer() : sink_(this, [this](QImage image) { received(std::move(image)); }) {}
    // The sink leaves its track first: after that no frame is converted or posted for this renderer.
    ~WebRtcRenderer() override { detach(); }

    QCoro::Task<void> initialize() override { co_return; }
    void show(std::shared_ptr<CallMediaStream> stream) override
    {
        // A null stream therefore just ends the showing, and the last image stays in frame() until
        // dispose().
        detach();
        if (!stream) return;
        for (const auto& track : stream->tracksOfKind(QStringLiteral("video"))) {
            auto* video = static_cast<webrtc::VideoTrackInterface*>(nativeTrack(*track));
            // A track of another implementation of the port has no engine object and is passed
            // over.
            if (!video) continue;
            // Holds a reference of its own, so the track still exists when detach() takes the sink
            // off, even if the stream has gone.
            track_ = rtc::scoped_refptr<webrtc::VideoTrackInterface>(video);
            track_->AddOrUpdateSink(&sink_, rtc::VideoSinkWants());
            return;
        }
    }
    QCoro::Task<void> dispose() override
    {
        // Must precede the clearing: a delivery still queued then finds no track and cannot bring
        // the image back.
        detach();
        frame_ = QImage();
        co_return;
    }
    [[nodiscard]] QImage frame() const override { return frame_; }

private:
    void detach()
    {
        if (!track_) return;
        track_->RemoveSink(&sink_);
        track_ = nullptr;
    }
    void received(QImage image)
    {
        // Drops an image that was queued before the sink left its track.
        if (!track_ || image.isNull()) return;
        frame_ = std::move(image);
        Q_EMIT frameChanged();
    }

    FrameSink sink_;
    rtc::scoped_refptr<webrtc::VideoTrackInterface> track_;
    QImage frame_;
};

} // namespace

std::shared_ptr<CallMediaTrack> wrapTrack(webrtc::MediaStreamTrackInterface* track)
{
    return std::make_shared<WebRtcTrack>(rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>(track));
}

std::shared_ptr<CallMediaStream> wrapStream(webrtc::MediaStreamInterface* stream)
{
    return std::make_shared<WebRtcStream>(rtc::scoped_refptr<webrtc::MediaStreamInterface>(stream));
}

webrtc::MediaStreamTrackInterface* nativeTrack(const CallMediaTrack& track)
{
    // The cast tells this adapter's wrappers from others, which is what lets callers treat null as
    // foreign.
    const auto* own = dynamic_cast<const WebRtcTrack*>(&track);
    return own ? own->native() : nullptr;
}

webrtc::MediaStreamInterface* nativeStream(const CallMediaStream& stream)
{
    const auto* own = dynamic_cast<const WebRtcStream*>(&stream);
    return own ? own->native() : nullptr;
}

rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> makeTestPatternSource(int width, int height)
{
    return rtc::make_ref_counted<TestPatternSource>(width, height);
}

std::unique_ptr<CallVideoRenderer> makeVideoRenderer()
{
    return std::make_unique<WebRtcRenderer>();
}

} // namespace kavo::webrtc_adapter
