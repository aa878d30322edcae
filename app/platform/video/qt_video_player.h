// The video player over Qt Multimedia: a QMediaPlayer playing one local file, its sound through a
// QAudioOutput and its frames into a QVideoSink, kept as the image the view paints.
#pragma once

#include "platform/video_player.h"

#include <memory>

namespace kavo {

class QtVideoPlayer final : public VideoPlayer {
    Q_OBJECT
public:
    explicit QtVideoPlayer(QString path, QObject* parent = nullptr);
    ~QtVideoPlayer() override;

    QCoro::Task<void> initialize() override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> setVolume(double volume) override;
    void seekTo(std::int64_t positionMs) override;

    [[nodiscard]] bool isInitialized() const override;
    [[nodiscard]] bool isPlaying() const override;
    [[nodiscard]] bool isBuffering() const override;
    [[nodiscard]] bool hasError() const override;
    [[nodiscard]] std::int64_t positionMs() const override;
    [[nodiscard]] std::int64_t durationMs() const override;
    [[nodiscard]] std::int64_t bufferedMs() const override;
    [[nodiscard]] double aspectRatio() const override;
    [[nodiscard]] double volume() const override;
    [[nodiscard]] QImage frame() const override;

private:
    struct Parts;
    std::unique_ptr<Parts> d_;
};

// The factory of the program: a QtVideoPlayer per file.
[[nodiscard]] VideoPlayerFactory qtVideoPlayerFactory();

} // namespace kavo
