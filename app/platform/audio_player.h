// The audio player as the voice message bar uses it: one local file loaded, its duration, playing, seek,
// play, pause and release, every change of its state and of the position told through changed(). The adapter over Qt
// Multimedia lives in audio/; tests script a fake.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayer(QObject* parent = nullptr) : QObject(parent) {}
    ~AudioPlayer() override = default;

    // Sets the source and waits until it is loaded; fails (with the reason) when it cannot be played.
    virtual QCoro::Task<void> load(QString path) = 0;
    // None while unknown.
    [[nodiscard]] virtual std::optional<std::int64_t> durationMs() const = 0;
    // Playing and not at the end.
    [[nodiscard]] virtual bool playing() const = 0;
    // Played to the end.
    [[nodiscard]] virtual bool completed() const = 0;
    // Where playback stands; 0 before it started.
    [[nodiscard]] virtual std::int64_t positionMs() const { return 0; }
    virtual QCoro::Task<void> seek(std::int64_t positionMs) = 0;
    virtual QCoro::Task<void> play() = 0;
    virtual void pause() = 0;
    // Stops and lets go of the file and the output; the player does nothing afterwards.
    virtual void release() = 0;

signals:
    void changed();
};

using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

} // namespace kavo
