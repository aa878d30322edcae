// The camera source: the stack's capture module of one device hands its frames to a track source, which
// the track keeps when the source switches to another device.
#include "platform/webrtc/webrtc_camera.h"

#include "base/errors.h"

#include <api/make_ref_counted.h>
#include <api/video/video_frame.h>
#include <api/video/video_sink_interface.h>
#include <media/base/adapted_video_track_source.h>
#include <modules/video_capture/video_capture.h>
#include <modules/video_capture/video_capture_factory.h>

#include <memory>
#include <mutex>
#include <string>

namespace kavo::webrtc_adapter {

namespace {

using DeviceInfo = webrtc::VideoCaptureModule::DeviceInfo;

// Sits between two parts of the engine: as a sink it takes the capture module's frames, as a
// source it passes them to the track's sinks. Switching replaces only the module, so the track
// notices no change of source.
class CameraSource : public rtc::AdaptedVideoTrackSource, public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    // Opens device 0 or throws, so a source that exists has started at least once.
    CameraSource(int width, int height) : width_(width), height_(height), devices_(webrtc::VideoCaptureFactory::CreateDeviceInfo())
    {
        if (!devices_ || devices_->NumberOfDevices() == 0) throw StateError("No camera found");
        if (!open(0)) throw StateError("The camera did not start");
    }
    ~CameraSource() override { close(); }

    // Answers whether the front camera is shown afterwards.
    bool next()
    {
        // Keeps two switches apart. Frames do not take this lock.
        const std::lock_guard hold(lock_);
        const int count = static_cast<int>(devices_->NumberOfDevices());
        // With no other camera nothing is closed, and the picture goes on without a gap.
        if (count < 2) return index_ == 0;
        const int previous = index_;
        close();
        // With three devices, index 2 leads to (2 + 1) % 3 = 0. If the next device fails, the
        // previous one is reopened; if that fails too, no module is left and no frames come.
        if (!open((previous + 1) % count) && !open(previous)) throw StateError("The camera did not start");
        return index_ == 0;
    }

    // The qualified name reaches the base's method; without it this override would call itself.
    void OnFrame(const webrtc::VideoFrame& frame) override { rtc::AdaptedVideoTrackSource::OnFrame(frame); }

    SourceState state() const override { return kLive; }
    bool remote() const override { return false; }
    bool is_screencast() const override { return false; }
    // No answer leaves the choice to the encoder.
    absl::optional<bool> needs_denoising() const override { return false; }

private:
    // Expects the old module to be closed. The members change only after capture has started, so a
    // failure leaves them as they were.
    bool open(int index)
    {
        char name[256] = {};
        char id[256] = {};
        if (devices_->GetDeviceName(static_cast<uint32_t>(index), name, sizeof name, id, sizeof id) != 0) return false;
        auto module = webrtc::VideoCaptureFactory::Create(id);
        if (!module) return false;
        webrtc::VideoCaptureCapability wanted;
        wanted.width = width_;
        wanted.height = height_;
        wanted.maxFPS = 30;
        wanted.videoType = webrtc::VideoType::kI420;
        webrtc::VideoCaptureCapability best;
        // A negative result means no match was found, and the wish itself is tried. A match may
        // differ from the size asked for.
        if (devices_->GetBestMatchedCapability(id, wanted, best) < 0) best = wanted;
        // Registered before the start so that the first frame has a receiver, and withdrawn if the
        // start fails.
        module->RegisterCaptureDataCallback(this);
        if (module->StartCapture(best) != 0) {
            module->DeRegisterCaptureDataCallback();
            return false;
        }
        module_ = module;
        index_ = index;
        return true;
    }

    // May be called again without effect, as after a switch that failed.
    void close()
    {
        if (!module_) return;
        module_->StopCapture();
        module_->DeRegisterCaptureDataCallback();
        module_ = nullptr;
    }

    const int width_;
    const int height_;
    std::mutex lock_;
    std::unique_ptr<DeviceInfo> devices_;
    // Null while no device is open.
    rtc::scoped_refptr<webrtc::VideoCaptureModule> module_;
    int index_ = 0;
};

} // namespace

rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> makeCameraSource(int width, int height)
{
    return rtc::make_ref_counted<CameraSource>(width, height);
}

bool switchCamera(webrtc::VideoTrackSourceInterface& source)
{
    // Null for the test pattern, which then counts as showing the front camera.
    auto* camera = dynamic_cast<CameraSource*>(&source);
    return camera ? camera->next() : true;
}

} // namespace kavo::webrtc_adapter
