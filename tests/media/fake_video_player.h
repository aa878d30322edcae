// A scripted video player: it fails to initialise when told to, and the test moves it through buffering,
// playing, its position, its aspect and its errors, each step announced as a change.
#pragma once

#include "base/errors.h"
#include "platform/video_player.h"
#include "tests/support/gate.h"

#include <QPointer>

#include <coroutine>
#include <vector>

namespace kavo::test {

class FakeVideoPlayer final : public VideoPlayer {
public:
    explicit FakeVideoPlayer(QString path) : path(std::move(path)) {}

    QCoro::Task<void> initialize() override
    {
        if (holdInitialize) {
            // The player stays loading until the test opens the gate; it may be gone by then.
            const QPointer<FakeVideoPlayer> self(this);
            co_await holdInitialize->wait();
            if (!self) co_return;
        }
        if (failInitialize) throw FormatError("Unsupported video");
        initialized = true;
        emit changed();
        co_return;
    }
    QCoro::Task<void> play() override
    {
        ++plays;
        if (failPlay) throw StateError("Playback failed");
        playing = true;
        emit changed();
        co_return;
    }
    QCoro::Task<void> pause() override
    {
        ++pauses;
        playing = false;
        emit changed();
        co_return;
    }
    QCoro::Task<void> setVolume(double value) override
    {
        volumes.push_back(value);
        volume_ = value;
        co_return;
    }
    void seekTo(std::int64_t ms) override { position = ms; }

    [[nodiscard]] bool isInitialized() const override { return initialized; }
    [[nodiscard]] bool isPlaying() const override { return playing; }
    [[nodiscard]] bool isBuffering() const override { return buffering; }
    [[nodiscard]] bool hasError() const override { return error; }
    [[nodiscard]] std::int64_t positionMs() const override { return position; }
    [[nodiscard]] std::int64_t durationMs() const override { return duration; }
    [[nodiscard]] std::int64_t bufferedMs() const override { return duration / 2; }
    [[nodiscard]] double aspectRatio() const override { return aspect; }
    [[nodiscard]] double volume() const override { return volume_; }
    [[nodiscard]] QImage frame() const override { return picture; }

    // One step of the script, announced.
    void set(std::int64_t atMs, bool isBuffering = false)
    {
        position = atMs;
        buffering = isBuffering;
        emit changed();
    }

    QString path;
    bool failInitialize = false;
    Gate* holdInitialize = nullptr;
    bool failPlay = false;
    QImage picture;
    bool initialized = false;
    bool playing = false;
    bool buffering = false;
    bool error = false;
    std::int64_t position = 0;
    std::int64_t duration = 10'000;
    double aspect = 16.0 / 9.0;
    double volume_ = 1;
    int plays = 0;
    int pauses = 0;
    std::vector<double> volumes;
};

// The factory the view is given, keeping the last player it made.
struct FakePlayers {
    QPointer<FakeVideoPlayer> last;
    bool failInitialize = false;
    Gate* holdInitialize = nullptr;
    QImage picture;

    VideoPlayerFactory factory()
    {
        return [this](const QString& path) {
            auto player = std::make_unique<FakeVideoPlayer>(path);
            player->failInitialize = failInitialize;
            player->holdInitialize = holdInitialize;
            player->picture = picture;
            last = player.get();
            return player;
        };
    }
};

} // namespace kavo::test
