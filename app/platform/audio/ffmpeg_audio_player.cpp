/*
 * Holds a voice message as PCM in memory and lets an output pull it, with a stage deciding what
 * each call may do. load opens an output first, because its layout sets what the worker decodes
 * to, and installs the result only if no release or newer load came in between. From then on the
 * source's read position is the clock: seek moves it, the position shown is worked out from it,
 * and its end marks completion. The output reads through a plain pointer, so it is stopped before
 * the source is moved or dropped.
 */
#include "platform/audio/ffmpeg_audio_player.h"

#include "base/errors.h"
#include "base/workers.h"
#include "platform/audio/ffmpeg_audio_decoding.h"
#include "platform/audio/qt_pcm_output.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace kavo {

// The decoded audio as the output pulls it; every read is told, so that the position can be shown.
class PcmMemorySource final : public QBuffer {
public:
    PcmMemorySource(QByteArray pcm, std::function<void()> pulled) : pulled_(std::move(pulled))
    {
        // QBuffer takes new data only while closed, so this comes before open.
        setData(std::move(pcm));
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 read = QBuffer::readData(data, size);
        if (read > 0) pulled_();
        return read;
    }

private:
    std::function<void()> pulled_;
};

namespace {

constexpr char kCannotPlay[] = "Voice message cannot be played";

QByteArray decodeForPlayback(const QString& path, PcmLayout layout, const std::atomic<bool>& cancelled)
{
    QByteArray pcm;
    decodeAudioFile(
        path, layout, kCannotPlay,
        [&pcm](std::span<const std::byte> frames) {
            // Checked before appending, so the held audio never passes the limit; reaching it
            // exactly is allowed.
            if (pcm.size() + qint64(frames.size()) > kMaxPlaybackBytes)
                throw FormatError(std::string(kCannotPlay) + ": it is too long");
            pcm.append(reinterpret_cast<const char*>(frames.data()), qsizetype(frames.size()));
            return true;
        },
        [&cancelled] {
            if (cancelled.load()) throw StateError("Loading the voice message was stopped");
        });
    if (pcm.isEmpty()) throw FormatError(std::string(kCannotPlay) + ": it holds no audio");
    return pcm;
}

} // namespace

FfmpegAudioPlayer::FfmpegAudioPlayer(PcmOutputFactory outputs, std::shared_ptr<WorkerPools> workers, QObject* parent)
    : AudioPlayer(parent), outputs_(std::move(outputs)), workers_(std::move(workers))
{
}

FfmpegAudioPlayer::~FfmpegAudioPlayer()
{
    release();
}

QCoro::Task<void> FfmpegAudioPlayer::load(QString path)
{
    if (stage_ == Stage::Released) throw StateError("The player was released");
    if (!QFileInfo(path).isFile()) throw StateError("Voice file is missing");
    // The old message is gone from here on, even if the new one fails: the player is then Empty
    // and play throws.
    letGoOfOutput();
    source_.reset();
    stage_ = Stage::Empty;
    if (cancelDecode_) cancelDecode_->store(true);
    const std::uint64_t load = ++loads_;
    auto output = outputs_ ? outputs_() : nullptr;
    if (!output) throw StateError("No audio output is available");
    const PcmLayout layout = output->open(kPreferredPlaybackLayout);
    if (layout.rate <= 0 || layout.channels < 1) throw StateError("The audio output cannot play this voice message");
    // Each load has its own flag: setting the old one stops the old decode without touching the
    // new, and the closure's share keeps it alive on the worker should the player go first.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    cancelDecode_ = cancelled;
    const QPointer<FfmpegAudioPlayer> self(this);
    QByteArray pcm;
    std::exception_ptr failed;
    // Named first: g++ 12 (MinGW's too) destroys a closure temporary of a co_await expression twice.
    auto decode = [path, layout, cancelled] { return decodeForPlayback(path, layout, *cancelled); };
    try {
        auto decoding = runOnWorker(workers_->pool("media"), std::move(decode));
        pcm = co_await std::move(decoding);
    } catch (...) {
        failed = std::current_exception();
    }
    // A release or a newer load stopped the decode: that is the reason, not the decoder's.
    if (!self || stage_ == Stage::Released) throw StateError("The player was released");
    // A first load that resumes after a second has raised loads_ to 2 finds 1 != 2 and installs
    // nothing.
    if (load != loads_) throw StateError("Another voice message was loaded");
    if (failed) std::rethrow_exception(failed);
    output_ = std::move(output);
    layout_ = layout;
    source_ = std::make_unique<PcmMemorySource>(std::move(pcm), [this] { sourcePulled(); });
    stage_ = Stage::Ready;
    toldTenth_ = -1;
    emit changed();
}

std::optional<std::int64_t> FfmpegAudioPlayer::durationMs() const
{
    if (!source_ || stage_ == Stage::Released) return std::nullopt;
    return msOfBytes(source_->size());
}

bool FfmpegAudioPlayer::playing() const
{
    return stage_ == Stage::Playing;
}

bool FfmpegAudioPlayer::completed() const
{
    return stage_ == Stage::Completed;
}

std::int64_t FfmpegAudioPlayer::positionMs() const
{
    if (!source_ || stage_ == Stage::Released) return 0;
    // What the output has read but still holds is taken off: in 24 kHz mono Int16, 48000 bytes
    // read with 4800 pending leave 43200, which is 900 ms.
    const qint64 heard = source_->pos() - (started_ ? output_->pendingBytes() : 0);
    return msOfBytes(std::clamp<qint64>(heard, 0, source_->size()));
}

QCoro::Task<void> FfmpegAudioPlayer::seek(std::int64_t positionMs)
{
    if (!source_ || stage_ == Stage::Released) co_return;
    const qint64 frameBytes = layout_.bytesPerFrame();
    // Counted in whole frames so that no sample is split: 1500 ms at 24 kHz is 36000 frames, 72000
    // bytes in mono Int16. A negative position becomes 0, one past the end the last frame
    // boundary.
    const qint64 frames = std::max<std::int64_t>(0, positionMs) * layout_.rate / 1000;
    const qint64 to = std::min(frames * frameBytes, source_->size() / frameBytes * frameBytes);
    // What the output still holds belongs to the old place.
    const bool wasPlaying = stage_ == Stage::Playing;
    letGoOfOutput();
    source_->seek(to);
    // play returns at once when Playing and rewinds when Completed, so both become Paused; play
    // then goes on from the new place.
    if (stage_ == Stage::Completed || stage_ == Stage::Playing) stage_ = Stage::Paused;
    if (wasPlaying) co_await play();
    emit changed();
}

QCoro::Task<void> FfmpegAudioPlayer::play()
{
    if (stage_ == Stage::Released) throw StateError("The player was released");
    if (!source_ || !output_) throw StateError("Nothing is loaded");
    if (stage_ == Stage::Playing) co_return;
    if (stage_ == Stage::Completed) {
        letGoOfOutput();
        source_->seek(0);
    }
    // Set before the output runs, so that an end reported from within start would already meet the
    // Playing stage.
    stage_ = Stage::Playing;
    // After a pause the output is still attached and only resumes; after a load, a seek or
    // completion it is started anew.
    if (started_) {
        output_->resume();
    } else {
        started_ = true;
        output_->start(source_.get(), [self = QPointer<FfmpegAudioPlayer>(this)] {
            if (self) self->ended();
        });
    }
    emit changed();
}

void FfmpegAudioPlayer::pause()
{
    if (stage_ != Stage::Playing) return;
    output_->suspend();
    stage_ = Stage::Paused;
    emit changed();
}

// The output goes before the source it pulls from. A second call returns at once, so the
// destructor may follow an explicit release.
void FfmpegAudioPlayer::release()
{
    if (stage_ == Stage::Released) return;
    if (cancelDecode_) cancelDecode_->store(true);
    letGoOfOutput();
    output_.reset();
    source_.reset();
    stage_ = Stage::Released;
}

void FfmpegAudioPlayer::letGoOfOutput()
{
    if (started_ && output_) output_->stop();
    started_ = false;
}

void FfmpegAudioPlayer::sourcePulled()
{
    // Told after the output's read is done, and at most once a tenth of a second of audio.
    if (tellQueued_) return;
    tellQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that later pulls can queue the next call. A position of 1230 ms is
            // tenth 12, and nothing more is told until the tenth changes.
            tellQueued_ = false;
            const std::int64_t tenth = positionMs() / 100;
            if (stage_ != Stage::Playing || tenth == toldTenth_) return;
            toldTenth_ = tenth;
            emit changed();
        },
        Qt::QueuedConnection);
}

void FfmpegAudioPlayer::ended()
{
    // Counts only while playing and with the source read to its end; any other report from the
    // output is ignored.
    if (stage_ != Stage::Playing || !source_ || !source_->atEnd()) return;
    letGoOfOutput();
    stage_ = Stage::Completed;
    emit changed();
}

std::int64_t FfmpegAudioPlayer::msOfBytes(qint64 bytes) const
{
    const qint64 frameBytes = layout_.bytesPerFrame();
    if (frameBytes <= 0 || layout_.rate <= 0) return 0;
    // Multiplied before dividing by the rate, which keeps the part below a second: 36000 frames at
    // 24 kHz give 1500 ms, not 1000.
    return bytes / frameBytes * 1000 / layout_.rate;
}

AudioPlayerFactory ffmpegAudioPlayerFactory(std::shared_ptr<WorkerPools> workers)
{
    return [workers] { return std::make_unique<FfmpegAudioPlayer>(&makeLoudspeakerOutput, workers); };
}

} // namespace kavo
