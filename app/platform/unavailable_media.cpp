#include "platform/unavailable_media.h"

#include "base/errors.h"

namespace kavo {
namespace {

class UnavailableAudioPlayer final : public AudioPlayer {
public:
    QCoro::Task<void> load(QString) override
    {
        throw StateError(kAudioPlaybackUnavailable);
        co_return;
    }
    [[nodiscard]] std::optional<std::int64_t> durationMs() const override { return std::nullopt; }
    [[nodiscard]] bool playing() const override { return false; }
    [[nodiscard]] bool completed() const override { return false; }
    QCoro::Task<void> seek(std::int64_t) override { co_return; }
    QCoro::Task<void> play() override
    {
        throw StateError(kAudioPlaybackUnavailable);
        co_return;
    }
    void pause() override {}
    void release() override {}
};

class UnavailableVideoPlayer final : public VideoPlayer {
public:
    QCoro::Task<void> initialize() override
    {
        failed_ = true;
        emit changed();
        throw StateError(kVideoPlaybackUnavailable);
        co_return;
    }
    QCoro::Task<void> play() override { co_return; }
    QCoro::Task<void> pause() override { co_return; }
    QCoro::Task<void> setVolume(double) override { co_return; }
    void seekTo(std::int64_t) override {}
    [[nodiscard]] bool isInitialized() const override { return false; }
    [[nodiscard]] bool isPlaying() const override { return false; }
    [[nodiscard]] bool isBuffering() const override { return false; }
    [[nodiscard]] bool hasError() const override { return failed_; }
    [[nodiscard]] std::int64_t positionMs() const override { return 0; }
    [[nodiscard]] std::int64_t durationMs() const override { return 0; }
    [[nodiscard]] std::int64_t bufferedMs() const override { return 0; }
    [[nodiscard]] double aspectRatio() const override { return 0; }
    [[nodiscard]] double volume() const override { return 1; }
    [[nodiscard]] QImage frame() const override { return {}; }

private:
    bool failed_ = false;
};

class UnavailableAudioRecorder final : public AudioRecorder {
public:
    // Asked first by the voice bar: the failure comes at the start, not as a permission to grant.
    QCoro::Task<bool> hasPermission() override { co_return true; }
    QCoro::Task<void> start(AudioRecordingSettings, QString) override
    {
        throw StateError(kVoiceRecordingUnavailable);
        co_return;
    }
    QCoro::Task<std::optional<QString>> stop() override { co_return std::nullopt; }
    QCoro::Task<void> cancel() override { co_return; }
    QCoro::Task<void> release() override { co_return; }
};

} // namespace

AudioPlayerFactory unavailableAudioPlayerFactory()
{
    return [] { return std::make_unique<UnavailableAudioPlayer>(); };
}

VideoPlayerFactory unavailableVideoPlayerFactory()
{
    return [](const QString&) { return std::make_unique<UnavailableVideoPlayer>(); };
}

AudioRecorderFactory unavailableAudioRecorderFactory()
{
    return [] { return std::make_unique<UnavailableAudioRecorder>(); };
}

} // namespace kavo
