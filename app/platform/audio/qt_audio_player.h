// The audio player over Qt Multimedia: a QMediaPlayer playing one local file through a QAudioOutput.
#pragma once

#include "platform/audio_player.h"

#include <memory>

namespace kavo {

class QtAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject* parent = nullptr);
    ~QtAudioPlayer() override;

    QCoro::Task<void> load(QString path) override;
    [[nodiscard]] std::optional<std::int64_t> durationMs() const override;
    [[nodiscard]] bool playing() const override;
    [[nodiscard]] bool completed() const override;
    [[nodiscard]] std::int64_t positionMs() const override;
    QCoro::Task<void> seek(std::int64_t positionMs) override;
    QCoro::Task<void> play() override;
    void pause() override;
    void release() override;

private:
    struct Parts;
    std::unique_ptr<Parts> d_;
};

[[nodiscard]] AudioPlayerFactory qtAudioPlayerFactory();

} // namespace kavo
