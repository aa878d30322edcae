// Every call but the initialisation passes straight to the stack's own encoder.
#include "platform/webrtc/webrtc_video_encoders.h"

#include <api/video_codecs/video_encoder.h>
#include <api/video_codecs/video_encoder_factory.h>

#include <QThread>

#include <algorithm>

namespace kavo::webrtc_adapter {

namespace {

// Lowers the core count given to one encoder. A virtual method that has a default body in the base
// class and is not overridden here would answer from that default, not from inner_, so a new
// method in the interface needs its own forward.
class BoundEncoder final : public webrtc::VideoEncoder {
public:
    // Needs a non-null inner encoder and at least one core; BoundFactory sees to both.
    BoundEncoder(std::unique_ptr<webrtc::VideoEncoder> inner, int cores) : inner_(std::move(inner)), cores_(cores) {}

    void SetFecControllerOverride(webrtc::FecControllerOverride* override) override
    {
        inner_->SetFecControllerOverride(override);
    }
    int InitEncode(const webrtc::VideoCodec* codec, const Settings& settings) override
    {
        // The settings arrive const, so the changed count goes into a copy and the other settings
        // pass on as they were.
        Settings bound = settings;
        // With cores_ at 4, a count of 16 becomes 4, 2 stays 2 and 0 becomes 1. std::clamp is
        // undefined when its lower bound exceeds the upper, hence the need for cores_ to be at
        // least 1.
        bound.number_of_cores = std::clamp(settings.number_of_cores, 1, cores_);
        return inner_->InitEncode(codec, bound);
    }
    int32_t RegisterEncodeCompleteCallback(webrtc::EncodedImageCallback* callback) override
    {
        return inner_->RegisterEncodeCompleteCallback(callback);
    }
    int32_t Release() override { return inner_->Release(); }
    int32_t Encode(const webrtc::VideoFrame& frame, const std::vector<webrtc::VideoFrameType>* types) override
    {
        return inner_->Encode(frame, types);
    }
    void SetRates(const RateControlParameters& parameters) override { inner_->SetRates(parameters); }
    void OnPacketLossRateUpdate(float rate) override { inner_->OnPacketLossRateUpdate(rate); }
    void OnRttUpdate(int64_t rttMs) override { inner_->OnRttUpdate(rttMs); }
    void OnLossNotification(const LossNotification& notification) override { inner_->OnLossNotification(notification); }
    EncoderInfo GetEncoderInfo() const override { return inner_->GetEncoderInfo(); }

private:
    std::unique_ptr<webrtc::VideoEncoder> inner_;
    const int cores_;
};

class BoundFactory final : public webrtc::VideoEncoderFactory {
public:
    // Raises a count of 0 or less to 1, which keeps the range of the clamp in InitEncode valid.
    BoundFactory(std::unique_ptr<webrtc::VideoEncoderFactory> inner, int cores)
        : inner_(std::move(inner)), cores_(std::max(cores, 1))
    {
    }

    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override { return inner_->GetSupportedFormats(); }
    std::vector<webrtc::SdpVideoFormat> GetImplementations() const override { return inner_->GetImplementations(); }
    CodecSupport QueryCodecSupport(const webrtc::SdpVideoFormat& format,
                                   absl::optional<std::string> scalabilityMode) const override
    {
        return inner_->QueryCodecSupport(format, std::move(scalabilityMode));
    }
    std::unique_ptr<webrtc::VideoEncoder> CreateVideoEncoder(const webrtc::SdpVideoFormat& format) override
    {
        auto made = inner_->CreateVideoEncoder(format);
        // A null result is passed on as it is; wrapped, it would look like a working encoder and
        // be dereferenced at the first call.
        if (!made) return nullptr;
        return std::make_unique<BoundEncoder>(std::move(made), cores_);
    }
    std::unique_ptr<EncoderSelectorInterface> GetEncoderSelector() const override { return inner_->GetEncoderSelector(); }

private:
    std::unique_ptr<webrtc::VideoEncoderFactory> inner_;
    const int cores_;
};

} // namespace

// Takes over `inner`, which must not be null: the factory's methods call through it without a
// test.
std::unique_ptr<webrtc::VideoEncoderFactory> boundToCores(std::unique_ptr<webrtc::VideoEncoderFactory> inner, int cores)
{
    return std::make_unique<BoundFactory>(std::move(inner), cores);
}

// Qt reads the affinity mask where the system has one.
int usableCores()
{
    // The floor of one keeps the promised minimum whatever count Qt reports.
    return std::max(QThread::idealThreadCount(), 1);
}

} // namespace kavo::webrtc_adapter
