// Fakes of the voice feature's platform: a scripted recorder that writes a small file, a player whose load,
// duration and play the test decides, the call activity, the transcription channel with scripted answers,
// a recogniser that counts its windows, and a WAV writer for test-made audio. The screens use them too.
#pragma once

#include "base/errors.h"
#include "model/chat_message.h"
#include "media/player/call_activity.h"
#include "platform/audio_player.h"
#include "platform/audio_recorder.h"
#include "platform/speech_recognizer.h"
#include "platform/voice_transcription_channel.h"
#include "tests/support/gate.h"

#include <QFile>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kavo::test {

// These fakes let a test steer the voice feature's platform and count what was asked of it. The
// recorder, player and recogniser keep answers and counters in a shared script or log, so the test
// can still read them after the feature has destroyed the fake. Gates owned by the test hold the
// permission, the stop or a channel call, to show the state in between. The recogniser's log has a
// mutex and atomics because decoding happens on a worker; the other fakes have no locking and
// belong on one thread. The functions at the end make a message and a WAV file as input.
struct RecorderScript {
    bool permission = true;
    std::exception_ptr startFailure;
    std::exception_ptr stopFailure;
    // Bytes the take's file holds once stopped; 0 leaves it empty.
    int bytes = 64;
    // Holds the answer about permission until opened; null answers at once.
    Gate* permissionGate = nullptr;
    // Holds the stop until opened, as a slow encoder's finish would.
    Gate* stopGate = nullptr;
    // The length the encoder reports for the finished take; none: it tells none.
    std::optional<std::chrono::microseconds> encoded;
    // The counters count calls, so a start or stop that fails is counted too.
    int starts = 0;
    int stops = 0;
    int cancels = 0;
    int releases = 0;
    // The path given to the last start that was not made to fail; while it is empty, stop returns
    // none.
    std::optional<QString> path;
    // Levels the recorder reports, one per ask; 0 once they run out.
    std::deque<float> levels;
};

class FakeAudioRecorder final : public AudioRecorder {
public:
    explicit FakeAudioRecorder(std::shared_ptr<RecorderScript> script) : script_(std::move(script)) {}
    QCoro::Task<bool> hasPermission() override
    {
        // The coroutine keeps its own hold on the script, so it can answer even if the recorder is
        // destroyed while the gate is closed.
        std::shared_ptr<RecorderScript> script = script_;
        if (script->permissionGate) co_await script->permissionGate->wait();
        co_return script->permission;
    }
    QCoro::Task<void> start(AudioRecordingSettings, QString path) override
    {
        ++script_->starts;
        if (script_->startFailure) std::rethrow_exception(script_->startFailure);
        script_->path = path;
        // Opening for writing creates the file, so an empty take exists from the start on.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) throw StateError("cannot write");
        co_return;
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        ++script_->stops;
        std::shared_ptr<RecorderScript> script = script_;
        if (script->stopGate) co_await script->stopGate->wait();
        // Thrown after the gate and before the write, so a failed stop leaves the take as empty as
        // start made it.
        if (script_->stopFailure) std::rethrow_exception(script_->stopFailure);
        if (!script_->path) co_return std::nullopt;
        QFile file(*script_->path);
        // Opening cuts the file to nothing first, so the take holds exactly the scripted number of
        // bytes.
        if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(script_->bytes, 'a'));
        co_return script_->path;
    }
    QCoro::Task<void> cancel() override
    {
        ++script_->cancels;
        if (script_->path) QFile::remove(*script_->path);
        co_return;
    }
    QCoro::Task<void> release() override
    {
        ++script_->releases;
        co_return;
    }
    [[nodiscard]] std::optional<std::chrono::microseconds> takeLength() const override { return script_->encoded; }
    float takeLevel() override
    {
        // Each ask uses up one level: with 0.2 and 0.7 queued, three asks give 0.2, 0.7 and 0.
        if (script_->levels.empty()) return 0.0f;
        const float level = script_->levels.front();
        script_->levels.pop_front();
        return level;
    }

private:
    std::shared_ptr<RecorderScript> script_;
};

struct PlayerScript {
    // In milliseconds; none stands for a player that cannot tell the length.
    std::optional<std::int64_t> duration = 5000;
    // Lives in the script, so a new player on the same script starts at the position the last one
    // had.
    std::int64_t position = 0;
    // Moves the newest player's position and tells its listeners.
    std::function<void(std::int64_t)> moveTo;
    std::exception_ptr loadFailure;
    std::exception_ptr playFailure;
    int made = 0;
    int loads = 0;
    int plays = 0;
    int pauses = 0;
    int releases = 0;
    QStringList paths;
};

class FakeAudioPlayer final : public AudioPlayer {
public:
    explicit FakeAudioPlayer(std::shared_ptr<PlayerScript> script) : script_(std::move(script))
    {
        ++script_->made;
        // Each new player takes this hook over, so the test moves the newest one.
        script_->moveTo = [this](std::int64_t ms) {
            script_->position = ms;
            emit changed();
        };
    }
    // The hook holds this player's address, so it must not outlive the player.
    ~FakeAudioPlayer() override { script_->moveTo = {}; }
    QCoro::Task<void> load(QString path) override
    {
        ++script_->loads;
        // Noted before the failure is thrown, so a path that failed to load is in the list too.
        script_->paths.append(path);
        if (script_->loadFailure) std::rethrow_exception(script_->loadFailure);
        co_return;
    }
    std::optional<std::int64_t> durationMs() const override { return script_->duration; }
    bool playing() const override { return playing_; }
    bool completed() const override { return completed_; }
    std::int64_t positionMs() const override { return script_->position; }
    // Ignores the target: the position moves only through the script. It ends the completed state
    // and emits nothing.
    QCoro::Task<void> seek(std::int64_t) override
    {
        completed_ = false;
        co_return;
    }
    QCoro::Task<void> play() override
    {
        ++script_->plays;
        // A failed play leaves the playing flag as it was and emits nothing.
        if (script_->playFailure) std::rethrow_exception(script_->playFailure);
        playing_ = true;
        emit changed();
        co_return;
    }
    void pause() override
    {
        // Only a pause that stops a running play is counted and told.
        if (!playing_) return;
        ++script_->pauses;
        playing_ = false;
        emit changed();
    }
    void release() override { ++script_->releases; }
    // Plays the natural end for the test. Both flags are set before the signal, so a listener sees
    // a finished player and not a paused one.
    void finish()
    {
        playing_ = false;
        completed_ = true;
        emit changed();
    }

private:
    std::shared_ptr<PlayerScript> script_;
    bool playing_ = false;
    bool completed_ = false;
};

class FakeCalls final : public CallActivity {
public:
    bool isActive() const override { return active; }
    // Emits even when the value stays the same; writing the field directly changes it without
    // telling anyone.
    void setActive(bool now)
    {
        active = now;
        emit changed();
    }
    bool active = false;
};

// The transcription channel: answers by method, recording what was asked.
class ScriptedVoiceChannel final : public VoiceTranscriptionChannel {
public:
    using Answer = std::function<QVariant(const QVariant& arguments)>;
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        // Noted before the gate, so a test can count a call that is still being held.
        calls.append(method);
        if (method == QLatin1String("decode")) decodes.append(arguments.toMap());
        // The count check keeps the index operator from adding an empty gate for each method
        // asked.
        Gate* gate = gates.count(method) ? gates[method] : nullptr;
        if (gate) co_await gate->wait();
        // Looked up after the gate, so a test may change the answer while the call waits. What the
        // answer throws reaches the caller.
        const auto found = answers.find(method);
        if (found == answers.end()) throw MissingPluginError("No implementation for " + method.toStdString());
        co_return found->second(arguments);
    }
    [[nodiscard]] int count(const QString& method) const { return int(calls.count(method)); }

    std::map<QString, Answer> answers;
    // Not owned: a gate must outlive the calls that wait at it.
    std::map<QString, Gate*> gates;
    QStringList calls;
    QList<QVariantMap> decodes;
};

// Counts its windows by their length in samples; answers a text per window.
struct RecognizerLog {
    // Guards the windows alone; text and afterWindow are called without it, so they may take it
    // themselves.
    std::mutex lock;
    std::vector<std::size_t> windows;
    // Index 0 gives " piece1 "; the spaces around it let a test see whether pieces are trimmed
    // before they are joined.
    std::function<QString(std::size_t index)> text = [](std::size_t index) { return QStringLiteral(" piece%1 ").arg(index + 1); };
    std::atomic<int> made{0};
    std::atomic<int> released{0};
    // Called after each window, on the worker.
    std::function<void()> afterWindow;
};

class CountingRecognizer final : public SpeechRecognizer {
public:
    explicit CountingRecognizer(std::shared_ptr<RecognizerLog> log) : log_(std::move(log)) { ++log_->made; }
    ~CountingRecognizer() override { ++log_->released; }
    QString decode(std::span<const float> samples, int) override
    {
        std::size_t index = 0;
        {
            std::lock_guard<std::mutex> guard(log_->lock);
            // The index is the size before the push, taken under the same lock, so windows are
            // numbered from 0 without repeats, even across recognisers that share a log.
            index = log_->windows.size();
            log_->windows.push_back(samples.size());
        }
        const QString text = log_->text(index);
        if (log_->afterWindow) log_->afterWindow();
        return text;
    }

private:
    std::shared_ptr<RecognizerLog> log_;
};

inline SpeechRecognizerFactory countingRecognizers(std::shared_ptr<RecognizerLog> log)
{
    // The settings are ignored, and each recogniser made shares the one log.
    return [log](const SpeechRecognizerSettings&) { return std::make_unique<CountingRecognizer>(log); };
}

// An uploaded voice message: "audio/mp4" named "voice.m4a" with a media id of its own.
inline ChatMessage uploadedVoiceMessage(const QString& id, const QString& peer, bool fromMe, Timestamp createdAt,
                                        std::optional<std::int64_t> durationMs = std::nullopt, bool readOnce = false)
{
    ChatMessage message(id, peer, fromMe, QString(), createdAt, QStringLiteral("sent"), readOnce);
    message.kind = MessageKind::file;
    MediaAttachment media;
    // The id "a" gives "media-a", so messages with different ids have different media.
    media.mediaId = QStringLiteral("media-") + id;
    media.mimeType = QStringLiteral("audio/mp4");
    media.originalName = QStringLiteral("voice.m4a");
    media.encryptedSha256 = QStringLiteral("ff00");
    media.durationMs = durationMs;
    message.media = media;
    return message;
}

// A 16-bit mono PCM WAV of a quiet tone.
inline bool writeWav(const QString& path, int sampleRate, std::int64_t samples)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Shifts write the low byte first whatever the host's byte order: 16000 is 0x3E80 and becomes
    // 80 3E 00 00.
    auto le32 = [](std::uint32_t v) {
        const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        return QByteArray(bytes, 4);
    };
    auto le16 = [](std::uint16_t v) {
        const char bytes[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        return QByteArray(bytes, 2);
    };
    const std::uint32_t dataBytes = std::uint32_t(samples * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. For 16000 samples the data is 32000 bytes and this size 32036.
    QByteArray head = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(std::uint32_t(sampleRate)) +
                      le32(std::uint32_t(sampleRate * 2)) + le16(2) + le16(16) + "data" + le32(dataBytes);
    file.write(head);
    QByteArray data(qsizetype(dataBytes), '\0');
    for (std::int64_t i = 0; i < samples; ++i) {
        // The peak of 3000 is about a tenth of the 16-bit range. The phase moves 0.05 radians a
        // sample, so the pitch follows the rate: about 127 Hz at 16 kHz.
        const auto value = std::int16_t(3000 * std::sin(double(i) * 0.05));
        data[qsizetype(2 * i)] = char(value & 0xFF);
        data[qsizetype(2 * i + 1)] = char((value >> 8) & 0xFF);
    }
    // A short write of the samples gives false.
    return file.write(data) == data.size();
}

} // namespace kavo::test
