// The audio player without a media framework: FFmpeg decodes the whole file on a worker into the layout the
// output plays, and the output (QAudioSink on the loudspeaker) pulls the samples from memory. The Windows
// build plays voice messages this way, since Windows Media Foundation under Wine opens no local file.
#pragma once

#include "platform/audio/pcm_output.h"
#include "platform/audio_player.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>

namespace kavo {

class PcmMemorySource;
class WorkerPools;

// The most decoded audio a player holds: 256 MiB, some 90 min of the recorder's 24 kHz mono.
inline constexpr std::int64_t kMaxPlaybackBytes = std::int64_t(256) << 20;
// What the player asks the output for: the recorder's own layout, so that nothing is resampled.
inline constexpr PcmLayout kPreferredPlaybackLayout{24'000, 1, PcmSampleFormat::Int16};

class FfmpegAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    // Files are decoded on the program's "media" pool.
    FfmpegAudioPlayer(PcmOutputFactory outputs, std::shared_ptr<WorkerPools> workers, QObject* parent = nullptr);
    ~FfmpegAudioPlayer() override;

    // FormatError "Voice message cannot be played: ..." for a file FFmpeg cannot decode, one with no audio and
    // one longer than the player holds; StateError when there is no output.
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
    enum class Stage { Empty, Ready, Playing, Paused, Completed, Released };

    void letGoOfOutput();
    void sourcePulled();
    void ended();
    [[nodiscard]] std::int64_t msOfBytes(qint64 bytes) const;

    PcmOutputFactory outputs_;
    std::shared_ptr<WorkerPools> workers_;
    std::unique_ptr<PcmOutput> output_;
    std::unique_ptr<PcmMemorySource> source_;
    PcmLayout layout_;
    Stage stage_ = Stage::Empty;
    // The output is pulling from the source (playing or paused).
    bool started_ = false;
    // Counts loads: a decode that a newer load or a release overtook is dropped.
    std::uint64_t loads_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelDecode_;
    // The tenth of a second last told through changed() while playing.
    std::int64_t toldTenth_ = -1;
    bool tellQueued_ = false;
};

// The player of the program's loudspeaker (the default audio output).
[[nodiscard]] AudioPlayerFactory ffmpegAudioPlayerFactory(std::shared_ptr<WorkerPools> workers);

} // namespace kavo
