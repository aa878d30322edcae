// The video player as the playback view uses it: one local file, initialised once, played, paused, sought
// and muted, reporting every change of its state through changed(); its frames are painted by the view.
// The adapter over Qt Multimedia lives in video/; tests script a fake.
#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace kavo {

class VideoPlayer : public QObject {
    Q_OBJECT
public:
    explicit VideoPlayer(QObject* parent = nullptr) : QObject(parent) {}
    ~VideoPlayer() override = default;

    // Opens the file; fails (with the reason) for a missing file or a format that cannot be played.
    virtual QCoro::Task<void> initialize() = 0;
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    // 0 (silent) to 1.
    virtual QCoro::Task<void> setVolume(double volume) = 0;
    virtual void seekTo(std::int64_t positionMs) = 0;

    [[nodiscard]] virtual bool isInitialized() const = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
    [[nodiscard]] virtual bool isBuffering() const = 0;
    [[nodiscard]] virtual bool hasError() const = 0;
    [[nodiscard]] virtual std::int64_t positionMs() const = 0;
    [[nodiscard]] virtual std::int64_t durationMs() const = 0;
    // The end of what is buffered, in milliseconds.
    [[nodiscard]] virtual std::int64_t bufferedMs() const = 0;
    // Width ÷ height of the picture; 0 while unknown.
    [[nodiscard]] virtual double aspectRatio() const = 0;
    [[nodiscard]] virtual double volume() const = 0;
    // The frame to paint now (null before the first one).
    [[nodiscard]] virtual QImage frame() const = 0;

signals:
    void changed();
};

// Makes the player of a local file.
using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayer>(const QString& path)>;

} // namespace kavo
