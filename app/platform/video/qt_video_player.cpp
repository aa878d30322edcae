#include "platform/video/qt_video_player.h"

#include "base/errors.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <coroutine>
#include <utility>

namespace kavo {

struct QtVideoPlayer::Parts {
    QString path;
    // The player goes first: it holds the output and the sink until it is gone.
    QAudioOutput audio;
    QVideoSink sink;
    QMediaPlayer player;
    QImage frame;
    double aspect = 0;
    bool initialized = false;
    // The initialisation waiting for the file to load or fail; resumed once.
    std::coroutine_handle<> loading;

    [[nodiscard]] bool settled() const
    {
        const QMediaPlayer::MediaStatus status = player.mediaStatus();
        return player.error() != QMediaPlayer::NoError || status == QMediaPlayer::LoadedMedia ||
               status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::InvalidMedia ||
               status == QMediaPlayer::EndOfMedia;
    }
    void resumeLoading()
    {
        if (loading && settled()) std::exchange(loading, {}).resume();
    }
};

QtVideoPlayer::QtVideoPlayer(QString path, QObject* parent) : VideoPlayer(parent), d_(std::make_unique<Parts>())
{
    d_->path = std::move(path);
    d_->player.setAudioOutput(&d_->audio);
    d_->player.setVideoSink(&d_->sink);
    const auto changedNow = [this] { emit changed(); };
    connect(&d_->player, &QMediaPlayer::playbackStateChanged, this, changedNow);
    // The opening resumes from the event loop, not inside the media player's signal: its awaiter may
    // release this player at once, which must not happen while the player is still emitting.
    const auto settleLater = [this] {
        emit changed();
        QMetaObject::invokeMethod(this, [this] { d_->resumeLoading(); }, Qt::QueuedConnection);
    };
    connect(&d_->player, &QMediaPlayer::mediaStatusChanged, this, settleLater);
    connect(&d_->player, &QMediaPlayer::positionChanged, this, changedNow);
    connect(&d_->player, &QMediaPlayer::durationChanged, this, changedNow);
    connect(&d_->player, &QMediaPlayer::bufferProgressChanged, this, changedNow);
    connect(&d_->player, &QMediaPlayer::errorOccurred, this, settleLater);
    connect(&d_->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        d_->frame = frame.toImage();
        if (frame.height() > 0) d_->aspect = double(frame.width()) / frame.height();
        emit changed();
    });
}

QtVideoPlayer::~QtVideoPlayer()
{
    disconnect(&d_->sink, nullptr, this, nullptr);
    d_->player.stop();
    d_->player.setVideoSink(nullptr);
    d_->player.setAudioOutput(nullptr);
}

QCoro::Task<void> QtVideoPlayer::initialize()
{
    if (!QFileInfo(d_->path).isFile()) throw StateError("Video file is missing");
    d_->player.setSource(QUrl::fromLocalFile(d_->path));
    struct Loaded {
        Parts* parts;
        bool await_ready() const noexcept { return parts->settled(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { parts->loading = handle; }
        void await_resume() const noexcept {}
    };
    co_await Loaded{d_.get()};
    if (d_->player.error() != QMediaPlayer::NoError || d_->player.mediaStatus() == QMediaPlayer::InvalidMedia) {
        const QString reason = d_->player.errorString();
        throw FormatError(reason.isEmpty() ? std::string("Video cannot be played") : reason.toStdString());
    }
    const QSize size = d_->player.metaData().value(QMediaMetaData::Resolution).toSize();
    if (size.height() > 0) d_->aspect = double(size.width()) / size.height();
    d_->initialized = true;
    emit changed();
}

QCoro::Task<void> QtVideoPlayer::play()
{
    d_->player.play();
    co_return;
}

QCoro::Task<void> QtVideoPlayer::pause()
{
    d_->player.pause();
    co_return;
}

QCoro::Task<void> QtVideoPlayer::setVolume(double volume)
{
    d_->audio.setVolume(float(volume));
    emit changed();
    co_return;
}

void QtVideoPlayer::seekTo(std::int64_t positionMs)
{
    d_->player.setPosition(positionMs);
}

bool QtVideoPlayer::isInitialized() const
{
    return d_->initialized;
}

bool QtVideoPlayer::isPlaying() const
{
    return d_->player.playbackState() == QMediaPlayer::PlayingState;
}

bool QtVideoPlayer::isBuffering() const
{
    const QMediaPlayer::MediaStatus status = d_->player.mediaStatus();
    return status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::StalledMedia;
}

bool QtVideoPlayer::hasError() const
{
    return d_->player.error() != QMediaPlayer::NoError;
}

std::int64_t QtVideoPlayer::positionMs() const
{
    return d_->player.position();
}

std::int64_t QtVideoPlayer::durationMs() const
{
    return d_->player.duration();
}

std::int64_t QtVideoPlayer::bufferedMs() const
{
    return std::int64_t(d_->player.duration() * double(d_->player.bufferProgress()));
}

double QtVideoPlayer::aspectRatio() const
{
    return d_->aspect;
}

double QtVideoPlayer::volume() const
{
    return d_->audio.volume();
}

QImage QtVideoPlayer::frame() const
{
    return d_->frame;
}

VideoPlayerFactory qtVideoPlayerFactory()
{
    return [](const QString& path) { return std::make_unique<QtVideoPlayer>(path); };
}

} // namespace kavo
