// The voice feature of one AppState: the transcript store with its recogniser client, the audio devices and
// what voice messages need of the messaging engine and the calls, held as ports so that screens and tests
// reach them through the state alone.
#pragma once

#include "base/timestamp.h"
#include "platform/audio_player.h"
#include "platform/audio_recorder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class CallActivity;
class ChatMessage;
class Clipboard;
class OfflineVoiceRecognition;
class VoiceTranscriptStore;
class VoiceTranscriptionChannel;

struct VoiceServices {
    using StillCurrent = std::function<bool()>;
    // The decrypted local copy of a message's media.
    std::function<QCoro::Task<QString>(ChatMessage message)> ensureMediaAvailable;
    // Opens a medium: read, and a read-once deadline at least the given seconds ahead while the test holds.
    std::function<QCoro::Task<void>(ChatMessage message, StillCurrent current, int minimumVisibleSeconds)>
        startMediaReadDeleteCountdown;
    std::function<std::optional<Timestamp>(const QString& messageId)> readDeleteDeadline;
    std::function<bool(const QString& messageId)> mediaInvalidated;
    // A one-to-one call rings, connects or is connected; none: never.
    QPointer<CallActivity> calls;
    AudioPlayerFactory players;
    AudioRecorderFactory recorders;
    // "com.kavo.privatechat/voice_transcription", also asked to confirm the models' download.
    std::shared_ptr<VoiceTranscriptionChannel> channel;
};

class VoiceFeature final : public QObject {
    Q_OBJECT
public:
    // A child of the state, which it serves until it goes.
    VoiceFeature(AppState& state, VoiceServices services, std::shared_ptr<OfflineVoiceRecognition> recognition);
    ~VoiceFeature() override;

    // The feature of the state, or nullptr without one.
    [[nodiscard]] static VoiceFeature* of(const AppState& state);

    [[nodiscard]] VoiceServices& services() { return services_; }
    [[nodiscard]] const VoiceServices& services() const { return services_; }
    [[nodiscard]] VoiceTranscriptStore& transcripts() const { return *store_; }
    [[nodiscard]] OfflineVoiceRecognition& recognition() const { return *recognition_; }
    [[nodiscard]] bool callActive() const;

signals:
    // The call activity changed.
    void callChanged();

private:
    VoiceServices services_;
    std::shared_ptr<OfflineVoiceRecognition> recognition_;
    VoiceTranscriptStore* store_;
    std::uint64_t lockGeneration_ = 0;
};

} // namespace kavo
