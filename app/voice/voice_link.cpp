/*
 * Builds the voice feature from the state's services and the given devices, and takes it down
 * again through the returned hold. The services reach messaging through guarded pointers each time
 * they are called, so they notice when the state or the media has gone. The recorder entry added
 * to the conversation's neighbours runs recordAndQueue(), which waits for the recorder sheet and
 * hands the finished file to the outbox.
 */
#include "voice/voice_link.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "calls/call_controller.h"
#include "conversation/conversation_neighbours.h"
#include "media/player/call_activity.h"
#include "messaging/chat_outbox.h"
#include "messaging/media_availability.h"
#include "messaging/message_read_state.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "platform/audio/ffmpeg_audio_recorder.h"
#include "platform/audio/program_audio_player.h"
#include "platform/speech/speech_engine.h"
#include "platform/speech/speech_models.h"
#include "session/app_state.h"
#include "voice/offline_voice_recognition.h"
#include "voice/voice_feature.h"
#include "voice/voice_neighbours.h"
#include "voice/voice_recorder_sheet.h"
#include "voice/voice_transcript_store.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

namespace kavo {
namespace {

// The call controller as the voice feature watches it; the controller is made on first use, so it is
// looked for again whenever the state changes.
class StateCalls final : public CallActivity {
public:
    explicit StateCalls(AppState& state) : state_(&state)
    {
        setParent(&state);
        setObjectName(QStringLiteral("voice-calls"));
        // The table entry lets unlinkVoice() delete this object before the state, its parent,
        // goes.
        state.tables().voiceCalls = this;
        state.whenChanged(allStateSlices, this, [this] { follow(); });
        // The controller may already exist, and then no state change need follow to announce it.
        follow();
    }
    bool isActive() const override
    {
        // Asks the state rather than followed_, so the answer holds even before follow() has run
        // for a new controller.
        KavoCallController* calls = state_ ? state_->features().calls : nullptr;
        return calls && calls->isActive();
    }

private:
    void follow()
    {
        KavoCallController* calls = state_ ? state_->features().calls : nullptr;
        // This runs for changes in every state slice; without the early return each one would be
        // announced as a call change.
        if (calls == followed_) return;
        if (followed_) disconnect(followed_, nullptr, this, nullptr);
        followed_ = calls;
        if (calls) connect(calls, &KavoCallController::changed, this, &CallActivity::changed);
        // Swapping the controller can itself change what isActive() answers, without either
        // controller signalling.
        emit changed();
    }

    QPointer<AppState> state_;
    QPointer<KavoCallController> followed_;
};

// The contact is copied and the pointers are guarded because the coroutine lives on while the
// sheet is open, when the state or the screen may go.
QCoro::Task<void> recordAndQueue(QPointer<AppState> state, QPointer<QWidget> screen, Contact contact)
{
    if (!state || !screen) co_return;
    auto recording = VoiceRecorderSheet::show(screen, *state);
    const std::optional<VoiceDraft> draft = co_await std::move(recording);
    if (!draft) co_return;
    // The state is tested again because it may have gone during the wait above.
    ChatOutbox* outbox = state ? state->features().outbox : nullptr;
    if (!outbox) {
        // With no outbox nobody else will take the recording, so its file is removed here.
        QFile::remove(draft->file);
        co_return;
    }
    // Whole milliseconds, with the remainder dropped: a count of 2500999 becomes 2500.
    const std::int64_t durationMs = draft->duration.count() / 1000;
    auto operation = std::make_shared<MediaSendOperation>(state->onboarding().readOnceEnabled, MessageKind::file,
                                                          QStringLiteral("audio/mp4"), QStringLiteral("voice.m4a"),
                                                          draft->file, durationMs, true);
    try {
        std::vector<std::shared_ptr<MediaSendOperation>> operations{operation};
        auto enqueuing = outbox->enqueueMedia(contact.id, std::move(operations), contact);
        (void)co_await std::move(enqueuing);
    } catch (const std::exception&) {
        // The draft is the caller's once the sheet closed: a send that could not be queued deletes it.
        QFile::remove(draft->file);
    }
}

// The state's voice feature goes (the features end before the state).
void unlinkVoice(AppState& state)
{
    // The feature goes before the call watcher, because its services point at that watcher.
    if (VoiceFeature* feature = VoiceFeature::of(state)) {
        feature->transcripts().clear();
        delete feature;
    }
    delete state.tables().voiceCalls.data();
}

} // namespace

LinkHold linkVoice(AppState& state, MediaAvailability& media, VoiceDevices devices)
{
    // Linking a state a second time replaces its earlier feature and call watcher instead of
    // leaving two of each.
    unlinkVoice(state);
    VoiceServices services;
    const QPointer<AppState> live(&state);
    const QPointer<MediaAvailability> availability(&media);
    // A missing service is reported by throwing, which the voice bar's play() shows as a failure.
    services.ensureMediaAvailable = [availability](ChatMessage message) -> QCoro::Task<QString> {
        if (!availability) throw ApiException("Media is unavailable");
        auto ensuring = availability->ensureMediaAvailable(std::move(message));
        co_return co_await std::move(ensuring);
    };
    services.startMediaReadDeleteCountdown = [live](ChatMessage message, VoiceServices::StillCurrent current,
                                                    int minimumSeconds) -> QCoro::Task<void> {
        MessageReadState* read = live ? live->features().messageReadState : nullptr;
        if (!read) throw StateError("Media is unavailable");
        // The message is moved into shared ownership, so it does not depend on this lambda's
        // parameter afterwards.
        auto starting = read->startMediaReadDeleteCountdown(std::make_shared<const ChatMessage>(std::move(message)),
                                                            std::move(current), minimumSeconds);
        co_await std::move(starting);
    };
    services.readDeleteDeadline = [live](const QString& id) -> std::optional<Timestamp> {
        MessageReadState* read = live ? live->features().messageReadState : nullptr;
        return read ? read->readDeleteDeadlineFor(id) : std::nullopt;
    };
    // Once the availability object has gone, each message counts as invalidated.
    services.mediaInvalidated = [availability](const QString& id) { return !availability || availability->isInvalidated(id); };
    services.calls = new StateCalls(state);
    // A device passed in by the caller wins; an empty one falls back to the program's own player,
    // microphone or speech engine.
    services.players = devices.players ? std::move(devices.players) : programAudioPlayerFactory(state.services().workers);
    services.recorders = devices.recorders ? std::move(devices.recorders) : microphoneRecorderFactory();
    services.channel = devices.channel ? std::move(devices.channel) : speechTranscriptionChannel(speechModelFolders(), state.folders(), state.services().workers);
    // Reads services.channel, so this has to stay ahead of the move of services into the feature
    // below.
    auto recognition = std::make_shared<OfflineVoiceRecognition>(
        services.channel, devices.recognizers ? std::move(devices.recognizers) : speechRecognizers(), state.clock(),
        state.services().workers);
    // The pointer is not kept here: VoiceFeature::of(state) finds the feature again, as
    // unlinkVoice() does.
    new VoiceFeature(state, std::move(services), std::move(recognition));

    registerVoiceNeighbours(state);
    amendConversationNeighbours(state, [](ConversationNeighbours& n) {
        n.recordVoice = [](AppState& state, QWidget* screen, const Contact& contact) {
            fireAndForget(recordAndQueue(QPointer<AppState>(&state), QPointer<QWidget>(screen), contact), "a voice message");
        };
    });
    return LinkHold([&state] { unlinkVoice(state); });
}

} // namespace kavo
