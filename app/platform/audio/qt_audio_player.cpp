/*
 * Plays one local file through Qt Multimedia, turning the player's many signals into one changed()
 * signal and an awaitable load. load() sets the source and suspends; its coroutine handle waits in
 * Parts until a status signal, an error signal or release() finds the player settled and resumes
 * it. Release is final: afterwards load() and play() throw, while seek() and pause() do nothing.
 */
#include "platform/audio/qt_audio_player.h"

#include "base/errors.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <coroutine>
#include <utility>

namespace kavo {

struct QtAudioPlayer::Parts {
    // The player goes first: it holds the output until it is gone.
    QAudioOutput audio;
    QMediaPlayer player;
    bool released = false;
    // The load waiting for the file to load or fail; resumed once.
    std::coroutine_handle<> loading;

    // A release counts as settled too, so that a load still waiting ends with an error instead of
    // hanging.
    [[nodiscard]] bool settled() const
    {
        const QMediaPlayer::MediaStatus status = player.mediaStatus();
        return released || player.error() != QMediaPlayer::NoError || status == QMediaPlayer::LoadedMedia ||
               status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::InvalidMedia ||
               status == QMediaPlayer::EndOfMedia;
    }
    void resumeLoading()
    {
        // The handle is emptied before the resume: the resumed code may set off further signals
        // that come back here, and a coroutine must not be resumed twice.
        if (loading && settled()) std::exchange(loading, {}).resume();
    }
};

QtAudioPlayer::QtAudioPlayer(QObject* parent) : AudioPlayer(parent), d_(std::make_unique<Parts>())
{
    d_->player.setAudioOutput(&d_->audio);
    const auto changedNow = [this] { emit changed(); };
    connect(&d_->player, &QMediaPlayer::playbackStateChanged, this, changedNow);
    connect(&d_->player, &QMediaPlayer::durationChanged, this, changedNow);
    connect(&d_->player, &QMediaPlayer::positionChanged, this, changedNow);
    connect(&d_->player, &QMediaPlayer::mediaStatusChanged, this, [this] {
        d_->resumeLoading();
        emit changed();
    });
    connect(&d_->player, &QMediaPlayer::errorOccurred, this, [this] {
        d_->resumeLoading();
        emit changed();
    });
}

QtAudioPlayer::~QtAudioPlayer()
{
    release();
    d_->resumeLoading();
}

QCoro::Task<void> QtAudioPlayer::load(QString path)
{
    if (d_->released) throw StateError("The player was released");
    if (!QFileInfo(path).isFile()) throw StateError("Voice file is missing");
    d_->player.setSource(QUrl::fromLocalFile(path));
    struct Loaded {
        Parts* parts;
        // When setSource() has already settled the player, the load goes on without suspending, as
        // no later signal need come to wake it.
        bool await_ready() const noexcept { return parts->settled(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { parts->loading = handle; }
        void await_resume() const noexcept {}
    };
    co_await Loaded{d_.get()};
    // Checked before the player's error, because release() clears the source and the player's
    // state then tells nothing about the file.
    if (d_->released) throw StateError("The player was released");
    if (d_->player.error() != QMediaPlayer::NoError || d_->player.mediaStatus() == QMediaPlayer::InvalidMedia) {
        const QString reason = d_->player.errorString();
        throw FormatError(reason.isEmpty() ? std::string("Voice message cannot be played") : reason.toStdString());
    }
}

std::optional<std::int64_t> QtAudioPlayer::durationMs() const
{
    const qint64 duration = d_->player.duration();
    // Qt reports 0 while the length is unknown, which must not pass for a real length.
    if (duration <= 0) return std::nullopt;
    return duration;
}

bool QtAudioPlayer::playing() const
{
    // The end of the media outranks the playback state, so playing() and completed() are not true
    // together.
    return d_->player.playbackState() == QMediaPlayer::PlayingState && !completed();
}

bool QtAudioPlayer::completed() const
{
    return d_->player.mediaStatus() == QMediaPlayer::EndOfMedia;
}

std::int64_t QtAudioPlayer::positionMs() const
{
    return d_->released ? 0 : d_->player.position();
}

QCoro::Task<void> QtAudioPlayer::seek(std::int64_t positionMs)
{
    if (!d_->released) d_->player.setPosition(positionMs);
    co_return;
}

QCoro::Task<void> QtAudioPlayer::play()
{
    if (d_->released) throw StateError("The player was released");
    d_->player.play();
    co_return;
}

void QtAudioPlayer::pause()
{
    if (!d_->released) d_->player.pause();
}

void QtAudioPlayer::release()
{
    if (d_->released) return;
    // Set before the player is touched: stopping and clearing the source can emit signals at once,
    // and a load they resume has to see the release.
    d_->released = true;
    d_->player.stop();
    d_->player.setSource(QUrl());
    d_->resumeLoading();
}

AudioPlayerFactory qtAudioPlayerFactory()
{
    return [] { return std::make_unique<QtAudioPlayer>(); };
}

} // namespace kavo
